/*
 * Checks the STL import at the level of the loader, of the compass mesh and of a whole document.
 * The loader tests plug a bare database into the loader's shared services and script the file
 * chooser, so a call runs from the chosen file through reading and the save question to a new
 * object. The document tests send the same import through a real project and check what is left of
 * it after each answer. The compass is generated in code, written as binary STL and compared with
 * the shipped file. Scripted choices and answers have to be queued before the call that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "main/app/DocumentServices.h"
#include "main/app/FileLoader.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/app/tests/AppFixture.h"
#include "main/app/tests/StlTestFiles.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"

using platform::testing::ScopedEnv;
using platform::testing::TempDir;

namespace {

// The loader finds its database through services shared by the whole process, so SetUp points them
// at this test's own m_db. It also empties the log, so that lines from an earlier test are not
// taken for this one's.
class StlImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::GetFileLoaderServices().database = [this] { return &m_db; };
        tessarin::TakeFileLoaderLog();
    }
    // The installed callback captures this fixture, so it must be dropped before the fixture is
    // destroyed.
    void TearDown() override { tessarin::GetFileLoaderServices() = {}; }

    CString Write(const char* name, const std::string& bytes)
    {
        stltest::WriteFile(m_dir.path() + "/" + name, bytes);
        return m_dir.File(name);
    }

    TempDir m_dir;
    C3DDatabase m_db;
    CFileLoader m_loader;
    platform::ScriptedPrompts m_prompts;
};

// Two triangles, the first with a colour word of 0x8000 + 31. Its low five bits are all set and
// come back from the import as 1.0 in the z of the first colour.
const std::vector<stltest::Tri> kColoured = {stltest::SimpleTri(0, 0x8000 + 31),
                                             stltest::SimpleTri(1)};

// The compass: a flat disc and a needle above it, two closed shells whose x and
// y extent is -1 to 1. Each triangle is turned to face away from its shell's centre.
void BuildCompass(C3DObject& obj)
{
    // The cross product gives the side the triangle faces, and out points from the shell's centre
    // to the triangle's own. A negative dot product means it faces inwards, and swapping b and c
    // turns it round. For the top of the disc both vectors point to +z, so the order stays. This
    // works because both shells are convex and the given centre lies inside.
    auto add = [&obj](GLPoint a, GLPoint b, GLPoint c, GLPoint centre) {
        const GLPoint n = Cross(b - a, c - a);
        const GLPoint out = (a + b + c) / 3.0 - centre;
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0) std::swap(b, c);
        obj.m_Vertices.Add(a);
        obj.m_Vertices.Add(b);
        obj.m_Vertices.Add(c);
    };
    const int segments = 32;
    const GLPoint discCentre(0, 0, -0.05, 0), top(0, 0, 0, 0), bottom(0, 0, -0.1, 0);
    for (int i = 0; i < segments; ++i) {
        // The modulo makes the last segment end at angle 0 exactly (i = 31 gives 32 % 32 = 0), so
        // its end points equal the first ones bit for bit. The rounded 6.2831853076 would leave a
        // tiny gap in the shell.
        const double a0 = 6.2831853076 * i / segments,
                     a1 = 6.2831853076 * ((i + 1) % segments) / segments;
        const GLPoint t0(std::cos(a0), std::sin(a0), 0, 0), t1(std::cos(a1), std::sin(a1), 0, 0);
        const GLPoint b0(t0.x, t0.y, -0.1, 0), b1(t1.x, t1.y, -0.1, 0);
        // Each segment gives one triangle for the top, one for the bottom and two for the rim, 4 *
        // 32 = 128 for the disc.
        add(top, t0, t1, discCentre);
        add(bottom, b1, b0, discCentre);
        add(b0, b1, t1, discCentre);
        add(b0, t1, t0, discCentre);
    }
    const GLPoint n(0, 0.9, 0.05, 0), s(0, -0.9, 0.05, 0), e(0.12, 0, 0.05, 0),
        w(-0.12, 0, 0.05, 0), up(0, 0, 0.12, 0), down(0, 0, 0.02, 0), needle(0, 0, 0.06, 0);
    // Two tips, two sides and two apexes give the needle's 8 triangles, 136 with the disc. Its
    // lowest point, z 0.02, stays above the disc's top at 0, so the shells do not touch.
    for (const GLPoint& tip : {n, s})
        for (const GLPoint& side : {e, w})
            for (const GLPoint& apex : {up, down}) add(tip, side, apex, needle);
    obj.m_Name = "Compass";
}

}  // namespace

TEST_F(StlImportTest, ImportAddsAMeshObjectAndEmptiesTheLoader)
{
    const CString path = Write("part.stl", stltest::BinaryStl(kColoured));
    // The second round reuses the loader, which still holds six vertices from the first. Six
    // again, and not twelve, shows that a new import starts from nothing.
    for (int round = 0; round < 2; ++round) {
        m_db.RemoveAllObjects();
        m_prompts.ChooseFilePath(path);
        int asked = 0;
        // The comma operator counts the call and then agrees, so asked shows that the question
        // came exactly once.
        EXPECT_TRUE(m_loader.ImportStlDialog([&] { return ++asked, true; }));
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(m_db.m_Objects.GetSize(), 1);
        const C3DObject* obj = m_db.m_Objects[0];
        EXPECT_EQ(obj->m_Name, "Binary STL");
        EXPECT_EQ(obj->m_Type, 15);
        EXPECT_EQ(obj->m_Vertices.GetSize(), 6);
        EXPECT_EQ(obj->m_Normals.GetSize(), 6);
        EXPECT_EQ(obj->m_Colors.GetSize(), 3);
        EXPECT_EQ(obj->m_Colors[0].z, 1.0);
        EXPECT_TRUE(obj->m_Indices.IsEmpty());
        // The loader keeps only its vertices and name.
        EXPECT_TRUE(m_loader.m_Normals.IsEmpty());
        EXPECT_TRUE(m_loader.m_Colors.IsEmpty());
        EXPECT_TRUE(m_loader.m_Indices.IsEmpty());
        EXPECT_FALSE(m_loader.m_bColorOrder);
        EXPECT_EQ(m_loader.m_Vertices.GetSize(), 6);
    }
    const auto& req = m_prompts.FileRequests().back();
    EXPECT_TRUE(req.open);
    EXPECT_EQ(req.filter, "STL's(*.stl)|*.stl||");
    EXPECT_EQ(req.initialName, "*.stl");
    EXPECT_TRUE(req.mustExist);
    EXPECT_EQ(tessarin::TakeFileLoaderLog().front(), CString(" Opening File: ") + path + "  ");
    EXPECT_TRUE(m_prompts.Messages().empty());
}

// The project used to be reset before the file was even chosen, so a cancelled
// dialog or a bad file lost an unsaved project. Now nothing is given up until
// a mesh has been read and the save question has let the project go.
TEST_F(StlImportTest, ProjectIsResetOnlyForAReadMeshAndAnAgreedSave)
{
    const CString good = Write("part.stl", stltest::BinaryStl(kColoured));
    // One text file has a vertex but no whole triangle, the other no vertex at all. Both must be
    // refused before the question is asked.
    const CString broken = Write("broken.stl", "solid x\nvertex 0 0 0\nendsolid x\n");
    const CString empty = Write("empty.stl", "solid x\nendsolid x\n");
    const CString mixed = Write("part.Stl", stltest::BinaryStl(kColoured));
    // reset tells whether the callback that may give up the project is expected to be called, and
    // agree is what it answers. Just the good file gets that far; its refusal makes the import
    // fail without an "unsupported" message.
    struct Case {
        CString chosen;  // empty: the dialog is cancelled
        bool agree;
        bool reset;
        bool unsupported;
    } cases[] = {
        {CString(), true, false, false}, {broken, true, false, true}, {empty, true, false, true},
        {mixed, true, false, true},      {good, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.GetString());
        // Cleared for each case, so that LastText cannot return the message of the case before.
        m_prompts.Clear();
        tessarin::TakeFileLoaderLog();
        if (c.chosen.IsEmpty())
            m_prompts.CancelFileChooser();
        else
            m_prompts.ChooseFilePath(c.chosen);
        int asked = 0;
        EXPECT_FALSE(m_loader.ImportStlDialog([&] { return ++asked, c.agree; }));
        EXPECT_EQ(asked, c.reset ? 1 : 0);
        EXPECT_EQ(m_db.m_Objects.GetSize(), 0);
        EXPECT_EQ(m_prompts.LastText(), c.unsupported ? "File unsupported." : "");
    }
    // The mixed-case name is refused without being read.
    m_prompts.ChooseFilePath(mixed);
    // The loader keeps its vertices after a read, so they are emptied first; if they are still
    // empty afterwards, the file was not read.
    m_loader.m_Vertices.RemoveAll();
    EXPECT_FALSE(m_loader.ImportStlDialog());
    EXPECT_TRUE(m_loader.m_Vertices.IsEmpty());
}

TEST_F(StlImportTest, CompassFromTheResourceFolder)
{
    // A mesh spanning x -2..3 and y -1..4, found by absolute path whatever the
    // current folder is.
    std::filesystem::create_directories(m_dir.path() + "/res/main");
    // The normal comes first, then the corners (-2, 0, 0), (3, -1, 5) and (0, 4, -7).
    stltest::Tri t{{0, 0, 1}, {-2, 0, 0, 3, -1, 5, 0, 4, -7}};
    stltest::WriteFile(m_dir.path() + "/res/main/Compass.stl", stltest::BinaryStl({t}, "needle"));
    ScopedEnv resources("TESSARIN_RESOURCE_DIR", m_dir.path() + "/res");

    // LoadCompass hands the object to the caller, who has to delete it.
    C3DObject* compass = m_loader.LoadCompass();
    EXPECT_EQ(compass->m_BoundsMin.x, -2.0);
    EXPECT_EQ(compass->m_BoundsMin.y, -1.0);
    EXPECT_EQ(compass->m_BoundsMax.x, 3.0);
    EXPECT_EQ(compass->m_BoundsMax.y, 4.0);
    // Just x and y are measured. The corners reach from -7 to 5 in z, yet these bounds keep 9999
    // and -9999, so they must not be used as a real extent.
    EXPECT_EQ(compass->m_BoundsMin.z, 9999.0);
    EXPECT_EQ(compass->m_BoundsMax.z, -9999.0);
    EXPECT_EQ(compass->m_Axis.z, 1.0);
    EXPECT_EQ(compass->m_Material, 24);
    EXPECT_EQ(compass->m_Transparency, 0.0f);
    EXPECT_EQ(compass->m_Type, 15);
    EXPECT_EQ(compass->m_Name, "needle");
    EXPECT_EQ(compass->m_Vertices.GetSize(), 3);
    EXPECT_EQ(compass->m_Normals.GetSize(), 3);
    EXPECT_EQ(m_db.m_Objects.GetSize(), 0);  // never part of the project
    delete compass;

    std::filesystem::remove(m_dir.path() + "/res/main/Compass.stl");
    // A missing file still gives an object, just one without vertices, so callers get no null
    // here. The new loader makes sure that nothing read before can fill it.
    CFileLoader fresh;
    compass = fresh.LoadCompass();
    EXPECT_TRUE(compass->m_Vertices.IsEmpty());
    delete compass;
}

// The shipped compass is the one this generator writes; set
// TESSARIN_WRITE_COMPASS to a path to write it again.
TEST_F(StlImportTest, ShippedCompassIsTheGeneratedNeedle)
{
    C3DObject needle;
    BuildCompass(needle);
    const CString fresh = m_dir.File("Compass.stl");
    ASSERT_TRUE(m_loader.WriteBinaryStl(&needle, fresh));
    // Written before the shipped file is read below, so when the variable names that very file the
    // comparison already sees the new one.
    if (const char* out = std::getenv("TESSARIN_WRITE_COMPASS")) {
        ASSERT_TRUE(m_loader.WriteBinaryStl(&needle, out));
    }
    const std::string shipped = stltest::ReadFile(tessarin::CompassPath().str());
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes for each triangle: 84 + 50 *
    // 136 = 6884 bytes here.
    EXPECT_EQ(shipped.size(), 84u + 50u * needle.m_Vertices.GetSize() / 3);
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(shipped == stltest::ReadFile(fresh.str()));

    C3DObject* compass = m_loader.LoadCompass();
    EXPECT_EQ(compass->m_Vertices.GetSize(), needle.m_Vertices.GetSize());
    EXPECT_NEAR(compass->m_BoundsMin.x, -1.0, 1e-6);
    EXPECT_NEAR(compass->m_BoundsMax.y, 1.0, 1e-6);
    delete compass;
}

namespace {
// Works on a real document and the prompts of the application fixture, where the fixture above has
// just a database.
class StlImportDocument : public apptest::AppFixture {
protected:
    // A fresh project holding "Wheel", modified, and "part.stl" beside it to import.
    void OpenModifiedProject()
    {
        stltest::WriteFile(dir.path() + "/part.stl", stltest::BinaryStl(kColoured));
        ASSERT_TRUE(doc.OnNewDocument());
        auto* kept = new C3DObject;
        kept->m_Name = "Wheel";
        doc.m_Database.AddObject(kept);
        doc.SetModifiedFlag();
    }

    TempDir dir;
    CTessarinMentriDoc doc;
    CFileLoader loader;
};
}  // namespace

TEST_F(StlImportDocument, CancelledSaveQuestionKeepsTheOpenProject)
{
    // A fatal assertion inside the helper leaves only the helper, so the caller has to check for
    // it and stop too.
    ASSERT_NO_FATAL_FAILURE(OpenModifiedProject());

    // Dialog cancelled: no question, nothing lost.
    prompts.CancelFileChooser();
    // The three imports run on the same document in turn. The first two must leave "Wheel" in
    // place and the project modified, or the later steps would start from the wrong state.
    EXPECT_FALSE(tessarin::ImportStlIntoDocument(loader, doc));
    EXPECT_TRUE(prompts.Messages().empty());
    // Save question cancelled after the file was read.
    prompts.ChooseFilePath(dir.File("part.stl"));
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(tessarin::ImportStlIntoDocument(loader, doc));
    EXPECT_EQ(prompts.LastText(), "Project Modified..Save?");
    ASSERT_EQ(doc.m_Database.m_Objects.GetSize(), 1);
    EXPECT_EQ(doc.m_Database.m_Objects[0]->m_Name, "Wheel");
    EXPECT_TRUE(doc.IsModified());

    // Not saved: the project is replaced by the mesh, and marked modified.
    prompts.ChooseFilePath(dir.File("part.stl"));
    prompts.Answer(IDNO);
    EXPECT_TRUE(tessarin::ImportStlIntoDocument(loader, doc));
    // Still one object: the mesh has taken the place of "Wheel" and was not added beside it.
    ASSERT_EQ(doc.m_Database.m_Objects.GetSize(), 1);
    EXPECT_EQ(doc.m_Database.m_Objects[0]->m_Name, "Binary STL");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(StlImportDocument, ImportCommandGoesThroughTheGuardedImport)
{
    ASSERT_NO_FATAL_FAILURE(OpenModifiedProject());
    // Sends the menu command through the document's own routing. It returns true once the command
    // is handled, even when the chooser is cancelled, so what happened has to be read from the
    // database.
    auto import = [&] { return doc.OnCmdMsg(ID_STL_IMPORT, CN_COMMAND, nullptr, nullptr); };

    prompts.CancelFileChooser();
    EXPECT_TRUE(import());
    ASSERT_EQ(doc.m_Database.m_Objects.GetSize(), 1);
    EXPECT_EQ(doc.m_Database.m_Objects[0]->m_Name, "Wheel");

    prompts.ChooseFilePath(dir.File("part.stl"));
    prompts.Answer(IDNO);
    EXPECT_TRUE(import());
    ASSERT_EQ(doc.m_Database.m_Objects.GetSize(), 1);
    EXPECT_EQ(doc.m_Database.m_Objects[0]->m_Name, "Binary STL");
    EXPECT_TRUE(doc.IsModified());
}
