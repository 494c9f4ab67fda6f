// The small input dialogs, driven by control id as a user would.
#include "main/app/GetNormal.h"
#include "main/app/GetNumberDlg.h"
#include "main/app/RenameDlg.h"
#include "main/app/ShaftSelect.h"
#include "main/app/tests/AppFixture.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"

namespace {

using apptest::AppFixture;
class SmallDialogs : public AppFixture {};

TEST_F(SmallDialogs, NumberDialogKeepsItsPromptAndRefusesText)
{
    // The scripted lambda is registered before DoModal and runs while the dialog is modal, so it
    // sees the live controls. The value 2.5 set beforehand must already stand in the edit box as
    // "2.5".
    CGetNumberDlg dlg;
    dlg.m_Prompt = "Spacing:";
    dlg.m_Value = 2.5;
    platform::ScriptModal(CGetNumberDlg::IDD, [](CDialog& d) {
        EXPECT_EQ(d.Control(1179).text, "Spacing:");
        EXPECT_EQ(d.Control(1089).text, "2.5");
        d.UserSetText(1089, "ten");
        d.UserClick(IDOK);
        EXPECT_TRUE(d.IsModalRunning()) << "text that is not a number keeps it open";
        // Blanks around a number are accepted: " 12.75 " closes the dialog and yields 12.75.
        d.UserSetText(1089, " 12.75 ");
        d.UserClick(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Value, 12.75);
    // The single message comes from the refused "ten"; the second OK must add none.
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(SmallDialogs, RenameAndNormalTakeTheirValuesOnlyOnOk)
{
    // Both passes type the same text and differ just in the button, so a changed member after
    // IDCANCEL could come only from the dialog storing its values too early.
    for (int button : {IDOK, IDCANCEL}) {
        CRenameDlg ren;
        ren.m_Prompt = "Rename Spur";
        ren.m_NewName = "Spur";
        platform::ScriptModal(CRenameDlg::IDD, [button](CDialog& d) {
            EXPECT_EQ(platform::FocusControlId(), 1001);
            EXPECT_EQ(d.Control(1179).text, "Rename Spur");
            d.UserSetText(1001, "Wheel");
            d.UserClick(button);
        });
        EXPECT_EQ(ren.DoModal(), button);
        EXPECT_EQ(ren.m_NewName, button == IDOK ? "Wheel" : "Spur");

        CGetNormal normal;
        platform::ScriptModal(CGetNormal::IDD, [button](CDialog& d) {
            d.UserSetText(1349, "0");
            d.UserSetText(1350, "1");
            d.UserSetText(1175, "-0.5");
            d.UserClick(button);
        });
        EXPECT_EQ(normal.DoModal(), button);
        EXPECT_EQ(normal.m_Y, button == IDOK ? 1.0 : 0.0);
        EXPECT_EQ(normal.m_Z, button == IDOK ? -0.5 : 0.0);
    }
}

TEST_F(SmallDialogs, ShaftDialogListsShaftsInOrderOrCancelsWithoutAny)
{
    C3DDatabase db;
    {
        // With an empty database no script is registered, so DoModal has to return IDCANCEL
        // without waiting for a user.
        CShaftSelect none(&db);
        EXPECT_EQ(none.DoModal(), IDCANCEL);
        EXPECT_TRUE(platform::UnscriptedModals().empty()) << "it closes by itself";
    }
    // Type 4 is what the dialog lists. It stands at indices 2 and 5, so the list holds Part2 and
    // Part5, and choosing row 1 must give m_Result 5, the index in the database and not the row in
    // the list.
    const int types[] = {0, 0, 4, 0, 0, 4};
    for (int i = 0; i < 6; ++i) {
        auto* o = new C3DObject;
        o->m_Type = types[i];
        o->m_Name.Format("Part%d", i);
        db.AddObject(o);
    }
    CShaftSelect dlg(&db);
    platform::ScriptModal(CShaftSelect::IDD, [](CDialog& d) {
        ASSERT_EQ(d.Control(1213).items.size(), 2u);
        EXPECT_EQ(d.Control(1213).items[0], "Part2");
        EXPECT_EQ(d.Control(1213).items[1], "Part5");
        EXPECT_EQ(d.Control(1213).sel, 0);
        d.UserSelect(1213, 1);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Count, 2);
    EXPECT_EQ(dlg.m_Result, 5);
}

}  // namespace
