// The bitmap button's and the picture's drawing, as the operations they record.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/controls/BitmapResource.h"
#include "main/controls/ImageButton.h"
#include "main/controls/ImageStatic.h"
#include "platform/core/File.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace {

using platform::Ctl;
using platform::DrawOp;
using platform::testing::ScopedEnv;
using platform::testing::TempDir;

// Control 2202 is declared without an owner-draw style on purpose: a later test checks that
// attaching a CImageStatic sets it.
const platform::DialogTemplate& ImagesTemplate()
{
    static const platform::DialogTemplate t{9303,
                                            "Images",
                                            {
                                                {2201, Ctl::Button, "", "", 0, BS_OWNERDRAW},
                                                {2202, Ctl::Static, ""},
                                                {2203, Ctl::Static, ""},
                                                {IDOK, Ctl::Button, "OK"},
                                            }};
    return t;
}

class ImagesDlg : public CDialog {
public:
    ImagesDlg() : CDialog(ImagesTemplate()) {}
    CImageButton m_Button;
    CImageStatic m_Picture;
    CImageStatic m_Copy;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 2201, m_Button);
        DDX_Control(pDX, 2202, m_Picture);
        DDX_Control(pDX, 2203, m_Copy);
    }
};

// Bitmaps 1 (30 x 10, a column ramp in red), 2 (all green) and 3 (all blue)
// in a resource folder of the test's own.
class Resources {
public:
    // m_dir is declared before m_env, so the folder exists when its path goes into the environment
    // variable, and it is removed only after m_env is destroyed. Swapping the two members would
    // break this.
    Resources() : m_env("TESSARIN_RESOURCE_DIR", m_dir.path())
    {
        std::filesystem::create_directories(m_dir.path() + "/main/bitmaps");
        // Each column has its own red value, from 0 up to 29 * 8 = 232, which still fits in a
        // byte. A pixel read back therefore tells which source column it came from.
        Save(1, 30, 10, [](int x, int) { return RGB(x * 8, 0, 0); });
        Save(2, 30, 10, [](int, int) { return RGB(0, 255, 0); });
        Save(3, 30, 10, [](int, int) { return RGB(0, 0, 255); });
    }

private:
    template <class F>
    void Save(int id, int w, int h, F colour)
    {
        platform::Image img;
        img.width = w, img.height = h, img.channels = 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF c = colour(x, y);
                img.pixels.insert(img.pixels.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
            }
        CString path;
        path.Format("%s/main/bitmaps/%d.bmp", m_dir.path().c_str(), id);
        // A failed ASSERT leaves only this helper, so the constructor carries on with the next
        // bitmap and the test is marked as failed.
        ASSERT_TRUE(platform::SaveImage(path, img));
    }
    TempDir m_dir;
    ScopedEnv m_env;
};

// Paints into a recording CDC without a window. The operations are returned by value because dc
// ends with the call.
std::vector<DrawOp> Paint(platform::OwnerDrawn& c, CRect client)
{
    CDC dc;
    c.PaintClient(dc, client);
    return dc.m_ops;
}

// Gives the first operation of the kind, or null. The pointer points into ops, so the vector must
// stay alive and unchanged while it is used.
const DrawOp* Find(const std::vector<DrawOp>& ops, DrawOp::Kind k)
{
    for (const DrawOp& o : ops)
        if (o.kind == k) return &o;
    return nullptr;
}

TEST(ImageButton, PlacesItsBitmapByAlignmentAndCutsWhatDoesNotFit)
{
    Resources res;
    struct Case {
        const char* what;
        DWORD align;
        CRect item;
        // Without stretching, dest and source have the same size, and cutting shrinks both.
        // Centred in a 40 x 20 item, the face is 36 x 16 from 2, 2; the bitmap leaves 3 pixels on
        // each side and starts at 5, 5. focus is the uncut bitmap grown by one pixel, so in the 24
        // wide item it runs to 34, past the item's edge.
        CRect dest, source, focus;
    };
    // Face = item less two borders on each side; the bitmap is 30 x 10.
    const Case cases[] = {
        {"fits, centred", 0, CRect(0, 0, 40, 20), CRect(5, 5, 35, 15), CRect(0, 0, 30, 10),
         CRect(4, 4, 36, 16)},
        {"fits, left and top", BS_LEFT | BS_TOP, CRect(0, 0, 40, 20), CRect(3, 3, 33, 13),
         CRect(0, 0, 30, 10), CRect(2, 2, 34, 14)},
        // Right-aligned at w - bw, one border short of the face's end.
        {"fits, right and bottom", BS_RIGHT | BS_BOTTOM, CRect(0, 0, 40, 20), CRect(7, 7, 36, 16),
         CRect(0, 0, 29, 9), CRect(6, 6, 38, 18)},
        // 20 wide face: 10 columns too many, 5 cut on the left.
        {"wider, centred", 0, CRect(0, 0, 24, 20), CRect(3, 5, 20, 15), CRect(5, 0, 22, 10),
         CRect(2, 4, 34, 16)},
        // BS_RIGHT: the left part goes.
        {"wider, right", BS_RIGHT, CRect(0, 0, 24, 20), CRect(3, 5, 20, 15), CRect(10, 0, 27, 10),
         CRect(2, 4, 34, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case: the focus set at the end of one case would otherwise break
        // the next one's check that no focus rectangle is drawn.
        ImagesDlg dlg;
        ASSERT_TRUE(dlg.Create(ImagesTemplate()));
        dlg.m_Button.m_nNormalID = 1;
        // Both setters get the combined flags, so each has to pick out the bits of its own
        // direction.
        dlg.m_Button.SetHorizontalAlign(c.align);
        dlg.m_Button.SetVerticalAlign(c.align);
        const auto ops = Paint(dlg.m_Button, c.item);
        const DrawOp* edge = Find(ops, DrawOp::Edge);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->style, EDGE_RAISED);
        EXPECT_EQ(edge->format, BF_RECT | BF_MIDDLE | BF_SOFT);
        const DrawOp* bmp = Find(ops, DrawOp::Bitmap);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->rect, c.dest);
        EXPECT_EQ(bmp->source, c.source);
        EXPECT_EQ(Find(ops, DrawOp::FocusRect), nullptr);
        // The focus rectangle is where the bitmap would be whole.
        dlg.m_Button.SetFocus();
        const auto focused = Paint(dlg.m_Button, c.item);
        const DrawOp* focus = Find(focused, DrawOp::FocusRect);
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->rect, c.focus);
    }
}

TEST(ImageButton, PressedIsSunkenAndMovedDisabledIsDithered)
{
    Resources res;
    ImagesDlg dlg;
    ASSERT_TRUE(dlg.Create(ImagesTemplate()));
    dlg.m_Button.m_nNormalID = 1;
    const CRect item(0, 0, 40, 20);
    dlg.m_Button.SetFocus();

    dlg.UserFocus(2201);
    // The button stays down until the WM_LBUTTONUP below, so both paints in between show the
    // pressed state.
    dlg.m_Button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(dlg.m_Button.IsPressed());
    auto ops = Paint(dlg.m_Button, item);
    EXPECT_EQ(Find(ops, DrawOp::Edge)->style, EDGE_SUNKEN);
    // The centred position 5, 5, 35, 15 moved by one pixel right and down; the focus rectangle
    // moves along from 4, 4 to 5, 5.
    EXPECT_EQ(Find(ops, DrawOp::Bitmap)->rect, CRect(6, 6, 36, 16));
    EXPECT_EQ(Find(ops, DrawOp::FocusRect)->rect, CRect(5, 5, 37, 17));
    // Column 3 of the ramp is 3 * 8 = 24, which shows that the normal bitmap is used, undithered,
    // while no pressed one is set.
    EXPECT_EQ(Find(ops, DrawOp::Bitmap)->bitmap->Colour(3, 0), RGB(24, 0, 0));
    // A pressed bitmap of its own replaces the normal one.
    dlg.m_Button.m_nPressedID = 2;
    ops = Paint(dlg.m_Button, item);
    EXPECT_EQ(Find(ops, DrawOp::Bitmap)->bitmap->Colour(3, 0), RGB(0, 255, 0));
    dlg.m_Button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    dlg.m_Button.EnableWindow(FALSE);
    ops = Paint(dlg.m_Button, item);
    EXPECT_EQ(Find(ops, DrawOp::Edge)->style, EDGE_RAISED);
    // px refers to the bitmap recorded in ops, so ops is assigned again only after the loop.
    const platform::Pixels& px = *Find(ops, DrawOp::Bitmap)->bitmap;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // The dither is a checkerboard: 0, 0 takes the face colour, 1, 0 keeps its red of 8,
            // and the next row starts the other way round.
            if ((x + y) % 2 == 0)
                EXPECT_EQ(px.Colour(x, y), face);
            else
                EXPECT_EQ(px.Colour(x, y), RGB(x * 8, 0, 0));
        }
    // A disabled bitmap of its own is drawn as it is.
    dlg.m_Button.m_nDisabledID = 3;
    ops = Paint(dlg.m_Button, item);
    // Pixel 0, 0 is one the dither would have replaced, so blue here proves that none was applied.
    EXPECT_EQ(Find(ops, DrawOp::Bitmap)->bitmap->Colour(0, 0), RGB(0, 0, 255));
}

TEST(ImageButton, StretchedFillsTheFaceAndAMissingBitmapLeavesTheEdge)
{
    Resources res;
    ImagesDlg dlg;
    ASSERT_TRUE(dlg.Create(ImagesTemplate()));
    dlg.m_Button.m_nNormalID = 1;
    dlg.m_Button.m_bStretch = TRUE;
    const DrawOp* bmp = nullptr;
    const auto ops = Paint(dlg.m_Button, CRect(0, 0, 64, 24));
    bmp = Find(ops, DrawOp::Bitmap);
    ASSERT_NE(bmp, nullptr);
    // The face is 64 - 4 = 60 by 24 - 4 = 20, so the bitmap becomes 59 x 19 and ends at 62, 22.
    EXPECT_EQ(bmp->rect, CRect(3, 3, 62, 22));  // (w - 1) x (h - 1) from 3, 3
    EXPECT_EQ(bmp->source, CRect(0, 0, 30, 10));

    // Resources writes no bitmap 99, so the load fails; painting must still draw the edge and
    // simply leave the bitmap out.
    dlg.m_Button.m_nNormalID = 99;
    const auto none = Paint(dlg.m_Button, CRect(0, 0, 64, 24));
    EXPECT_NE(Find(none, DrawOp::Edge), nullptr);
    EXPECT_EQ(Find(none, DrawOp::Bitmap), nullptr);
}

TEST(ImageButton, ShippedArrowsAreTwentyByThirtyOne)
{
    // No Resources object here, because the ids must find the shipped art and not the test's own
    // folder.
    for (UINT id : {380u, 381u}) {
        SCOPED_TRACE(id);
        auto bmp = tessarin::LoadBitmapResource(id);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->width, 20);
        EXPECT_EQ(bmp->height, 31);
        // Their grey background becomes the button face.
        EXPECT_EQ(bmp->Colour(0, 0), GetSysColor(COLOR_BTNFACE));
    }
}

// A 2 x 2 PNG: red, green / blue, white.
std::string PngBytes(const TempDir& dir)
{
    platform::Image img;
    img.width = 2, img.height = 2, img.channels = 3;
    img.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // The file stays in dir after the bytes are read back, and the tests below rely on finding it
    // there as tiny.png.
    const CString path = dir.File("tiny.png");
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::SaveImage(path, img));
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    return bytes;
}

TEST(ImageStatic, LoadsFromFileMemoryAndAnotherPictureAndDrawsStretched)
{
    TempDir dir;
    const std::string png = PngBytes(dir);
    ImagesDlg dlg;
    ASSERT_TRUE(dlg.Create(ImagesTemplate()));
    // The template gives 2202 no style; attaching the CImageStatic has changed its type to
    // owner-draw.
    EXPECT_EQ(dlg.Control(2202).spec.style & SS_TYPEMASK, SS_OWNERDRAW);
    const CRect client(0, 0, 50, 40);
    EXPECT_TRUE(Paint(dlg.m_Picture, client).empty()) << "nothing loaded, nothing drawn";

    // Returns whether a bitmap was drawn at all, so it serves the cleared picture too; a wrong
    // position or colour is reported by the EXPECTs inside. Green at 1, 0 and blue at 0, 1 would
    // show rows and columns being swapped.
    auto drawn = [&](CImageStatic& pic) {
        const auto ops = Paint(pic, client);
        const DrawOp* bmp = Find(ops, DrawOp::Bitmap);
        if (!bmp) return false;
        EXPECT_EQ(bmp->rect, client);
        EXPECT_EQ(bmp->source, CRect(0, 0, 2, 2));
        EXPECT_EQ(bmp->style, DrawOp::kSmooth);
        EXPECT_EQ(bmp->bitmap->Colour(1, 0), RGB(0, 255, 0));
        EXPECT_EQ(bmp->bitmap->Colour(0, 1), RGB(0, 0, 255));
        return true;
    };
    // Right after each load, and again on the next paint.
    ASSERT_TRUE(dlg.m_Picture.LoadImageFile(dir.File("tiny.png")));
    EXPECT_TRUE(drawn(dlg.m_Picture));
    EXPECT_TRUE(drawn(dlg.m_Picture));
    ASSERT_TRUE(dlg.m_Copy.LoadImageBytes(png.data(), png.size()));
    EXPECT_TRUE(drawn(dlg.m_Copy));
    dlg.m_Copy.ClearImage();
    EXPECT_FALSE(drawn(dlg.m_Copy));
    ASSERT_TRUE(dlg.m_Copy.LoadImageStream(dlg.m_Picture.ImageStream()));
    EXPECT_TRUE(drawn(dlg.m_Copy));
    // The picture is loaded from its own stream. This works only if the stream is kept alive while
    // the old picture is being replaced.
    ASSERT_TRUE(dlg.m_Copy.LoadImageStream(dlg.m_Copy.ImageStream()));
    EXPECT_TRUE(drawn(dlg.m_Copy));
    EXPECT_EQ(dlg.m_Copy.GetLastError(), ERROR_SUCCESS);
}

TEST(ImageStatic, FailedLoadsReturnFalseKeepTheErrorAndLeaveItEmpty)
{
    TempDir dir;
    const std::string png = PngBytes(dir);
    ImagesDlg dlg;
    ASSERT_TRUE(dlg.Create(ImagesTemplate()));
    struct Case {
        const char* what;
        // std::function gives one type to lambdas with different captures.
        std::function<BOOL(CImageStatic&)> load;
        DWORD error;
    };
    // PngBytes has left tiny.png in the folder as a file, so a path below it has no folder to look
    // in and gives ERROR_PATH_NOT_FOUND, while none.png is just an absent name in an existing
    // folder.
    const Case cases[] = {
        {"missing file", [&](CImageStatic& p) { return p.LoadImageFile(dir.File("none.png")); },
         ERROR_FILE_NOT_FOUND},
        {"folder as file",
         [&](CImageStatic& p) { return p.LoadImageFile(dir.File("tiny.png/x.png")); },
         ERROR_PATH_NOT_FOUND},
        {"null stream", [](CImageStatic& p) { return p.LoadImageStream(nullptr); },
         ERROR_INVALID_ADDRESS},
        {"null bytes", [](CImageStatic& p) { return p.LoadImageBytes(nullptr, 10); },
         ERROR_INVALID_ADDRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good picture is loaded before each failure, so the checks below show that the failed
        // load discarded it and not that the control was empty anyway.
        ASSERT_TRUE(dlg.m_Picture.LoadImageBytes(png.data(), png.size()));
        EXPECT_FALSE(c.load(dlg.m_Picture));
        EXPECT_EQ(dlg.m_Picture.GetLastError(), c.error);
        EXPECT_FALSE(dlg.m_Picture.IsLoaded());
        EXPECT_EQ(dlg.m_Picture.ImageStream(), nullptr);
        EXPECT_TRUE(Paint(dlg.m_Picture, CRect(0, 0, 10, 10)).empty());
    }
    // Bytes that are no image load, and draw nothing.
    ASSERT_TRUE(dlg.m_Picture.LoadImageBytes("not a picture", 13));
    // A TRUE result therefore does not promise a drawable picture; that shows only when painting.
    EXPECT_TRUE(Paint(dlg.m_Picture, CRect(0, 0, 10, 10)).empty());
}

}  // namespace
