#pragma once
// The 3D view's text overlay: timed status messages, the hint line, the info
// objects whose summaries it shows, and the one text-line output routine that
// the overlay, printing and the report share.
#include "platform/core/Array.h"
#include "platform/core/File.h"
#include "platform/core/String.h"

class C3DObject;
class CBenchItem;

// The message-time setting ("SCRTime") and the overlay font ("FontType").
extern int g_ScrTime;
extern int g_FontType;

class CInfoMessage {
public:
    CString m_Text;
    double m_Remaining = 100.0;  // percent of life left, also the opacity
    int m_Colour = 0;            // 0x00BBGGRR
};

namespace platform {
// Where DrawTextLine puts a line on screen; bitmapLength is the text's GLUT width.
struct RasterPos {
    double x = 0.0;
    double y = 0.0;
};
RasterPos TextLinePosition(int column, int line, int width, int height, double lineHeight,
                           int bitmapLength);
// Line height of a font setting; other values keep the previous height.
double LineHeightForFont(int fontType, double previous);
}  // namespace platform

class CInfoDisplay {
public:
    CInfoDisplay();
    ~CInfoDisplay();
    CInfoDisplay(const CInfoDisplay&) = delete;
    CInfoDisplay& operator=(const CInfoDisplay&) = delete;

    void SetHint(const CString& text) { m_Hint = text; }
    void ClearHint() { m_Hint.Empty(); }
    void Clear();
    void SetInfoObject(C3DObject* obj) { m_pInfoObject = obj; }
    void SetInfoObject2(C3DObject* obj) { m_pInfoObject2 = obj; }
    void AddMessage(const CString& text, int colour);
    bool AgeMessages();

    // The per-frame pass, with the scene's projection current.
    void DrawOverlay();
    void BeginOverlay2D();
    void DrawMessages();
    void DrawTextLine(int column, const CString& text, int line, double opacity, int colour);
    void PrintLine(const CString& text, int line);
    void WriteLine(const CString& text);
    void DrawPlacementInfo();

    bool m_bPrintMode = false;
    int m_PrintPageHeight = 0;
    int m_PrintTop = 0;
    bool m_bFileMode = false;
    void* m_hPrintDC = nullptr;
    CStdioFile m_ReportFile;
    C3DObject* m_pInfoObject = nullptr;
    C3DObject* m_pInfoObject2 = nullptr;
    CBenchItem* m_pInfoItem = nullptr;
    int m_Column = 0;
    CString m_Hint;
    double m_LineHeight = 0.0;
    CArray<CInfoMessage> m_Messages;
};
