// The written escapement leaves the program whole: its DXF passes ezdxf's
// audit with the wheel's arcs and lines and the holes as circles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "companion/clubfoot/ClubFootEngine.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/exchange/DXFExport.h"
#include "platform/core/ProfileSettings.h"
#include "platform/testing/OutsideCheck.h"

namespace {

TEST(ClubFootExport, DxfPassesTheAudit)
{
    zarn_test::OwnSettingsKey settings({"AcadType"});
    CPlumoDoc doc;
    g_pPlumoDoc = &doc;
    zarn::ClubFootEngine e;
    e.SetDefaults(true);
    e.m_bAddFork = 1;
    ASSERT_TRUE(e.Regen(doc.m_Drawing));
    ASSERT_EQ(e.WriteContours(), 10);
    const std::string path = std::string(g_PlumoWorkFolder.GetString()) + "/clubfoot.dxf";
    CDXFExport dxf;
    ASSERT_TRUE(dxf.WriteFile(path.c_str(), &doc.m_Drawing));
    for (int i = 0; i < doc.m_Drawing.GetContourCount(); ++i)
        dxf.WriteContour(doc.m_Drawing.GetContour(i));
    ASSERT_TRUE(dxf.Finish());
    g_pPlumoDoc = nullptr;
    const platform::testing::DxfAudit audit = platform::testing::AuditDxf(path);
    ASSERT_TRUE(audit.ok) << audit.report;
    EXPECT_EQ(audit.errors, 0) << audit.report;
    int circles = 0, arcs = 0, lines = 0;
    for (const std::string& entity : audit.entities) {
        circles += entity.rfind("CIRCLE", 0) == 0;
        arcs += entity.rfind("ARC", 0) == 0;
        lines += entity.rfind("LINE", 0) == 0;
    }
    // Three shaft holes and the roller.
    EXPECT_EQ(circles, 4) << audit.report;
    // Back and root arcs of 15 teeth, the pallet's bridges, pin, crescent, horns.
    EXPECT_EQ(arcs, 2 * 15 + 2 + 1 + 2 + 2) << audit.report;
    EXPECT_GE(lines, 2 * 15 + 6) << audit.report;
}

}  // namespace
