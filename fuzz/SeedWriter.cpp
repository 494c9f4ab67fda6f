// Writes the seed corpora with the project's own writers:
//   fuzz_seeds <fuzz/corpus folder>
// Run again when a format changes; the reproducers (repro-*) are kept by hand.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/app/AppGlobals.h"
#include "main/app/FileLoader.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/cam/CamServices.h"
#include "main/cam/CutPath.h"
#include "main/cam/ParamLibrary.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"

namespace {

std::string g_root;
// Global because the DataFolder lambda in main captures nothing and so cannot use the local copy.
std::string g_scratch;

// Writes one seed below the corpus folder, making its subfolder first. The path is relative, and
// its first part groups the seeds by kind.
void Put(const std::string& rel, const std::vector<BYTE>& bytes)
{
    const std::string path = g_root + "/" + rel;
    platform::CreateFolders(platform::FolderOf(path.c_str()));
    platform::WriteWholeFileAtomic(path.c_str(), std::string(bytes.begin(), bytes.end()));
}

// Fills an object with a tetrahedron of four vertices and four triangles, and puts something into
// the outline, contour and slave lists so that the record has no empty part there. The object must
// be new: the indices count from 0, so they would point at the wrong vertices if some were there
// already.
void MakeMeshed(C3DObject& o, const char* name, int type)
{
    o.m_Name = name;
    o.m_Type = type;
    const GLPoint v[4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}};
    const int f[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    for (const GLPoint& p : v) o.m_Vertices.Add(p);
    for (int i : f) o.m_Indices.Add(i);
    // Twelve points on a straight line, from (0, 0) to (11, 5.5); they are not derived from the
    // mesh.
    for (int i = 0; i < 12; ++i) o.m_Outline.Add(GLPoint(i, i * 0.5, 0, 0));
    o.m_Contours.GetPolyline(0)->Add(GLPoint(1, 1, 0, 0));
    o.m_Slaves.Add("Other", 0, 1);
}

// Puts the byte that the ObjectRecord target strips off in front of the record: odd reads it for
// version 2001, even for 2000. It does not change how the record itself is written.
std::vector<BYTE> Record(C3DObject& o, BYTE versionByte)
{
    std::vector<BYTE> b = fuzzing::Stored([&](CArchive& ar) { o.WriteRecord(ar); });
    b.insert(b.begin(), versionByte);
    return b;
}

void Tools(CArray<CTool>& table)
{
    // One name has a comma and one has double quotes, so the seeds made from this table start from
    // names that are awkward in a text format.
    const char* names[] = {"Em6-2F", "Saw, 1mm", "\"V\"-30"};
    for (int i = 0; i < 3; ++i) {
        CTool t;
        t.m_Name = names[i];
        t.m_Diameter = 3.0 + i;
        t.m_ToolNumber = i + 1;
        t.m_ToolType = i;
        table.Add(t);
    }
}

}  // namespace

// Most seeds take the same path: a project writer saves into the scratch folder, the file is read
// back whole and Put stores it in the corpus. The archive formats skip the file and go through
// Stored. The shared folders have to be set before the first document, library or workbench is
// used.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    g_root = argv[1];
    const std::string scratch = g_root + "/.scratch";
    g_scratch = scratch;
    platform::CreateFolders(scratch.c_str());
    g_DataFolder = scratch.c_str();

    C3DObject gear, plate, plain;
    MakeMeshed(gear, "Wheel", 0);
    plate.m_Type = 28;
    plate.m_ImageWidth = 2;
    plate.m_ImageHeight = 1;
    // Must match the array below: 2 by 1 pixels at three bytes each make 6.
    plate.m_PixelBytes = 6;
    plate.m_pPixels = new BYTE[6]{1, 2, 3, 4, 5, 6};
    Put("ObjectRecord/seed-gear", Record(gear, 1));
    Put("ObjectRecord/seed-plate", Record(plate, 1));
    Put("ObjectRecord/seed-plain-2000", Record(plain, 0));

    {
        CTessarinMentriDoc doc;
        doc.OnNewDocument();
        // On the heap because the database is given the pointer; nothing here deletes it.
        auto* g = new C3DObject;
        MakeMeshed(*g, "Wheel", 0);
        doc.m_Database.AddObject(g);
        const std::string path = scratch + "/Train.tth";
        doc.OnSaveDocument(path.c_str());
        std::string bytes;
        platform::ReadWholeFile(path.c_str(), bytes);
        Put("ProjectFile/seed-train.tth", std::vector<BYTE>(bytes.begin(), bytes.end()));
    }

    {
        // An undo snapshot as the project's Undo reads it.
        CTessarinMentriDoc doc;
        doc.OnNewDocument();
        auto* g = new C3DObject;
        MakeMeshed(*g, "Wheel", 0);
        doc.m_Database.AddObject(g);
        // Old snapshots go first, so that the one saved next is number 0, the BK0.dat read below.
        doc.ClearUndoFiles();
        doc.SaveUndoSnapshot();
        const CString snapshot = platform::JoinPath(g_DataFolder, "TempData/BK0.dat");
        std::string bytes;
        platform::ReadWholeFile(snapshot, bytes);
        Put("UndoSnapshot/seed-wheel", std::vector<BYTE>(bytes.begin(), bytes.end()));
        // Cleared again once the bytes are in the corpus, so no snapshot stays behind in the
        // scratch folder.
        doc.ClearUndoFiles();
    }

    for (const char* name : {"seed.png", "seed.jpg", "seed.bmp"}) {
        platform::Image img;
        img.width = 3;
        img.height = 2;
        img.channels = 3;
        // Six pixels of three channels, 18 bytes, as width, height and channels above require.
        // Only the file name's extension differs between the rounds.
        img.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 128, 128, 128, 250, 250, 250};
        const std::string path = scratch + "/" + name;
        platform::SaveImage(path.c_str(), img);
        std::string bytes;
        platform::ReadWholeFile(path.c_str(), bytes);
        Put(std::string("ImageFile/") + name, std::vector<BYTE>(bytes.begin(), bytes.end()));
        std::remove(path.c_str());
    }

    for (bool binary : {true, false}) {
        CFileLoader loader;
        const std::string path = scratch + (binary ? "/b.stl" : "/a.stl");
        // Both forms are written from the same gear, so the two seeds describe the same four
        // triangles.
        binary ? loader.WriteBinaryStl(&gear, path.c_str()) : loader.WriteAsciiStl(&gear, path.c_str());
        std::string bytes;
        platform::ReadWholeFile(path.c_str(), bytes);
        Put(binary ? "Stl/seed-binary.stl" : "Stl/seed-text.stl",
            std::vector<BYTE>(bytes.begin(), bytes.end()));
    }

    CArray<CTool> table;
    Tools(table);
    // The same three tools become a binary seed here and a text seed below.
    Put("ToolTable/seed-three.dat",
        fuzzing::Stored([&](CArchive& ar) { tessarin::WriteToolTable(ar, table); }));
    const std::string text = tessarin::ToolTableText(table);
    Put("ToolText/seed-three.txt", std::vector<BYTE>(text.begin(), text.end()));

    CCutPath path;
    path.m_Settings.m_ToolNumber = 3;
    path.m_Settings.m_Profile = 102;
    for (int i = 0; i < 4; ++i) {
        CutPoint p;
        // The first point is of kind 1 and the other three of kind 2; the positions run (0, 0,
        // -1), (1, 2, -1), (2, 4, -1), (3, 6, -1).
        p.m_Kind = i == 0 ? 1 : 2;
        p.m_Position = GLPoint(i, 2 * i, -1, 0);
        path.m_Points.Add(p);
    }
    Put("CutPath/seed-four.path", fuzzing::Stored([&](CArchive& ar) { path.Serialize(ar); }));

    // Has to come before Save, which finds its folder through these services.
    GetCamServices().DataFolder = [] { return CString(g_scratch); };
    tessarin::GearParamSet set;
    set.m_GearType = 1;
    set.m_PressureAngle = 20;
    set.m_FaceWidth = 6;
    tessarin::ParamLibrary::Save("Seed", set);
    {
        std::string bytes;
        const CString file = tessarin::ParamLibrary::UserFolder() + "/Seed.ttlib";
        platform::ReadWholeFile(file, bytes);
        Put("GearLibrary/seed.ttlib", std::vector<BYTE>(bytes.begin(), bytes.end()));
        // The file goes before its folder, because remove deletes a folder only when it is empty.
        std::remove(file);
        std::remove(tessarin::ParamLibrary::UserFolder());
    }

    {
        // The workbench's undo file, as its SaveUndo writes it.
        CWorkBench bench;
        // Saved without adding anything, so the seed is an empty bench. UndoFilePath(0) names the
        // file for both reading and removing.
        bench.SaveUndo();
        std::string bytes;
        platform::ReadWholeFile(CWorkBench::UndoFilePath(0), bytes);
        Put("BenchUndo/seed-empty-bench", std::vector<BYTE>(bytes.begin(), bytes.end()));
        std::remove(CWorkBench::UndoFilePath(0));
    }

    // The doubled backslash leaves a backslash and an n in the file, so the Prolog value stays on
    // one line; the single ones end lines.
    const std::string settings =
        "[Settings]\nProgramRunning=1\nProlog=G21\\nG90\n\n[Setup]\nDataFolder=/home/u/Data\n";
    Put("Settings/seed.ini", std::vector<BYTE>(settings.begin(), settings.end()));
    // The scratch files go first, since the folder itself can be removed only when nothing is left
    // in it.
    std::remove((scratch + "/Train.tth").c_str());
    std::remove((scratch + "/a.stl").c_str());
    std::remove((scratch + "/b.stl").c_str());
    std::remove(scratch.c_str());
    return 0;
}
