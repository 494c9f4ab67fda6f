// Where a dialog asked to stand beside its owner opens: whole in the work
// area, at its right or left edge, off the middle of the owner when it can be.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "platform/ui/WxWindowPlacement.h"
#include "platform/ui/tests/WxTestApp.h"

namespace {

using uitest::Settle;

struct Case {
    const char* name;
    // The owner and the dialog as fractions of the work area.
    double ownerX, ownerWidth;
    double dialogWidth;
    // 'R' or 'L': the edge the dialog stands against.
    char side;
    bool clearOfMiddle;
};

TEST(DialogBesideOwner, StandsAtAnEdgeOfTheWorkAreaOffTheOwnersMiddle)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const Case cases[] = {
        {"owner centred", 0.05, 0.9, 0.25, 'R', true},
        {"owner at the left", 0.0, 0.6, 0.25, 'R', true},
        {"owner at the right", 0.4, 0.6, 0.25, 'L', true},
        {"owner the whole area", 0.0, 1.0, 0.3, 'R', true},
        // Too wide to miss the middle: still whole on the screen.
        {"dialog wider than the area", 0.0, 1.0, 1.2, 'R', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
        owner->SetSize(area.x + static_cast<int>(c.ownerX * area.width), area.y + 20,
                       static_cast<int>(c.ownerWidth * area.width), area.height - 40);
        owner->Show();
        Settle(200);
        ASSERT_TRUE(owner->IsShownOnScreen());
        auto* dlg = new wxDialog(owner, wxID_ANY, "beside");
        dlg->SetSize(static_cast<int>(c.dialogWidth * area.width), area.height / 2);
        platform::PlaceBesideOwner(dlg);
        const wxRect r = dlg->GetRect();
        const wxRect o = owner->GetScreenRect();
        EXPECT_TRUE(area.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        if (c.side == 'R')
            EXPECT_EQ(r.GetRight(), area.GetRight());
        else
            EXPECT_EQ(r.x, area.x);
        if (c.clearOfMiddle)
            EXPECT_FALSE(r.Contains(o.x + o.width / 2, o.y + o.height / 2));
        EXPECT_NEAR(r.y + r.height / 2, o.y + o.height / 2, 1) << "centred on the owner's height";
        dlg->Destroy();
        owner->Destroy();
        Settle(50);
    }
}

}  // namespace
