/*
 * Checks which objects the add-linkage dialog offers and what it hands back, with user messages
 * diverted into a global list of lines. The fixture resets the settings and that list before each
 * test and unhooks the recorder afterwards, because these globals outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/AddLinkDlg.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"

namespace {

std::vector<std::string> g_Lines;

void Record(const CString& text, COLORREF)
{
    g_Lines.emplace_back(text.GetString());
}

class AddLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        g_bLoading = false;
        g_Lines.clear();
        GetMechanismServices().ShowMessage = &Record;
    }
    void TearDown() override { GetMechanismServices().ShowMessage = nullptr; }
    C3DObject* Add(const char* name, int type = 0)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        db.AddObject(o);
        return o;
    }
    C3DDatabase db;
};

TEST_F(AddLink, OffersOnlyUndrivenObjectsOtherThanTheMaster)
{
    C3DObject* master = Add("Master");
    C3DObject* driving = Add("Driving");
    db.m_pSelected = driving;  // never offered, though nothing links to it
    C3DObject* slave = Add("Slave");
    master->m_Slaves.Add("Slave", 0, 2);
    Add("Free1");
    Add("slave");  // names compare exactly: not the linked "Slave"
    Add("Free2");
    EXPECT_TRUE(db.IsDriven(slave));
    EXPECT_TRUE(db.IsDriven(driving));
    EXPECT_FALSE(db.IsDriven(master));

    CAddLinkDlg dlg;
    dlg.m_pDatabase = &db;
    dlg.m_pMaster = master;
    ASSERT_TRUE(dlg.Create(CAddLinkDlg::Template()));
    // Six objects less the master, the driving one and the linked "Slave" leave Free1, slave and
    // Free2, in database order.
    ASSERT_EQ(dlg.m_List.GetCount(), 3);
    CString name;
    dlg.m_List.GetText(1, name);
    EXPECT_EQ(name, "slave");
    EXPECT_EQ(dlg.m_List.GetCurSel(), 0);
    dlg.m_List.SetCurSel(2);
    dlg.OnOK();
    // The result is an index into the database's object list, 5 here, not the list box row 2.
    EXPECT_EQ(dlg.m_Result, db.FindObjectIndex("Free2"));
}

TEST_F(AddLink, NoCandidatesClosesWithOkAndNoResult)
{
    C3DObject* master = Add("Master");
    C3DObject* only = Add("Only");
    // The only other object is already linked, so nothing can be offered. IDOK then comes with a
    // result of -1, so the return code alone does not tell that a choice was made.
    master->m_Slaves.Add("Only", 0, 1);
    (void)only;
    CAddLinkDlg dlg;
    dlg.m_pDatabase = &db;
    dlg.m_pMaster = master;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Result, -1);
    ASSERT_EQ(g_Lines.size(), 1u);
    EXPECT_EQ(g_Lines[0], "No undriven objects available.");
}

}  // namespace
