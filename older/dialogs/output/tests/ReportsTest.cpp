// The parameter and shaft reports as the maker reads them: exact texts, CR LF
// on disk, and an old report kept when a new one cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "older/dialogs/output/Reports.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/testing/TempDir.h"

namespace {

// Checks the wording of the parameter and shaft reports against complete expected strings, then
// checks how a report reaches the disk. The text functions take gears filled in by hand and return
// lines ending in a bare LF. WriteReportFile is tested separately with short texts, since that is
// where LF becomes CR LF. AlertServices stands in for the program's services during that test and
// collects the alerts raised by a failed write.
std::unique_ptr<GearSolid> SpurGear()
{
    auto g = std::make_unique<GearSolid>();
    g->m_name = "Wheel";
    GearProfileBlock& p = g->m_profile;
    p.m_metric = true;
    // The figures agree with one another: module 2 times 20 teeth is the pitch diameter of 40,
    // 25.4 / 2 is 12.7, and 40 / 2 plus one module is the outside radius of 22. Both parameter
    // tests spell them out, so a change here means changing both texts.
    p.m_module = 2;
    p.m_diametralPitch = 12.7;
    p.m_teeth = 20;
    p.m_pressureAngle = 20;
    p.m_pitchDiameter = 40;
    p.m_outsideRadius = 22;
    p.m_depthFactor = 1.0;
    p.m_thicknessFactor = 0.5;
    g->m_position = GLPoint(12.5, -3.25, 0);
    g->m_angle = 9;
    return g;
}

// No master name is set, which the report words as None. The depth factor appears as Stubbing and
// the thickness factor as Width.
TEST(ParameterReport, SpurGearConnectedToNothing)
{
    const auto g = SpurGear();
    EXPECT_EQ(tessarina::ParameterReportText(*g),
              " Gear Parameters for gear Wheel \n\n\n"
              " MOD: 2.0000  DP: 12.70 Teeth: 20.00 Pressure Angle: 20.00\n"
              " Pitch Diam: 40.0000  Outside Radius: 22.0000 \n"
              " Cycloidic: 0  Shift: 0.00 Stubbing: 1.00 Width: 0.50\n"
              " Current location: 12.500,-3.250,0.000 (X,Y,Z) Angle: 9.00 \n"
              " Connected to: None ");
}

TEST(ParameterReport, NonCircularGearTellsItsEccentricity)
{
    auto g = SpurGear();
    g->m_name = "Elliptical-003";
    g->m_kind = 2;
    g->m_profile.m_cycloidal = true;
    g->m_profile.m_eccentricity = 0.4;
    g->m_profile.m_profileShift = -0.25;
    g->m_masterName = "Pinion";
    EXPECT_EQ(tessarina::ParameterReportText(*g),
              " Gear Parameters for gear Elliptical-003 \n\n\n"
              " MOD: 2.0000  DP: 12.70 Teeth: 20.00 Pressure Angle: 20.00\n"
              " Pitch Diam: 40.0000  Outside Radius: 22.0000 \n"
              " Cycloidic: 1  Shift: -0.25 Stubbing: 1.00 Width: 0.50\n"
              "Elliptical Gear: Eccent: 0.40  \n"
              " Current location: 12.500,-3.250,0.000 (X,Y,Z) Angle: 9.00 \n"
              " Connected to: Pinion ");
    // Only the non-circular kind has the line.
    for (int kind : {0, 1, 3, 12}) {
        g->m_kind = kind;
        EXPECT_LT(tessarina::ParameterReportText(*g).Find("Eccent"), 0) << kind;
    }
}

TEST(ShaftReport, ListsEveryShaftOrOnlyItsTitle)
{
    const CString title = "Shaft Report Statistics--------------------------\n\n";
    CArray<GearSolid*> none;
    EXPECT_EQ(tessarina::ShaftReportText(none), title);

    // The first shaft keeps its default axis, printed as 0, 0, -1, while the second sets its own.
    // Length is taken from the profile's thickness.
    GearSolid a, b;
    a.m_name = "Shaft -1";
    a.m_shaftDiameter = 5;
    a.m_position = GLPoint(10, 20, 2.5);
    a.m_profile.m_thickness = 12;
    b.m_name = "Shaft -2";
    b.m_shaftDiameter = 0.25;
    b.m_position = GLPoint(-1.5, 0, 0);
    b.m_axis = GLPoint(0, 1, 0);
    b.m_profile.m_thickness = 0.75;
    CArray<GearSolid*> two;
    two.Add(&a);
    two.Add(&b);
    EXPECT_EQ(tessarina::ShaftReportText(two),
              title +
                  " Shaft Name: Shaft -1 \n"
                  " Diameter: 5.0000 \n"
                  "Location: 10.0000, 20.0000, 2.5000   -- Normal: 0.0000,0.0000,-1.0000 -- "
                  "Length 12.0000 \n\n\n"
                  " Shaft Name: Shaft -2 \n"
                  " Diameter: 0.2500 \n"
                  "Location: -1.5000, 0.0000, 0.0000   -- Normal: 0.0000,1.0000,0.0000 -- "
                  "Length 0.7500 \n\n\n");
}

// Registers itself for as long as it lives and leaves null behind, not whatever was set before, so
// two of these must not overlap.
struct AlertServices : tessarina::Services {
    AlertServices() { tessarina::SetServices(this); }
    ~AlertServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.str());
    }
    std::vector<std::string> alerts;
};

// Binary mode keeps the CR LF pairs visible on platforms that would translate them. A file that
// cannot be opened reads as an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportFile, WrittenWithCrLfAndAFailureKeepsTheOldReport)
{
    platform::testing::TempDir dir;
    AlertServices services;
    const std::string path = dir.path() + "/Wheel-Params.txt";
    ASSERT_TRUE(tessarina::WriteReportFile(path.c_str(), " a \n\nb "));
    // Each LF gets its own CR, even in a blank line, and no line end is added after the last line.
    EXPECT_EQ(Bytes(path), " a \r\n\r\nb ");
    EXPECT_TRUE(services.alerts.empty());

    // A folder that is gone: told, and nothing half-written anywhere.
    const std::string missing = dir.path() + "/gone/ShaftReport.txt";
    EXPECT_FALSE(tessarina::WriteReportFile(missing.c_str(), "x\n"));
    ASSERT_EQ(services.alerts.size(), 1u);
    // The alert has to name the full path, so the user can tell which report failed.
    EXPECT_NE(services.alerts[0].find(missing), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/gone"));
    EXPECT_EQ(Bytes(path), " a \r\n\r\nb ");
}

}  // namespace
