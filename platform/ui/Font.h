#pragma once
// A font object as the controls pass it around: a logical font (face, height,
// weight, slant) that a device context selects; the toolkit measures and draws
// with the face it finds for it (fontconfig falls back for a missing face).
#include "platform/core/String.h"

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;

struct LOGFONT {
    LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: the default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

class CFont {
public:
    // False for a height or weight no font can have; the object stays empty.
    BOOL CreateFontIndirect(const LOGFONT* lf);
    // Tenths of a point at the screen's 96 dots per inch.
    BOOL CreatePointFont(int pointSize, const char* face);
    BOOL DeleteObject();
    // False while the object holds no font.
    int GetLogFont(LOGFONT* lf) const;
    bool IsCreated() const { return m_created; }

private:
    LOGFONT m_lf;
    bool m_created = false;
};
