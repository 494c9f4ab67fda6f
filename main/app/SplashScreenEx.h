#pragma once
// A borderless top-most picture that closes itself after its time-out. It
// never blocks: the start goes on while it shows, and once it has closed it
// deletes itself, so nobody may keep a pointer to it past Show.
#include <functional>
#include <vector>

#include "platform/media/ImageIO.h"
#include "platform/ui/Wnd.h"

class CSplashScreenEx : public CWnd {
public:
    enum Style : DWORD {
        CSS_FADEIN = 1,
        CSS_SHADOW = 4,
        CSS_CENTERSCREEN = 8,
        CSS_CENTERAPP = 16,
        CSS_HIDEONCLICK = 32,
    };
    static constexpr UINT IDB_SPLASH = 312;

    CSplashScreenEx();
    ~CSplashScreenEx() override;

    BOOL Create(CWnd* pWndParent, const char* szText = nullptr, DWORD dwTimeout = 2000,
                DWORD dwStyle = CSS_CENTERSCREEN);
    // The program's picture for id 312 (drawn here: no resource file needed).
    BOOL SetBitmap(UINT nBitmapID, short red = -1, short green = -1, short blue = -1);
    BOOL SetBitmap(const platform::Image& image, short red = -1, short green = -1, short blue = -1);
    void SetText(const char* szText);
    void SetTextColor(COLORREF color) { m_crTextColor = color; }
    void Show();
    void Hide();
    // A key or mouse press on the window (closes it with CSS_HIDEONCLICK).
    void OnUserPress();

    // What the view shows.
    const platform::Image& Bitmap() const { return m_bitmap; }
    const std::vector<CRect>& Region() const { return m_region; }
    CPoint Position() const { return CPoint(m_nxPos, m_nyPos); }
    const CString& Text() const { return m_strText; }
    CRect TextRect() const { return m_rcText; }
    UINT TextFormat() const { return m_uTextFormat; }
    COLORREF TextColor() const { return m_crTextColor; }
    DWORD SplashStyle() const { return m_dwStyle; }
    // The slide direction of this showing (0 left, 1 right, 2 top, 3 bottom),
    // -1 when it was not animated.
    int AnimateDirection() const { return m_animate; }

    // Live splash windows (tests check that a closed one is gone).
    static int LiveCount();

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    CString m_strText;
    CRect m_rcText;
    UINT m_uTextFormat = 21;  // centred both ways, word break
    COLORREF m_crTextColor = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwTimeout = 2000;
    CWnd* m_pWndParent = nullptr;
    platform::Image m_bitmap;
    std::vector<CRect> m_region;
    int m_nxPos = 0;
    int m_nyPos = 0;
    int m_animate = -1;
    bool m_deleting = false;
};

namespace tessarin {
// The shape of a picture without its transparent colour: one rectangle per
// run of other pixels, rows from the bottom up, runs from left to right.
std::vector<CRect> RegionFromColour(const platform::Image& image, BYTE red, BYTE green, BYTE blue);
// The program's splash picture, 1092 x 820, white around the shape.
platform::Image MakeSplashPicture();

// The screen and the owner's rectangle as the toolkit reports them.
struct SplashScreenMetrics {
    CSize screen{1280, 1024};
    CRect owner{0, 0, 800, 600};
};
SplashScreenMetrics& SplashMetrics();
// Shows splash windows; installed by the program's window side.
using SplashViewMaker = std::function<void(CSplashScreenEx&)>;
void SetSplashViewMaker(SplashViewMaker maker);
}  // namespace tessarin
