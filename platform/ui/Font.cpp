#include "platform/ui/Font.h"

#include <cstdlib>
#include <cstring>

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    // Heights beyond the toolkit's limits or weights outside 0..1000 make no font.
    if (!lf || std::abs(lf->lfHeight) > 0x3FFF || lf->lfWeight < 0 || lf->lfWeight > 1000)
        return FALSE;
    m_lf = *lf;
    m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* face)
{
    LOGFONT lf;
    // Tenths of a point to pixels at 96 dpi, rounded.
    lf.lfHeight = -((pointSize * 96 + 360) / 720);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::DeleteObject()
{
    const bool had = m_created;
    m_created = false;
    return had ? TRUE : FALSE;
}

int CFont::GetLogFont(LOGFONT* lf) const
{
    if (!m_created || !lf) return 0;
    *lf = m_lf;
    return static_cast<int>(sizeof(LOGFONT));
}
