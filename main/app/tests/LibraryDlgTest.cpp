// "Load/Save Gear Settings" driven by control id, with a stand-in designer.
#include "main/app/Library.h"
#include "main/app/tests/AppFixture.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// The constructor registers the object with the library and the destructor clears that
// registration, so it must outlive every dialog that is run. `applied` counts the calls, which
// tells "nothing was loaded" from "the same values were loaded again".
struct Designer : tessarin::GearParamDesigner {
    Designer() { tessarin::SetGearDesigner(this); }
    ~Designer() override { tessarin::SetGearDesigner(nullptr); }
    tessarin::GearParamSet CurrentParams() override { return values; }
    void ApplyParams(const tessarin::GearParamSet& s) override
    {
        values = s;
        ++applied;
    }
    tessarin::GearParamSet values;
    int applied = 0;
};

class LibraryDlg : public apptest::AppFixture {
protected:
    // The script has to be queued before DoModal, which returns only once the script has closed
    // the dialog. Each run builds a new CLibrary, so what a later run lists has outlived the
    // earlier dialog object.
    INT_PTR Run(std::function<void(CDialog&)> script)
    {
        CLibrary dlg;
        platform::ScriptModal(CLibrary::IDD, std::move(script));
        return dlg.DoModal();
    }
    Designer designer;
};

TEST_F(LibraryDlg, SaveListLoadAndDeleteASet)
{
    designer.values.m_WheelTeeth = 48;
    designer.values.m_Gleason = 1;
    // Two of the three clicks on 1142 are refused, hence two identical prompts below. The
    // three-letter name is accepted and ends the dialog with IDOK.
    EXPECT_EQ(Run([](CDialog& d) {
                  EXPECT_EQ(d.Control(1001).text, "Untitled");
                  d.UserClick(1142);
                  EXPECT_TRUE(d.IsModalRunning()) << "\"Untitled\" is refused";
                  d.UserSetText(1001, "Ab");
                  d.UserClick(1142);
                  EXPECT_TRUE(d.IsModalRunning()) << "two letters are refused";
                  d.UserSetText(1001, "Abc");
                  d.UserClick(1142);
              }),
              IDOK);
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"Set name for saved parameters.",
                                                     "Set name for saved parameters."}));
    EXPECT_TRUE(platform::FileExists(
        platform::JoinPath(tessarin::ParamLibrary::UserFolder(), "Abc.ttlib")));

    // Wiped so that the 48 teeth and the 1 checked after the load can come only from the saved
    // set.
    designer.values = {};
    EXPECT_EQ(Run([](CDialog& d) {
                  ASSERT_EQ(d.Control(1224).items, std::vector<CString>{"Abc"});
                  EXPECT_EQ(d.Control(1224).sel, -1);
                  d.UserClick(1222);
                  EXPECT_TRUE(d.IsModalRunning()) << "nothing selected: nothing loads";
                  d.UserSelect(1224, 0);
                  d.UserClick(1222);
              }),
              IDOK);
    EXPECT_EQ(designer.applied, 1);
    EXPECT_EQ(designer.values.m_WheelTeeth, 48);
    EXPECT_EQ(designer.values.m_Gleason, 1);

    // Answers are queued in the order they are used: No for the first click on 1225, Yes for the
    // second.
    prompts.Answer(IDNO);
    prompts.Answer(IDYES);
    EXPECT_EQ(Run([](CDialog& d) {
                  d.UserSelect(1224, 0);
                  d.UserClick(1225);
                  EXPECT_EQ(d.Control(1224).items.size(), 1u) << "answered No";
                  // Selected again, so the second delete does not depend on the selection
                  // surviving a No.
                  d.UserSelect(1224, 0);
                  d.UserClick(1225);
                  EXPECT_TRUE(d.Control(1224).items.empty());
                  EXPECT_EQ(d.Control(1224).sel, -1);
                  d.UserClick(IDCANCEL);
              }),
              IDCANCEL);
    // Still the one call from the load: neither deleting nor cancelling touches the designer.
    EXPECT_EQ(designer.applied, 1);
}

TEST_F(LibraryDlg, ABrokenSetLeavesTheDesignerAlone)
{
    platform::CreateFolders(tessarin::ParamLibrary::UserFolder());
    // The explicit length of 33 is needed because the text holds zero bytes, and a plain C string
    // would end after the "T". It covers a 4-byte prefix, whose last byte 0x0E gives 14
    // characters, then 28 bytes of UTF-16 and one lone byte, so the data stops right after the
    // name.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(
        platform::JoinPath(tessarin::ParamLibrary::UserFolder(), "Short.ttlib"),
        std::string("\xFF\xFE\xFF\x0ET\0e\0s\0s\0a\0r\0i\0n\0P\0a\0r\0a\0m\0s\0\0\0", 33)));
    designer.values.m_Module = 2.5;
    EXPECT_EQ(Run([](CDialog& d) {
                  d.UserSelect(1224, 0);
                  d.UserClick(1222);
                  EXPECT_TRUE(d.IsModalRunning());
                  d.UserClick(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(prompts.LastText(), "File read error.");
    // A zero count shows that ApplyParams was not called at all, which the unchanged 2.5 alone
    // could not prove.
    EXPECT_EQ(designer.applied, 0);
    EXPECT_EQ(designer.values.m_Module, 2.5);
}

}  // namespace
