/*
 * Keeps undecoded image bytes and decodes them anew at each paint. The three loaders share one
 * course: BeginLoad empties the control, the bytes are copied in, and Loaded or Fail settles the
 * outcome. A load succeeds once the bytes are stored, so bytes that are no image show up only in
 * Draw, which then paints nothing. DrawItem and EraseBackground both end in Draw, and PaintClient
 * goes through DrawItem.
 */
#include "main/controls/ImageStatic.h"

#include <cerrno>
#include <cstdio>

#include "main/controls/BitmapResource.h"
#include "platform/core/Paths.h"
#include "platform/ui/DrawItem.h"

void CImageStatic::BeginLoad()
{
    m_dwLastError = ERROR_SUCCESS;
    m_bLoaded = FALSE;
    // A fresh, empty vector, so the loaders can fill it without a null check.
    m_pStream = std::make_unique<std::vector<BYTE>>();
}

BOOL CImageStatic::Loaded()
{
    m_bLoaded = TRUE;
    Invalidate(TRUE);
    return TRUE;
}

BOOL CImageStatic::Fail(DWORD error)
{
    // Dropping the stream also discards a partly read file, so ImageStream() returns null after a
    // failure.
    m_pStream.reset();
    m_dwLastError = error;
    return FALSE;
}

BOOL CImageStatic::LoadImageFile(const char* path)
{
    BeginLoad();
    std::FILE* f = std::fopen(platform::NormalizePath(path ? path : "").GetString(), "rb");
    if (!f) {
        // errno is examined before another library call can change it.
        switch (errno) {
            case ENOENT:
                return Fail(ERROR_FILE_NOT_FOUND);
            case ENOTDIR:
                return Fail(ERROR_PATH_NOT_FOUND);
            case EACCES:
            case EPERM:
                return Fail(ERROR_ACCESS_DENIED);
            default:
                return Fail(ERROR_READ_FAULT);
        }
    }
    BYTE block[1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        m_pStream->insert(m_pStream->end(), block, block + n);
    // A zero from fread means end of file or an error; ferror tells them apart and must be asked
    // before fclose ends the stream.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Fail(ERROR_READ_FAULT);
    return Loaded();
}

BOOL CImageStatic::LoadImageBytes(const void* bytes, size_t count)
{
    BeginLoad();
    // A null pointer with a count of 0 is accepted and loads an empty stream.
    if (!bytes && count) return Fail(ERROR_INVALID_ADDRESS);
    const auto* b = static_cast<const BYTE*>(bytes);
    m_pStream->assign(b, b + count);
    return Loaded();
}

BOOL CImageStatic::LoadImageStream(const std::vector<BYTE>* source)
{
    // Copied first: the source may be this control's own stream.
    std::vector<BYTE> copy = source ? *source : std::vector<BYTE>();
    BeginLoad();
    // Tested after BeginLoad, so that a refused source leaves the control empty like other failed
    // loads.
    if (!source) return Fail(ERROR_INVALID_ADDRESS);
    *m_pStream = std::move(copy);
    return Loaded();
}

void CImageStatic::ClearImage()
{
    // The last error code is left as it was.
    m_bLoaded = FALSE;
    m_pStream.reset();
}

void CImageStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // The static's type bits are replaced as a whole, since they hold one type value and not
    // separate flags.
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
}

void CImageStatic::Draw(CDC& dc, const CRect& client) const
{
    if (!m_bLoaded || !m_pStream) return;
    // Decoded from the first byte on every paint, whatever read the bytes last.
    auto px = std::make_shared<platform::Pixels>();
    if (!tessarin::DecodePixels(m_pStream->data(), m_pStream->size(), *px)) return;
    dc.StretchBlt(client.left, client.top, client.Width(), client.Height(), px, 0, 0, px->width,
                  px->height, platform::DrawOp::kSmooth);
}

void CImageStatic::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRect r;
    static_cast<RECT&>(r) = lpDrawItemStruct->rcItem;
    Draw(*CDC::FromHandle(lpDrawItemStruct->hDC), r);
}

BOOL CImageStatic::EraseBackground(CDC* pDC)
{
    if (!m_bLoaded) return FALSE;
    const CSize size = ClientSize();
    Draw(*pDC, CRect(0, 0, size.cx, size.cy));
    return TRUE;
}

void CImageStatic::PaintClient(CDC& dc, const CRect& client)
{
    // Builds the same record an owner-draw request carries, so both ways of painting share
    // DrawItem.
    DRAWITEMSTRUCT dis = platform::WholeItemRecord(this, m_nID, ODT_STATIC, dc, client);
    DrawItem(&dis);
}
