// The part record: its starting values, colours and materials, the settings
// every construction reads, the outline slots and what its end frees.
#include <gtest/gtest.h>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/core/SettingsStore.h"
#include "platform/solid/Kinematic.h"

namespace {

// Compares as floats with a tolerance of a few units in the last place, since the material stores
// floats and the custom colour comes from doubles.
void ExpectColour(const GearSolid& s, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(s.m_material.m_colour[0], r);
    EXPECT_FLOAT_EQ(s.m_material.m_colour[1], g);
    EXPECT_FLOAT_EQ(s.m_material.m_colour[2], b);
}

}  // namespace

TEST(GearSolidRecord, NewPartHoldsItsStartingValuesAndZeroElsewhere)
{
    GearSolid s;
    EXPECT_EQ(s.m_name, "None");
    EXPECT_EQ(s.m_masterName, "None");
    EXPECT_EQ(s.m_axis, GLPoint(0, 0, -1, 0));
    EXPECT_EQ(s.m_onMasterShaft, 1);
    EXPECT_EQ(s.m_rangeMin, 0.0);
    // The comparison is exact, so the digits matter: this is twice 3.1415926538, and a
    // full-precision 2 pi would fail.
    EXPECT_EQ(s.m_rangeMax, 6.2831853076);
    EXPECT_EQ(s.m_rangeSum, 6.2831853076);
    EXPECT_TRUE(s.m_linkInFront && s.m_visible);
    // The box starts inverted, with its minimum of 999 above its maximum of 0 on both axes.
    EXPECT_EQ(s.m_boxMinX, 999.0);
    EXPECT_EQ(s.m_boxMaxX, 0.0);
    EXPECT_EQ(s.m_boxMinY, 999.0);
    EXPECT_EQ(s.m_boxMaxY, 0.0);
    EXPECT_EQ(s.m_speed, 1.0);
    EXPECT_EQ(s.m_linkTarget, 0);
    EXPECT_EQ(s.m_material.m_face, 1032);
    // What the record leaves "not set" starts at 0, the copied design block too.
    for (double v :
         {s.m_shaftDiameter, s.m_helixAngle, s.m_pinShaftExtension, s.m_customColour[0],
          s.m_phaseOffset, s.m_lobes, s.m_shaftStart, s.m_shaftEnd, s.m_followOffset,
          s.m_angleDelta, s.m_linkLength, s.m_crankRadius, s.m_rockerRadius, s.m_crankDistance,
          s.m_crankPhase, s.m_storedDouble, s.m_storedDouble2, s.m_storedDouble3})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(s.m_selectState, 0);
    EXPECT_EQ(s.m_kind, 0);
    EXPECT_EQ(s.m_helixHand, 0);
    EXPECT_EQ(s.m_storedInt, 0);
    EXPECT_EQ(s.m_loopPointCount, 0);
    EXPECT_EQ(s.m_meshTriangleCapacity, 0);
    // The buffer is left unset, so this also relies on the packer writing the padding as zero. The
    // part's copy differs from a new GearProfile, which starts with a face width of 5.
    unsigned char block[GearProfileBlock::kBytes];
    tessarina::PackProfileBlock(s.m_profile, block);
    for (unsigned char b : block) ASSERT_EQ(b, 0);
    for (sgCContour* h : s.m_holes) ASSERT_EQ(h, nullptr);
    for (unsigned l : s.m_lists) ASSERT_EQ(l, 0u);
}

TEST(GearSolidRecord, OutlineSlotsFollowTheDeclarationOrder)
{
    GearSolid s;
    EXPECT_EQ(s.OutlineSlot(0), &s.m_outline);
    EXPECT_EQ(s.OutlineSlot(1), &s.m_altOutline);
    EXPECT_EQ(s.OutlineSlot(2), &s.m_pawlOutline);
    EXPECT_EQ(s.OutlineSlot(3), &s.m_loops[0]);
    // The 250 loops fill slots 3 to 252, so loop i is slot i + 3. The eight outlines after them
    // take 253 to 260, which makes 261 the first index past the end. Adding or moving an outline
    // shifts the later slots.
    EXPECT_EQ(s.OutlineSlot(252), &s.m_loops[249]);
    CArray<GLPoint>* const tail[] = {&s.m_boreOutline,   &s.m_work,        &s.m_resampled,
                                     &s.m_extraOutline,  &s.m_clawOutline, &s.m_footOutline,
                                     &s.m_rockerOutline, &s.m_pivots};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s.OutlineSlot(253 + k), tail[k]);
    EXPECT_EQ(s.OutlineSlot(261), nullptr);
    EXPECT_EQ(s.OutlineSlot(-1), nullptr);
}

TEST(GearSolidRecord, ColoursByKindAndTheMaterialRules)
{
    RecordingServices services;
    const float table[][3] = {{1, 0.5f, 0},          {0.19f, 0.09f, 0.32f}, {0.4f, 0.3f, 0},
                              {0.19f, 0.19f, 0.32f}, {0.1f, 0.4f, 0.8f},    {0.25f, 0.35f, 0.15f},
                              {0.09f, 0.19f, 0.35f}, {0.5f, 0, 0},          {0.3f, 0.5f, 0.9f},
                              {0.49f, 0.59f, 0.75f}, {0.3f, 0.5f, 0.9f}};
    GearSolid s;
    for (int kind = 0; kind <= 13; ++kind) {
        SCOPED_TRACE(kind);
        s.m_kind = kind;
        s.UpdateMaterial();
        if (kind <= 10) {
            ExpectColour(s, table[kind][0], table[kind][1], table[kind][2]);
        } else {
            // Plates, elliptical gears and anything else: the default colour.
            ExpectColour(s, 0.629412f, 0.423529f, 0.327451f);
        }
        // Ambient, specular and shininess are checked inside the loop because they stay the same
        // for each kind, including those with the default colour.
        EXPECT_FLOAT_EQ(s.m_material.m_ambient[2], 0.2f);
        EXPECT_FLOAT_EQ(s.m_material.m_specular[5], 0.1f);
        EXPECT_FLOAT_EQ(s.m_material.m_shininess, 15.0f);
    }

    // The custom colour stays switched on to the end of the test, so the later colour checks also
    // show which rules outrank it: selection state 2 gives red, state 1 magenta, and designer mode
    // dark grey.
    s.m_useCustomColour = true;
    s.m_customColour[0] = 0.25;
    s.m_customColour[1] = 0.5;
    s.m_customColour[2] = 0.75;
    s.UpdateMaterial();
    ExpectColour(s, 0.25f, 0.5f, 0.75f);
    s.m_selectState = 2;
    s.UpdateMaterial();
    ExpectColour(s, 1, 0, 0);
    s.m_selectState = 1;
    s.UpdateMaterial();
    ExpectColour(s, 1, 0, 1);
    s.m_selectState = 0;

    services.designer = true;
    s.UpdateMaterial();
    ExpectColour(s, 0.1f, 0.1f, 0.1f);
    EXPECT_FLOAT_EQ(s.m_material.m_transparency, 0.5f);
    services.designer = false;

    // Placing or moving: the others fade to the selection transparency, the
    // part being placed and the target stay as they are.
    auto* partner = new GearSolid;
    auto* placing = new GearSolid;
    placing->m_placing = true;
    // The expectations below need this part at index 0 and the placing one at index 1, so the
    // engine's part list must be empty when the test begins.
    g_Mechanism.m_parts.Add(partner);
    g_Mechanism.m_parts.Add(placing);
    for (int mode : {0, 1, 2, 5}) {
        SCOPED_TRACE(mode);
        g_Mechanism.m_mode = mode;
        for (int partnerIndex : {0, 7}) {  // 7: no such part, read as none
            g_Mechanism.m_partnerPart = partnerIndex;
            s.UpdateMaterial();
            partner->UpdateMaterial();
            placing->UpdateMaterial();
            const bool fading = mode == 1 || mode == 5;
            // The expected values come from the shared settings and not from literals, because
            // each GearSolid constructor reloads them from the store.
            const float faded = static_cast<float>(tessarina::g_selectionTransparency);
            const float normal = static_cast<float>(tessarina::g_normalTransparency);
            EXPECT_FLOAT_EQ(s.m_material.m_transparency, fading ? faded : normal);
            // With partner index 0 this part is the target and keeps the normal value; with 7
            // there is no target, so it fades like the others in modes 1 and 5.
            EXPECT_FLOAT_EQ(partner->m_material.m_transparency,
                            fading && partnerIndex != 0 ? faded : normal);
            EXPECT_FLOAT_EQ(placing->m_material.m_transparency, normal);
        }
    }
    // g_Mechanism is global, so parts added here would otherwise still be listed when the next
    // test runs.
    g_Mechanism.Clear();
}

TEST(GearSolidRecord, EveryConstructionReadsBothTransparencies)
{
    platform::SettingsStore& store = platform::SettingsStore::ForKey("TessarinMotion");
    // The entries must be gone before the first construction, or a stored value would hide the
    // defaults of 0.6 and 0.
    store.DeleteEntry("Setup", "SelTransparency");
    store.DeleteEntry("Setup", "Transparency");
    GearSolid earlier;
    EXPECT_DOUBLE_EQ(tessarina::g_selectionTransparency, 0.6);
    EXPECT_DOUBLE_EQ(tessarina::g_normalTransparency, 0.0);

    ASSERT_TRUE(store.WriteString("Setup", "SelTransparency", "0.25"));
    ASSERT_TRUE(store.WriteString("Setup", "Transparency", "0.125"));
    GearSolid later;
    EXPECT_DOUBLE_EQ(tessarina::g_selectionTransparency, 0.25);
    EXPECT_DOUBLE_EQ(tessarina::g_normalTransparency, 0.125);
    // The older part's material keeps its earlier transparency until it is updated, whereas the
    // later part, checked below without a call to UpdateMaterial, already has the new one from its
    // construction.
    earlier.UpdateMaterial();  // the value is shared, so the older part sees it too
    EXPECT_FLOAT_EQ(earlier.m_material.m_transparency, 0.125f);
    EXPECT_FLOAT_EQ(later.m_material.m_transparency, 0.125f);
    store.DeleteEntry("Setup", "SelTransparency");
    store.DeleteEntry("Setup", "Transparency");
    // Deleting the entries does not change the loaded globals. Building one more part reads the
    // store again and puts the defaults back for the tests that follow.
    GearSolid reset;
}

TEST(GearSolidRecord, EndFreesEveryKernelObjectAndList)
{
    RecordingServices services;
    // The kernel's count covers the whole process, so the test compares against this baseline and
    // not against zero.
    const int before = platform::SolidLiveObjects();
    auto* s = new GearSolid;
    s->m_outline = CircleOutline(20, 60);
    s->m_profile.m_thickness = 4;
    s->m_profile.m_pitchDiameter = 40;
    s->m_shaftDiameter = 6;
    ASSERT_TRUE(s->Build());
    s->m_solid2 = s->m_solid;  // moved aside, as the pin wheel does
    // Clearing the pointer leaves the first solid held by m_solid2 alone, so the second Build
    // makes a new one beside it and the part ends up owning two.
    s->m_solid = nullptr;
    ASSERT_TRUE(s->Build());
    s->m_work = CircleOutline(3, 20);
    // An entry far up the array makes sure the clean-up goes through all the holes and not just
    // the leading ones.
    s->m_holes[200] = s->MakeOutlineContour(0.0);
    ASSERT_NE(s->m_holes[200], nullptr);
    s->m_lists[0] = 11;
    s->m_lists[6] = 17;
    s->m_followTable = new double[8];
    EXPECT_GT(platform::SolidLiveObjects(), before + 3);
    delete s;
    EXPECT_EQ(platform::SolidLiveObjects(), before);
    // The exact list also shows that entries left at 0 cause no call, that the order follows the
    // array, and that Build made no recorded call of its own.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"list 11", "list 17"}));
}
