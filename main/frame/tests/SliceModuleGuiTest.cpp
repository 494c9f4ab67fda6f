// The slicing module on screen: the palette opens it, and its preview draws
// the model whole before slicing and the split view after it, the contours
// red with the current slice yellow on the left and the slice in black on the
// grey bands on the right.
#include "main/exchange/SliceModule.h"
#include "main/exchange/tests/SliceMeshes.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

struct Counts {
    int red = 0, yellow = 0, black = 0, grey = 0;
};

Counts Count(const platform::Image& img, int x0, int x1)
{
    Counts c;
    for (int y = 0; y < img.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const BYTE* p = img.Pixel(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if (r > 200 && g < 60 && b < 60) ++c.red;
            if (r > 200 && g > 200 && b < 60) ++c.yellow;
            if (r < 40 && g < 40 && b < 40) ++c.black;
            if (r >= 200 && std::abs(r - g) < 4 && std::abs(r - b) < 4) ++c.grey;
        }
    return c;
}

class SliceModuleGui : public frametest::ShownFrame {
protected:
    CSliceModule* Module()
    {
        ModuleRecord* r = frame->m_wndModulePane.OpenModuleRecord();
        return r ? dynamic_cast<CSliceModule*>(r->m_pDialog) : nullptr;
    }
};

TEST_F(SliceModuleGui, OpensFromThePaletteAndDrawsTheSplitViewOnceSliced)
{
    ClickPalette(1239);
    ASSERT_EQ(frame->m_wndModulePane.OpenModuleType(), 32);
    CSliceModule* m = Module();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(frame->m_wndModulePane.m_wndTabs.GetTabLabel(2), CString("STL Slicing"));

    C3DObject source;
    source.m_Name = "Block";
    slicetest::AddBox(source, GLPoint(0, 0, 0, 0), GLPoint(40, 30, 20, 0), true);
    m->CreateSliceObject(&source);
    view->m_bModuleShown = true;
    view->m_Ball.m_CurrentRotation = unitquaternion();
    platform::Image before = frametest::Frames(view, 3);
    const int w = before.width;
    const Counts whole = Count(before, 0, w);
    EXPECT_EQ(whole.red, 0);
    EXPECT_EQ(whole.yellow, 0);

    m->SetDlgItemText(1351, "6");
    m->UserClick(1015);
    ASSERT_EQ(m->m_SliceTable.size(), 3u);
    m->m_FrameSlider.SetPos(1);
    m->UserNotify(1352, CSliderGdiCtrl::kChanged);
    ASSERT_EQ(m->m_nCurrentSlice, 1);
    // Turned after slicing, so the stacked contours show side by side on the left.
    view->m_Ball.m_CurrentRotation = unitquaternion(1.0f, vector3(1, 0, 0));
    view->m_InfoDisplay.m_Messages.RemoveAll();
    platform::Image after = frametest::Frames(view, 3);
    const Counts left = Count(after, 0, w / 2), right = Count(after, w / 2, w);
    EXPECT_GT(left.red, 20);
    EXPECT_GT(left.yellow, 20);
    EXPECT_EQ(right.red, 0);
    EXPECT_EQ(right.yellow, 0);
    EXPECT_GT(right.black, 50);
    EXPECT_GT(right.grey, after.height * (w / 2) / 2) << "the bands fill the viewer";

    m->m_nCurrentSlice = 3;  // beyond the last group: an empty viewer
    view->m_InfoDisplay.m_Messages.RemoveAll();
    platform::Image empty = frametest::Frames(view, 3);
    EXPECT_EQ(Count(empty, w / 2, w).black, 0);
    EXPECT_EQ(Count(empty, 0, w / 2).yellow, 0);
}

}  // namespace
