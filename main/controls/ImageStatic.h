#pragma once
// A picture: keeps an image file's bytes and draws the decoded image
// stretched to its client area. A failed load leaves it empty and keeps an
// error code (GetLastError).
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UserInput.h"

// The error codes a load reports.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

class CImageStatic : public CStatic, public platform::OwnerDrawn {
public:
    BOOL LoadImageFile(const char* path);
    BOOL LoadImageBytes(const void* bytes, size_t count);
    // Another picture's bytes (ImageStream()); null is refused.
    BOOL LoadImageStream(const std::vector<BYTE>* source);
    void ClearImage();

    bool IsLoaded() const { return m_bLoaded; }
    // The undecoded bytes, null while nothing is loaded.
    const std::vector<BYTE>* ImageStream() const { return m_pStream.get(); }
    DWORD GetLastError() const { return m_dwLastError; }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Draws the picture; false while nothing is loaded (the face is left as it is).
    BOOL EraseBackground(CDC* pDC);
    void PaintClient(CDC& dc, const CRect& client) override;
    // The size an owner-drawn static of a template gets.
    CSize PreferredSize() const override { return CSize(80, 60); }

private:
    // Every load starts from an empty control.
    void BeginLoad();
    BOOL Loaded();
    BOOL Fail(DWORD error);
    void Draw(CDC& dc, const CRect& client) const;

    std::unique_ptr<std::vector<BYTE>> m_pStream;
    BOOL m_bLoaded = FALSE;
    DWORD m_dwLastError = ERROR_SUCCESS;
};
