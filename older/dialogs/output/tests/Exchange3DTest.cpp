// The 3D outputs as a slicer and a CAD program read them: admesh takes every
// STL as a closed body, ezdxf audits every 3D DXF and counts its faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/Paths.h"
#include "platform/solid/SolidScene.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;
using platform::testing::AdmeshFinal;

namespace {

// Lives in the fixture, so each test begins with an empty list. Installing and removing itself in
// constructor and destructor keeps the global pointer from outlasting the object.
struct AlertServices : tessarina::Services {
    AlertServices() { tessarina::SetServices(this); }
    ~AlertServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.str());
    }
    std::vector<std::string> alerts;
};

// A box's twelve triangles, facing out.
void AddBox(GearSolid& part, double x0, double size)
{
    const double x1 = x0 + size;
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i +
    // 4 stands above corner i.
    const GLPoint p[8] = {{x0, 0, 0},    {x1, 0, 0},    {x1, size, 0},    {x0, size, 0},
                          {x0, 0, size}, {x1, 0, size}, {x1, size, size}, {x0, size, size}};
    // Each face lists its corners counter-clockwise as seen from outside. The bottom is 0, 3, 2, 1
    // for that reason: its normal points to -z. A row in the other sense would show up in admesh
    // as reversed facets.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    // Both halves share the diagonal from the first to the third corner and keep the winding of
    // the face; six faces give twelve triangles.
    for (const auto& f : faces) {
        part.AddMeshTriangle(p[f[0]], p[f[1]], p[f[2]]);
        part.AddMeshTriangle(p[f[0]], p[f[2]], p[f[3]]);
    }
}

// The GearSolid here only gathers the vertex and triangle arrays for the call and is destroyed on
// return. The result goes into one of the body fields of the part under test.
sgC3DObject* Box(double x0, double size)
{
    GearSolid mesh;
    AddBox(mesh, x0, size);
    return sgFileManager::ObjectFromTriangles(mesh.m_meshVertices, mesh.m_meshVertexCount,
                                              mesh.m_meshTriangles, mesh.m_meshTriangleCount, 1.0,
                                              false);
}

class Exchange3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Holds a pointer to the fixture, hence the reset in TearDown.
        tessarina::DocHooks().dataFolder = [this] { return dir.Path(); };
        manager.m_projectName = "Clock";
        platform::CreateFolders(manager.ProjectFolder());
    }
    void TearDown() override { tessarina::DocHooks().dataFolder = nullptr; }

    std::string File(const std::string& name) { return manager.ProjectFolder().str() + "/" + name; }
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(manager.ProjectFolder().str()))
            names.push_back(e.path().filename().string());
        // The directory comes in no fixed order; sorted names can be compared with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // admesh finds one closed body of the facets written, nothing to mend.
    void ExpectSolidStl(const std::string& name, int facets)
    {
        // Puts the file's name into every failure below. The assertion that follows leaves only
        // this helper, so the calling test goes on to its next file.
        SCOPED_TRACE(name);
        std::string report;
        ASSERT_EQ(platform::testing::RunCapture({"admesh", "--exact", File(name)}, report), 0)
            << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of facets"), facets) << report;
        // Each of these counts something admesh found wrong or had to mend. All must be zero, or
        // the file was not closed and evenly oriented as written.
        for (const char* zero :
             {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
              "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
            EXPECT_EQ(AdmeshFinal(report, zero), 0) << zero << "\n" << report;
    }
    void ExpectFaces(const std::string& name, size_t faces)
    {
        const platform::testing::DxfAudit audit = platform::testing::AuditDxf(File(name));
        ASSERT_TRUE(audit.ok) << audit.report;
        EXPECT_EQ(audit.errors, 0) << audit.report;
        // Together with the total below, this shows that the drawing holds the expected faces and
        // nothing else. The cast matches the signed result of std::count.
        EXPECT_EQ(std::count(audit.entities.begin(), audit.entities.end(), "3DFACE 0"),
                  static_cast<long>(faces))
            << name;
        EXPECT_EQ(audit.entities.size(), faces) << name;
    }

    platform::testing::TempDir dir;
    AlertServices services;
    COutputMan manager;
};

TEST_F(Exchange3DTest, EscapementBodiesGetFilesOfTheirOwn)
{
    GearSolid wheel;
    wheel.m_name = "Escape";
    wheel.m_profile.m_escapementKind = 2;
    // Four bodies standing apart along x, with sizes 10, 4, 3 and 2, each of which must reach a
    // file of its own.
    wheel.m_solid = Box(0, 10);
    wheel.m_rockerSolid = Box(20, 4);
    wheel.m_footSolid = Box(30, 3);
    wheel.m_clawSolid = Box(40, 2);
    tessarina::ExportStl(wheel, manager);
    tessarina::Export3DDxf(wheel, manager);
    // Four bodies in two formats make eight files; the full list also rules out stray ones.
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           "Escape-3D.dxf", "Escape-GrassClaw-3D.dxf", "Escape-GrassClaw-3D.stl",
                           "Escape-GrassFoot-3D.dxf", "Escape-GrassFoot-3D.stl",
                           "Escape-GrassPawl-3D.dxf", "Escape-GrassPawl-3D.stl", "Escape.stl"}));
    for (const char* stl : {"Escape.stl", "Escape-GrassPawl-3D.stl", "Escape-GrassFoot-3D.stl",
                            "Escape-GrassClaw-3D.stl"})
        ExpectSolidStl(stl, 12);
    for (const char* dxf : {"Escape-3D.dxf", "Escape-GrassPawl-3D.dxf"}) ExpectFaces(dxf, 12);

    GearSolid graham;
    graham.m_name = "Graham";
    graham.m_profile.m_escapementKind = 1;
    graham.m_solid = Box(0, 10);
    // With escapement kind 1 the second body is the pawl, and its STL suffix is in capitals, which
    // matters where file names are case-sensitive.
    graham.m_pawlSolid = Box(20, 5);
    tessarina::ExportStl(graham, manager);
    EXPECT_TRUE(fs::exists(File("Graham.stl")));
    ExpectSolidStl("Graham-Pawl-3D.STL", 12);
    EXPECT_TRUE(services.alerts.empty());
    EXPECT_TRUE(sgCScene::GetScene()->Objects().empty());
}

TEST_F(Exchange3DTest, BevelWithoutBodyIsWrittenFromItsMeshAndKeepsNone)
{
    // The baseline for the check that the export frees the body it makes from the mesh.
    const int live = platform::SolidLiveObjects();
    GearSolid bevel;
    bevel.m_name = "Bevel";
    bevel.m_profile.m_bevel = 1;
    AddBox(bevel, 0, 10);
    // A second box in the same mesh, so both files must hold 12 + 12 = 24 facets.
    AddBox(bevel, 20, 5);
    tessarina::Export3DDxf(bevel, manager);
    tessarina::ExportStl(bevel, manager);
    // The part must come out unchanged: a body built only for writing may not stay in it.
    EXPECT_EQ(bevel.m_solid, nullptr);
    EXPECT_EQ(platform::SolidLiveObjects(), live);
    ExpectFaces("Bevel-3D.dxf", 24);
    ExpectSolidStl("Bevel.stl", 24);

    // Neither body nor mesh part: nothing at all.
    GearSolid bare;
    bare.m_name = "Bare";
    // This part does have a mesh, but m_bevel is not set, so the mesh alone leads to no file.
    AddBox(bare, 0, 1);
    tessarina::ExportStl(bare, manager);
    tessarina::Export3DDxf(bare, manager);
    EXPECT_FALSE(fs::exists(File("Bare.stl")));
    EXPECT_FALSE(fs::exists(File("Bare-3D.dxf")));
}

TEST_F(Exchange3DTest, AFileThatCannotBeWrittenIsToldAndTheNextIsStillWritten)
{
    GearSolid wheel;
    wheel.m_name = "Escape";
    wheel.m_profile.m_escapementKind = 1;
    wheel.m_solid = Box(0, 10);
    wheel.m_pawlSolid = Box(20, 5);
    fs::create_directories(File("Escape.stl"));  // the name is taken
    tessarina::ExportStl(wheel, manager);
    // One alert only, so the pawl that follows raised none.
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_NE(services.alerts[0].find("Escape.stl"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(File("Escape.stl")));
    ExpectSolidStl("Escape-Pawl-3D.STL", 12);
}

}  // namespace
