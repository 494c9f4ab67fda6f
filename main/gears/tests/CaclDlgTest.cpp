// The round gear calculator: the module that gives a wanted shaft distance or
// wheel diameter, and the answers that leave it unchanged.
#include "main/gears/CaclDlg.h"

#include <gtest/gtest.h>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"

namespace {

// Asked when there is no new module to offer or the offered one was refused; IDYES then closes the
// dialog with IDOK.
const char* const kNoChange = "No Change in current settings. Done?";

// One run of the dialog, starting from module 2, centre distance 60 and wheel radius 20.
struct Case {
    const char* name;
    BYTE metric;
    int radio;          // 1177 distance, 1056 diameter
    const char* typed;  // the number entry's text; null cancels it
    // Used up in order, one per prompt in wantTexts: a refused change needs IDNO for the offer and
    // then IDYES for the closing question.
    std::vector<int> answers;
    double wantModule;
    std::vector<CString> wantTexts;
};

// The module scales by wanted over current size: 2 x 90 / 60 = 3 for the distance, and 2 x 50 / 40
// = 2.5 for the diameter, which is twice the wheel radius. In inch mode the prompt shows 25.4 / 3
// = 8.4667 as DP, yet m_Module still becomes 3.
TEST(CaclDlg, WantedDistanceOrDiameterScalesTheModule)
{
    const Case cases[] = {
        {"distance 90 from 60, metric",
         1,
         1177,
         "90",
         {IDYES},
         3.0,
         {"This will require changing MOD to 3.0000, is this OK?"}},
        {"distance 90 from 60, inch",
         0,
         1177,
         "90",
         {IDYES},
         3.0,
         {"This will require changing DP to 8.4667, is this OK?"}},
        {"refused, then done",
         1,
         1177,
         "90",
         {IDNO, IDYES},
         2.0,
         {"This will require changing MOD to 3.0000, is this OK?", kNoChange}},
        {"distance 0", 1, 1177, "0", {IDYES}, 2.0, {kNoChange}},
        {"distance negative", 1, 1177, "-5", {IDYES}, 2.0, {kNoChange}},
        {"entry cancelled", 1, 1177, nullptr, {IDYES}, 2.0, {kNoChange}},
        {"diameter 50 from 40",
         1,
         1056,
         "50",
         {IDYES},
         2.5,
         {"This will require changing MOD to 2.5000, is this OK?"}},
        {"diameter within 0.001", 1, 1056, "40.0015", {IDYES}, 2.0, {kNoChange}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bMetric = c.metric;
        platform::ScriptedPrompts prompts;
        for (int a : c.answers) prompts.Answer(a);
        const char* typed = c.typed;
        const int radio = c.radio;
        // Scripts have to be registered before the dialog they drive opens, so the one for the
        // number entry 341 is set up inside the script of 340, ahead of the clicks.
        platform::ScriptModal(340, [typed, radio](CDialog& d) {
            platform::ScriptModal(341, [typed](CDialog& n) {
                if (!typed) return;  // left open: cancelled
                n.UserSetText(1089, typed);
                n.UserClick(IDOK);
            });
            d.UserClick(radio);
            d.UserClick(IDOK);
        });
        CCaclDlg dlg;
        dlg.m_Module = 2.0;
        dlg.m_CentreDistance = 60.0;
        dlg.m_WheelRadius = 20.0;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(dlg.m_Module, c.wantModule, 1e-12);
        EXPECT_EQ(prompts.Texts(), c.wantTexts);
        // A script that a failing case left unused would otherwise drive a dialog of the next
        // case.
        platform::ClearModalScripts();
    }
    // The unit switch is global, so it goes back to metric for the tests that follow.
    g_bMetric = 1;
}

// No answer is queued, because cancelling must close the dialog without any prompt, even after a
// choice was clicked.
TEST(CaclDlg, CancelKeepsTheModule)
{
    platform::ScriptedPrompts prompts;
    platform::ScriptModal(340, [](CDialog& d) {
        d.UserClick(1056);
        d.UserClick(IDCANCEL);
    });
    CCaclDlg dlg;
    dlg.m_Module = 1.25;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 1.25);
    EXPECT_TRUE(prompts.Texts().empty());
}

// Nothing to scale from: asking for any distance must not offer an infinite module.
TEST(CaclDlg, ZeroCurrentDistanceOffersNoModule)
{
    platform::ScriptedPrompts prompts;
    prompts.Answer(IDYES);
    platform::ScriptModal(340, [](CDialog& d) {
        platform::ScriptModal(341, [](CDialog& n) {
            n.UserSetText(1089, "10");
            n.UserClick(IDOK);
        });
        // No radio button is clicked, so the dialog's initial choice applies; the single IDYES
        // answers the no-change question.
        d.UserClick(IDOK);
    });
    CCaclDlg dlg;
    dlg.m_Module = 2.0;
    dlg.m_CentreDistance = 0.0;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 2.0);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{kNoChange});
}

}  // namespace
