// The generator commands through the dialogs the running program puts in the
// drawing model's slots: the guilloche wizard and the reducer made once and
// previewing when shown, the circular slots and the spiral tool's settings
// from their dialogs.
#include <gtest/gtest.h>

#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/Hypo.h"
#include "companion/dialogs/SlotDlg.h"
#include "companion/dialogs/SpiralDlg.h"
#include "companion/document/CadContour.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/tests/FrameFixture.h"

namespace {

// Fixture that runs the generator commands on a fresh document with the real dialogs in the slots.
// FillDialogSlots has to follow the base SetUp, which empties them. The document is also put in
// the global g_pPlumoDoc for the length of the test. The wizard and the reducer stay open and are
// reached through doc->m_pDialogs, while the modal dialogs are answered by scripts.
class GeneratorSlots : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        zarn::FillDialogSlots();
        doc = std::make_unique<CPlumoDoc>();
        g_pPlumoDoc = doc.get();
    }
    void TearDown() override
    {
        // The document goes first, so g_pPlumoDoc is still set while it is being destroyed.
        doc.reset();
        g_pPlumoDoc = nullptr;
        PlumoFixture::TearDown();
    }
    std::unique_ptr<CPlumoDoc> doc;
};

TEST_F(GeneratorSlots, GuillocheAndReducerAreMadeOnceAndPreviewWhenShown)
{
    doc->OnGuillocheWizard();
    auto* guilloche = dynamic_cast<CGuilocheDlg*>(doc->m_pDialogs[0]);
    ASSERT_NE(guilloche, nullptr);
    EXPECT_TRUE(guilloche->IsWindowVisible());
    EXPECT_EQ(doc->m_Drawing.m_PreviewLines.size(), 2u) << "its envelopes";
    guilloche->UserClick(IDCANCEL);
    doc->OnGuillocheWizard();
    // The same pointer shows that Cancel only hid the wizard and that the command reuses it.
    EXPECT_EQ(doc->m_pDialogs[0], guilloche);
    EXPECT_TRUE(guilloche->IsWindowVisible());

    doc->OnCycloidicReducer();
    auto* hypo = dynamic_cast<CHypo*>(doc->m_pDialogs[6]);
    ASSERT_NE(hypo, nullptr);
    EXPECT_TRUE(hypo->IsWindowVisible());
    EXPECT_EQ(doc->m_Drawing.m_PreviewLines.size(), 19u) << "the reducer's parts";
    // Switched on before closing, so that the check after the next opening has something to see
    // undone.
    hypo->UserClick(CHypo::IDC_SIMULATE);
    hypo->UserClick(IDCANCEL);
    doc->OnCycloidicReducer();
    EXPECT_EQ(hypo->m_bSimulate, 0) << "shown again with the simulation off";
    EXPECT_EQ(doc->m_Drawing.m_PreviewLines.size(), 19u);
}

TEST_F(GeneratorSlots, CircularSlotsAndTheSpiralToolTakeTheirDialogsValues)
{
    platform::ScriptModal(CSlotDlg::IDD, [](CDialog& d) {
        d.UserSetText(CSlotDlg::IDC_COUNT, "4");
        d.UserSetText(CSlotDlg::IDC_CENTRE_X, "10");
        d.UserClick(IDOK);
    });
    doc->OnCircularSlots();
    ASSERT_EQ(doc->m_Drawing.GetContourCount(), 4);
    const GLPoint centre = doc->m_Drawing.GetContour(0)->GetObject(0)->arc.centre;
    EXPECT_DOUBLE_EQ(centre.x, 10.0);

    platform::ScriptModal(CSpiralDlg::IDD, [](CDialog& d) {
        d.UserSetText(CSpiralDlg::IDC_ATTENUATION, "0.5");
        d.UserClick(IDCANCEL);
    });
    SpiralValues v;
    v.attenuation = 0.7;
    EXPECT_FALSE(RunSpiralDialog(v));
    EXPECT_NEAR(v.ratio, CSpiralDlg::kGolden, 1e-12) << "the values count however it closed";
    // Neither the 0.7 passed in nor the 0.5 typed survives: after Cancel the dialog's own values
    // replace the caller's, although the call returns false.
    EXPECT_EQ(v.attenuation, 0.0);
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

}  // namespace
