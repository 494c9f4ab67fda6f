// The belt-length calculator and the shaft-distance question, by control id.
#include <gtest/gtest.h>

#include <functional>

#include "main/drives/BeltLen.h"
#include "main/drives/BeltLength.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Numbers.h"
#include "platform/ui/WinMessages.h"

namespace {

// Modal dialogs are driven by registering a script under the dialog's IDD, calling DoModal(),
// during which the script runs, and clearing the scripts afterwards. RunLength() wraps that order
// for the calculator together with the unit switch, and hands the script the calculator itself.
// The small helpers read a control as text or as a number, so most checks see what the control
// shows and not the members behind it.
CString Text(CDialog& d, int id)
{
    CString t;
    d.GetDlgItemText(id, t);
    return t;
}

CString Int(int v)
{
    CString t;
    t.Format("%d", v);
    return t;
}

double Number(CDialog& d, int id)
{
    return platform::ParseDouble(Text(d, id).GetString());
}

void RunLength(BYTE metric, int teeth1, const std::function<void(CBeltLength&)>& script)
{
    g_bMetric = metric;
    CBeltLength calc;
    // The pitch of 5 is in millimetres in both units: 60 belt teeth make 300 mm in the inch case
    // too.
    calc.SetPulley(teeth1, 0, 5.0);
    platform::ScriptModal(CBeltLength::IDD, [&](CDialog&) { script(calc); });
    calc.DoModal();
    platform::ClearModalScripts();
    // Goes back to millimetres, whatever the unit was before the call.
    g_bMetric = 1;
}

TEST(BeltLength, TwoFactorsGiveTheThird)
{
    struct Case {
        const char* name;
        BYTE metric;
        const char *n2, *c, *l, *belt;
        double wantC, wantL;
        int wantN2, wantBelt;
    };
    // With 20 teeth on both pulleys the length is twice the centre distance plus 20 * 5, so 100
    // gives 300. The way back divides by 2.02 and not by 2: (300 - 100) / 2.02 = 99.01. The two
    // directions are therefore not exact inverses, and the expected centre depends on which values
    // were typed.
    const Case cases[] = {
        {"centre gives length", 1, "20", "100", "0", "0", 100, 300, 20, 60},
        {"length gives centre by 2.02", 1, "20", "0", "300", "0", 200 / 2.02, 300, 20, 60},
        {"centre and length give the second pulley", 1, "0", "100", "300", "0", 100, 300, 20, 60},
        {"belt teeth give the length", 1, "20", "0", "0", "60", 200 / 2.02, 300, 20, 60},
        {"all three: centre and teeth win", 1, "20", "100", "555", "0", 100, 300, 20, 60},
        {"inches in, inches out", 0, "20", "3.937007874015748", "0", "0", 100 / 25.4, 300 / 25.4,
         20, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunLength(c.metric, 20, [&](CBeltLength& d) {
            d.UserSetText(1288, c.n2);
            d.UserSetText(1282, c.c);
            d.UserSetText(1283, c.l);
            d.UserSetText(1175, c.belt);
            d.UserClick(1015);
            EXPECT_NEAR(Number(d, 1282), c.wantC, 1e-4);
            EXPECT_NEAR(Number(d, 1283), c.wantL, 1e-4);
            EXPECT_EQ(Text(d, 1288), Int(c.wantN2));
            EXPECT_EQ(Text(d, 1175), Int(c.wantBelt));
            EXPECT_EQ(Text(d, 1286), CString("Enter two values and press Calc."));
        });
    }
}

TEST(BeltLength, OneFactorAsksForTwoAndResetClears)
{
    RunLength(1, 24, [](CBeltLength& d) {
        EXPECT_EQ(Text(d, 1287), CString("24 tooth mating with "));
        EXPECT_EQ(Text(d, 1286), CString("Enter two values and press Calc."));
        // A negative centre does not count as a factor and the second pulley has no teeth yet, so
        // the length stands alone. The refused input stays in the controls.
        d.UserSetText(1282, "-50");
        d.UserSetText(1283, "120");
        d.UserClick(1015);
        EXPECT_EQ(Text(d, 1286), CString("Enter any two factors."));
        EXPECT_EQ(Text(d, 1282), CString("-50"));
        EXPECT_EQ(Text(d, 1283), CString("120"));

        d.UserSetText(1288, "30");
        d.UserSetText(1282, "80");
        d.UserClick(1015);
        d.UserClick(1249);
        EXPECT_EQ(Number(d, 1282), 0.0);
        EXPECT_EQ(Number(d, 1283), 0.0);
        EXPECT_EQ(Number(d, 1175), 0.0);
        // Reset clears centre, length and belt teeth but leaves the second pulley as typed.
        EXPECT_EQ(Text(d, 1288), CString("30"));
        EXPECT_EQ(Text(d, 1286), CString("Enter two values and press Calc."));
        d.UserClick(IDOK);
        EXPECT_FALSE(d.IsModalRunning());
    });
}

TEST(BeltLen, OnlyEnforceKeepsTheTypedDistance)
{
    struct Case {
        const char* name;
        int button;  // 0: the Escape key
        double want;
    };
    for (const Case& c : {Case{"enforce", IDOK, 42.5}, Case{"free placement", IDCANCEL, 0.0},
                          Case{"escape", 0, 0.0}}) {
        SCOPED_TRACE(c.name);
        CBeltLen dlg;
        // The preset 7 must show up nowhere: the control opens at 0, and leaving without enforcing
        // sets the distance to 0.
        dlg.m_Distance = 7.0;
        platform::ScriptModal(CBeltLen::IDD, [&](CDialog& d) {
            EXPECT_EQ(Text(d, 1089), CString("0"));
            d.UserSetText(1089, "42.5");
            if (c.button)
                d.UserClick(c.button);
            else
                d.UserKey(1089, VK_ESCAPE);
        });
        const INT_PTR result = dlg.DoModal();
        platform::ClearModalScripts();
        EXPECT_EQ(result, c.button == IDOK ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_Distance, c.want);
        EXPECT_EQ(dlg.Title(), CString("Options for belt or chain driven object. "));
    }
}

}  // namespace
