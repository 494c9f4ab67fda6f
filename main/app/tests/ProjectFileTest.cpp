// .tth project files: the layout byte for byte, round trips, the older
// signatures and version 2000, the load repairs, and damaged files that are
// refused whole without touching the open project.
#include <cmath>
#include <cstring>
#include <limits>

#include "main/app/ProjectStream.h"
#include "main/app/tests/ProjectFileFixture.h"
#include "main/cam/BenchItem.h"
#include "main/cam/WorkBench.h"
#include "platform/core/Paths.h"

namespace {

using apptest::Bytes;
using apptest::FileBytes;
using apptest::Overlay;
using apptest::PutFile;
using apptest::RecordOf;

// Each test fills the fixture's doc through Add, writes it with Save under g_DataFolder, and then
// either compares the bytes on disk or opens them in a second document. Files the program itself
// does not write (older signatures, damaged data) are put together with Stream and RecordOf and
// placed with PutFile. Save and the direct PutFile calls use the same Path, so a test can save a
// project, patch its bytes and load it again from the same place.
class ProjectFile : public apptest::ProjectFixture {
protected:
    CString Path(const char* name) { return platform::JoinPath(g_DataFolder, name); }
    CString Save(const char* name)
    {
        // The folder is made first, because the names used here have a project folder in them,
        // such as Clock/Clock.tth. A failed save is an EXPECT, so the path is still returned and
        // the caller's own checks run as well.
        CString path = Path(name);
        platform::CreateFolders(platform::FolderOf(path));
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    // A stream of the given signature and version around the records.
    static Bytes Stream(const char* signature, int version, std::vector<std::vector<BYTE>> recs,
                        int selected)
    {
        // The order is signature, version, project name, object count, the records, then the
        // selected index. The bench block that follows in the newer signatures is left out, so a
        // caller that needs one appends it: Int(0) for an empty bench.
        Bytes s;
        s.Str(signature).Int(version).Str("Fixture").Int(static_cast<int>(recs.size()));
        for (auto& r : recs) s.Raw(r);
        s.Int(selected);
        return s;
    }
};

TEST_F(ProjectFile, EmptyAndOneObjectProjectsAreWrittenInTheirLayout)
{
    CString path = Save("Clock/Clock.tth");
    // A string is FF FE FF, a length byte counted in characters, then UTF-16 text: 11 characters
    // for the signature and 5 for "Clock". D1 07 00 00 is 2001 with the low byte first. The last
    // twelve zero bytes are three numbers: no objects, selected index 0 and no bench items.
    const std::vector<BYTE> empty = {0xFF, 0xFE, 0xFF, 11,   'T', 0, 'e',  0,    's',  0, 's', 0,
                                     'a',  0,    'r',  0,    'i', 0, 'n',  0,    '2',  0, '.', 0,
                                     '1',  0,    0xD1, 0x07, 0,   0, 0xFF, 0xFE, 0xFF, 5, 'C', 0,
                                     'l',  0,    'o',  0,    'c', 0, 'k',  0,    0,    0, 0,   0,
                                     0,    0,    0,    0,    0,   0, 0,    0};
    EXPECT_EQ(FileBytes(path), empty);
    // The save must not leave its .part file beside the finished project.
    EXPECT_FALSE(platform::FileExists(path + ".part"));

    C3DObject* gear = Add("Gear", 0);
    gear->m_Outline.Add(GLPoint(1, 2, 0, 0));
    doc.m_Database.m_pSelected = gear;
    path = Save("Clock/Clock.tth");
    Bytes want;
    // The two numbers at the end are the selected index, 0 because gear is the first object, and
    // the bench count, 0. The same path was saved before, so this also shows that the longer
    // project replaces the shorter one.
    want.Str("Tessarin2.1").Int(2001).Str("Clock").Int(1).Raw(RecordOf(*gear)).Int(0).Int(0);
    EXPECT_EQ(FileBytes(path), want.b);
    EXPECT_TRUE(OverlayHas("Project Saved."));

    // Without a driving object the index written is the object count.
    doc.m_Database.m_pSelected = nullptr;
    std::vector<BYTE> bytes = FileBytes(Save("Clock/Clock.tth"));
    std::int32_t selected;
    // The last 8 bytes are the selected index and the bench count, so the index starts 8 from the
    // end. With one object and nothing selected it is 1, one past the last valid index, which a
    // load reads as no selection.
    std::memcpy(&selected, bytes.data() + bytes.size() - 8, 4);
    EXPECT_EQ(selected, 1);
}

TEST_F(ProjectFile, NameItemIsTheFileNameWithoutFolderAndExtension)
{
    // Just the last extension is cut, so "Clock.A.tth" gives "Clock.A". A name without a dot or
    // without a folder comes through whole.
    const char* cases[][2] = {{"/home/u/TessarinData/Clock/Clock.tth", "Clock"},
                              {"/p/Clock.A.tth", "Clock.A"},
                              {"/p/TempData/BK7.dat", "BK7"},
                              {"/p/NoExtension", "NoExtension"},
                              {"Plain.tth", "Plain"}};
    for (auto& c : cases) EXPECT_EQ(tessarin::ProjectNameOfPath(c[0]), c[1]) << c[0];
}

TEST_F(ProjectFile, RoundTripKeepsEveryListLinkContourAndImage)
{
    C3DObject* shaft = Add("Shaft", 4);
    shaft->m_ShaftId = 3;
    shaft->m_Outline.Add(GLPoint(0.5, 0, 0, 0));
    C3DObject* wheel = Add("Wheel", 0);
    C3DObject* pic = Add("Picture", 28);
    shaft->m_Slaves.Add("Wheel", 1, 1);
    wheel->m_Material = 7;
    wheel->m_Axis = GLPoint(0, 1, 0, 0);
    wheel->m_Position = GLPoint(3, 4, 5, 0);
    wheel->m_Teeth = 48;
    wheel->m_ShaftCorrection = -1.5;
    // Three entries per list, with values that differ by index where the checks look: outline x
    // runs 0, 1, 2 and the indices run 2, 1, 0, so a reversed or shifted list would show.
    for (int i = 0; i < 3; ++i) {
        wheel->m_Outline.Add(GLPoint(i, 1, 0, 0));
        wheel->m_Vertices.Add(GLPoint(i, i, i, 0));
        wheel->m_Normals.Add(GLPoint(0, 0, 1, 0));
        wheel->m_Indices.Add(2 - i);
    }
    // Each of these lists gets one point with its own value (9, 8, 7, 6). If the loader read two
    // lists in the wrong order, the x checks below would fail.
    wheel->m_Outline2.Add(GLPoint(9, 9, 0, 0));
    wheel->m_Outline3.Add(GLPoint(8, 8, 0, 0));
    wheel->m_PitchPoints.Add(GLPoint(7, 7, 0, 0));
    wheel->m_ExtraPoints.Add(GLPoint(6, 6, 0, 0));
    wheel->m_AuxIndices.Add(42);
    wheel->m_Edges.Add(MeshEdge{0, 1, 0, -1});
    // GetPolyline makes the lists up to the index it is asked for. Filling 0 and 2 leaves 1 as an
    // empty contour in the middle, which has to survive because later contours are found by their
    // index.
    wheel->m_Contours.GetPolyline(0)->Add(GLPoint(1, 1, 0, 0));
    wheel->m_Contours.GetPolyline(2)->Add(GLPoint(2, 2, 0, 0));
    wheel->m_Contours.GetPolyline(3);  // empty at the end: not kept
    wheel->m_Slaves.Add("Picture", 0, 2);
    wheel->m_AuxLinks.Add("Cage", 3, -1);
    pic->m_ImageKind = 27;
    pic->m_Position.z = -2.5;
    pic->m_ImageWidth = 3;
    pic->m_ImageHeight = 2;
    pic->m_PixelBytes = 6;
    pic->m_pPixels = new BYTE[6]{1, 2, 3, 4, 5, 6};
    // The selection is stored as an index, here 1. The other document must turn it back into a
    // pointer to its own second object, not to this one.
    doc.m_Database.m_pSelected = wheel;
    CString path = Save("Train/Train.tth");

    CTessarinMentriDoc other;
    // ASSERT is used where later lines index into the result. A failed load or a short list would
    // otherwise be read out of bounds.
    ASSERT_TRUE(other.OnOpenDocument(path));
    EXPECT_EQ(other.GetTitle(), "Train");
    EXPECT_FALSE(other.IsModified());
    CArray<C3DObject*>& objs = other.m_Database.m_Objects;
    ASSERT_EQ(objs.GetSize(), 3);
    const C3DObject& w = *objs[1];
    EXPECT_EQ(other.m_Database.m_pSelected, objs[1]);
    EXPECT_EQ(w.m_Name, "Wheel");
    EXPECT_EQ(w.m_Type, 0);
    EXPECT_EQ(w.m_Material, 7);  // stored, though "AutoInc" is on
    EXPECT_TRUE(tessarin::MechSettings().autoInc);
    EXPECT_FALSE(g_bLoading);
    EXPECT_EQ(w.m_Axis.y, 1.0);
    EXPECT_EQ(w.m_Position.z, 5.0);
    EXPECT_EQ(w.m_Teeth, 48.0);
    EXPECT_EQ(w.m_ShaftCorrection, -1.5);
    EXPECT_EQ(w.m_Outline.GetSize(), 3);
    EXPECT_EQ(w.m_Outline[2].x, 2.0);
    EXPECT_EQ(w.m_Outline2[0].x, 9.0);
    EXPECT_EQ(w.m_Outline3[0].x, 8.0);
    EXPECT_EQ(w.m_PitchPoints[0].x, 7.0);
    EXPECT_EQ(w.m_ExtraPoints[0].x, 6.0);
    EXPECT_EQ(w.m_Vertices.GetSize(), 3);
    EXPECT_EQ(w.m_Normals[1].z, 1.0);
    EXPECT_EQ(w.m_Indices[0], 2);
    EXPECT_EQ(w.m_AuxIndices[0], 42);
    ASSERT_EQ(w.m_Edges.GetSize(), 1);
    EXPECT_EQ(w.m_Edges[0].faceB, -1);
    // Four contours were made and three come back: the empty one at index 3 is dropped, the empty
    // one at index 1 stays. Checking the size first also means the GetPolyline calls below cannot
    // add a list.
    ASSERT_EQ(w.m_Contours.GetSize(), 3);
    EXPECT_EQ(const_cast<CPolylineList&>(w.m_Contours).GetPolyline(1)->GetSize(), 0);
    EXPECT_EQ((*const_cast<CPolylineList&>(w.m_Contours).GetPolyline(2))[0].x, 2.0);
    ASSERT_EQ(w.m_Slaves.GetSize(), 1);
    EXPECT_EQ(w.m_Slaves[0].m_Name, "Picture");
    EXPECT_EQ(w.m_Slaves[0].m_Index, 2);
    ASSERT_EQ(w.m_AuxLinks.GetSize(), 1);
    EXPECT_EQ(w.m_AuxLinks[0].m_Kind, 3);
    EXPECT_EQ(objs[0]->m_Slaves[0].m_Kind, 1);
    EXPECT_EQ(objs[0]->m_ShaftId, 3);
    const C3DObject& p = *objs[2];
    ASSERT_NE(p.m_pPixels, nullptr);
    ASSERT_EQ(p.m_PixelBytes, 6);
    // The pixels are compared by content over the stored byte count. The loaded object has its own
    // buffer, filled from the file.
    EXPECT_EQ(std::vector<BYTE>(p.m_pPixels, p.m_pPixels + 6),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(p.m_ImageKind, 27);
    EXPECT_EQ(p.m_Position.z, -2.5);  // a plate keeps its stored height

    // Once loaded, saving and loading again gives the same file: no load moves
    // the plate or changes anything else. (The first save differs: its hand-made
    // bounds and trailing empty contour are not what a load gives back.)
    std::vector<std::vector<BYTE>> saves;
    // The chain is other to copy1 to again[0] to copy2 to again[1]. The first file is thus written
    // from one load and the second from two, and equal bytes mean the extra load changed nothing.
    CTessarinMentriDoc* from = &other;
    CTessarinMentriDoc again[2];
    for (int round = 0; round < 2; ++round) {
        // The copies go to two folders under one file name. The name is part of the stored bytes,
        // so saving as copy1.tth and copy2.tth would make the files differ for that reason alone.
        const CString folder = home.File(round ? "copy2" : "copy1");
        platform::CreateFolders(folder);
        const CString file = folder + "/Train.tth";  // the stored name is the file's
        ASSERT_TRUE(from->OnSaveDocument(file));
        saves.push_back(FileBytes(file));
        ASSERT_TRUE(again[round].OnOpenDocument(file));
        from = &again[round];
    }
    EXPECT_EQ(saves[0], saves[1]);
}

TEST_F(ProjectFile, OlderSignaturesAndVersion2000AreRead)
{
    C3DObject gear;
    gear.m_Name = "Gear";
    gear.m_Type = 1;
    gear.m_Outline.Add(GLPoint(1, 0, 0, 0));
    // The record in today's layout. The version 2000 record is made from it by cutting the last 20
    // bytes, the part from the contours on, and adding the old form of that part.
    std::vector<BYTE> rec = RecordOf(gear);
    // The old record: the same up to the contours, then 250 point lists
    // without a count and no image items.
    std::vector<BYTE> old(rec.begin(), rec.end() - 20);
    Bytes contours;
    // 250 counts are written, and list 3 alone holds a point: 32 zero bytes, the size of four
    // doubles. Its place in the middle shows that the loader reads on through the empty lists
    // after it, to reach the name lists at the right byte.
    for (int i = 0; i < 250; ++i) {
        contours.Int(i == 3 ? 1 : 0);
        if (i == 3) contours.Raw(std::vector<BYTE>(32, 0));
    }
    old.insert(old.end(), contours.b.begin(), contours.b.end());
    old.insert(old.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // both name lists empty

    struct Case {
        const char* signature;
        int version;
        std::vector<BYTE> record;
        // Whether the signature has a bench block after the selected index. "TessarinMentri" files
        // end at the index, the other two go on with a bench count.
        bool bench;
    } cases[] = {{"TessarinMentri", 2001, rec, false},
                 {"Tessarin2", 2001, rec, true},
                 {"Tessarin2.1", 2001, rec, true},
                 {"Tessarin2.1", 2000, old, true}};
    for (const Case& c : cases) {
        Bytes s = Stream(c.signature, c.version, {c.record}, 0);
        // An empty bench is one zero count, 4 bytes.
        if (c.bench) s.Int(0);
        CString path = Path("Old/Old.tth");
        PutFile(path, s.b);
        CTessarinMentriDoc other;
        ASSERT_TRUE(other.OnOpenDocument(path)) << c.signature << " " << c.version;
        ASSERT_EQ(other.m_Database.m_Objects.GetSize(), 1);
        const C3DObject& o = *other.m_Database.m_Objects[0];
        EXPECT_EQ(o.m_Name, "Gear");
        EXPECT_EQ(other.m_Database.m_pSelected, &o);
        if (c.version == 2000) {
            // Lists 0 to 3 remain: the last one with a point is at index 3, and the 246 empty ones
            // after it are dropped.
            EXPECT_EQ(o.m_Contours.GetSize(), 4);
            // The old record holds no image, so the object must come out with no buffer and a byte
            // count that agrees with that.
            EXPECT_EQ(o.m_pPixels, nullptr);
            EXPECT_EQ(o.m_PixelBytes, 0);
        }
    }
}

TEST_F(ProjectFile, LoadRepairsAnglesAndWarnsOnceForOtherUnits)
{
    // The project is saved with metric units on and loaded further down with them off, which is
    // what brings up the warning.
    g_bMetric = 1;
    C3DObject* a = Add("A", 15);
    C3DObject* b = Add("B", 15);
    // Two ways to be out of order: 7.0 is a plain number that the load does not accept, and NaN
    // would slip through a check made of simple comparisons. Both must come back as 0, while the
    // -1.5 of the round trip test is kept.
    a->m_ShaftCorrection = 7.0;
    b->m_ShaftCorrection = std::numeric_limits<double>::quiet_NaN();
    // The negative value is set to 0 on load and the positive one is kept, so the repair is made
    // per object.
    a->m_Param6472 = -3.0;
    b->m_Param6472 = 2.0;
    doc.m_Database.m_pSelected = b;
    b->m_PeriodRatio = 0.25;
    CString path = Save("Units/Units.tth");

    g_bMetric = 0;
    // Drops what the save may have shown, so that the count below is of the load's prompts alone.
    prompts.Clear();
    CTessarinMentriDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    CArray<C3DObject*>& objs = other.m_Database.m_Objects;
    ASSERT_EQ(objs.GetSize(), 2);
    EXPECT_EQ(objs[0]->m_ShaftCorrection, 0.0);
    EXPECT_EQ(objs[1]->m_ShaftCorrection, 0.0);
    EXPECT_EQ(objs[0]->m_Param6472, 0.0);
    EXPECT_EQ(objs[1]->m_Param6472, 2.0);
    // 0.25 was saved for the second object and 1.0 comes back: this ratio is repaired too.
    EXPECT_EQ(objs[1]->m_PeriodRatio, 1.0);
    // Both objects were made under the other unit setting, yet there is one prompt for the whole
    // load and not one per object.
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.LastText(), "Warning.. Some objects do not match current units setting.");

    // A negative selected index, like one past the list, selects nothing and
    // loads the rest.
    std::vector<BYTE> bytes = FileBytes(path);
    // With two objects the valid indices are 0 and 1. The value 2 is also what a save writes when
    // nothing is selected, so it has to load as an ordinary file.
    for (std::int32_t sel : {-1, 2}) {
        // Overwrites the 4 bytes of the selected index in place. The bench count behind it stays,
        // and so does the length of the file.
        std::memcpy(bytes.data() + bytes.size() - 8, &sel, 4);
        PutFile(path, bytes);
        CTessarinMentriDoc third;
        ASSERT_TRUE(third.OnOpenDocument(path)) << sel;
        EXPECT_EQ(third.m_Database.m_Objects.GetSize(), 2);
        EXPECT_EQ(third.m_Database.m_pSelected, nullptr);
    }
}

// Each damaged file is refused whole: the open project, its path and the
// loading flags stay as they were, and the user is told.
TEST_F(ProjectFile, DamagedFilesAreRefusedWithoutTouchingTheOpenProject)
{
    C3DObject good;
    good.m_Name = "Good";
    std::vector<BYTE> rec = RecordOf(good);
    C3DObject bigOutline;
    std::vector<BYTE> big = RecordOf(bigOutline);
    std::int32_t huge = 100001;
    // The outline count follows the name "None" and axis, position and type.
    const size_t outlineAt = 8056 + 4 + 8 + 32 + 32 + 4;
    // The sum is 8136. The name starts at 8056 and takes 4 bytes of marker and length plus 8 for
    // the four UTF-16 characters of "None". Axis and position are 32 bytes each and the type is 4.
    // A change to the record layout or to the default name moves this place, and the test would
    // then damage some other field.
    std::memcpy(big.data() + outlineAt, &huge, 4);
    C3DObject curve;
    curve.m_Type = 31;
    // A type 31 object keeps its curve in the pitch points. One point is a well-formed list, so
    // the record reads to its end, and the refusal comes from the curve itself.
    curve.m_PitchPoints.Add(GLPoint(0, 1, 1, 1));
    std::vector<BYTE> onePoint = RecordOf(curve);

    Bytes truncated = Stream("Tessarin2.1", 2001, {rec, rec}, 0);
    // Takes off the 4 bytes of the selected index and half a record. The first object is then
    // complete and the file stops inside the second, so the loader has already read a good object
    // when it fails.
    truncated.b.resize(truncated.b.size() - 4 - rec.size() / 2);
    Bytes hugeCount;
    // The count promises 2147483647 objects and one record follows. The load has to fail on the
    // data, not try to make room for the count first.
    hugeCount.Str("Tessarin2.1").Int(2001).Str("X").Int(0x7FFFFFFF).Raw(rec);
    Bytes hugeName;
    // The project name's length is in its longest form: FF says that a 16-bit length follows, FF
    // FF that a 32-bit one follows, and F0 FF FF 0F is 0x0FFFFFF0, about 268 million characters.
    // No text comes after it.
    hugeName.Str("Tessarin2.1")
        .Int(2001)
        .Raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F});
    Bytes hugeBench = Stream("Tessarin2.1", 2001, {rec}, 0);
    // A million bench items are announced with 100 bytes behind them. The project part before it
    // is sound, so this checks that a bad bench refuses the project as well.
    hugeBench.Int(1000000).Raw(std::vector<BYTE>(100, 0));

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        // The exact prompt text, or null where the prompt is the one that says the named file is
        // damaged.
        const char* message;
        // Text that must also be on the overlay. Null means the overlay is not checked, not that
        // it has to be empty.
        const char* overlay;
    } cases[] = {
        {"signature", Stream("Tessarin3", 2001, {rec}, 0).Int(0).b, "Corrupt or incompatable file",
         nullptr},
        {"ends early", truncated.b, nullptr, nullptr},
        {"object count", hugeCount.b, nullptr, nullptr},
        {"name length", hugeName.b, nullptr, nullptr},
        {"bench count", hugeBench.b, nullptr, nullptr},
        {"outline count", Stream("Tessarin2.1", 2001, {rec, big}, 0).Int(0).b, nullptr,
         "Project File Error"},
        {"pitch curve", Stream("Tessarin2.1", 2001, {rec, onePoint}, 0).Int(0).b, nullptr,
         "Project File Error"},
    };
    // The open project that every case below must leave alone. It stays open through the whole
    // loop, so damage done by one case would show in the later ones too.
    C3DObject* kept = Add("Kept", 15);
    CString open = Save("Open/Open.tth");
    // OnSaveDocument is called directly here, so the test sets the path itself. Without it the
    // GetPathName check would have nothing to compare with.
    doc.SetPathName(open, FALSE);
    for (Case& c : cases) {
        CString path = Path("Bad/Bad.tth");
        PutFile(path, c.bytes);
        // Prompts and overlay are emptied for each case, or a message from the case before could
        // satisfy the checks.
        prompts.Clear();
        Overlay().clear();
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.what;
        ASSERT_EQ(doc.m_Database.m_Objects.GetSize(), 1) << c.what;
        // The pointer is compared, not the name: the object must be the very same one, not a copy
        // put back after a failed load.
        EXPECT_EQ(doc.m_Database.m_Objects[0], kept) << c.what;
        EXPECT_EQ(doc.GetPathName(), open) << c.what;
        // A load that is broken off halfway must still reset its loading flag and put "AutoInc"
        // back on. Left as they are during a load, they would change how later edits behave.
        EXPECT_FALSE(g_bLoading) << c.what;
        EXPECT_TRUE(tessarin::MechSettings().autoInc) << c.what;
        ASSERT_EQ(prompts.Texts().size(), 1u) << c.what;
        if (c.message) {
            EXPECT_EQ(prompts.LastText(), c.message);
        } else {
            EXPECT_NE(prompts.LastText().Find("Bad.tth is damaged"), -1) << c.what;
        }
        if (c.overlay) {
            EXPECT_TRUE(OverlayHas(c.overlay)) << c.what;
        }
    }
}

TEST_F(ProjectFile, AnOlderBenchIsReadAndSavedInTheFullLayout)
{
    C3DObject gear;
    gear.m_Name = "Gear";
    std::vector<BYTE> rec = RecordOf(gear);
    // The block of one item on "Gear" with one path, as the bench writes it.
    std::vector<BYTE> full;
    {
        // A bench of its own, apart from the program's bench used further down. Its Write makes
        // the block, so the test does not have to spell out the layout.
        CWorkBench bench;
        auto* item = new CBenchItem;
        item->m_ObjectName = "Gear";
        item->m_Position = GLPoint(30, 40, 0, 0);
        item->m_Angle = 0.25;
        auto* path = new CCutPath;
        path->m_Points.Add({1, GLPoint(1, 2, 3, 0), GLPoint()});
        item->m_Paths.Add(path);
        bench.m_Items.Add(item);
        CMemFile mf;
        CArchive ar(&mf, CArchive::store);
        bench.Write(ar);
        // The archive is closed before the bytes are taken, because it buffers and the tail could
        // otherwise be missing from the memory file.
        ar.Close();
        full = mf.Bytes();
    }
    // The older record lacks the 880 reserved bytes after its seven points.
    std::vector<BYTE> older = full;
    // The block starts with the 4-byte item count, then seven points of 32 bytes, 224 in all. The
    // 880 bytes from offset 228 up to 1108 are cut out. This works for a block of one item; with
    // more, each record would need its own cut.
    older.erase(older.begin() + 4 + 224, older.begin() + 4 + 224 + 880);

    // The signature "Tessarin2" is what tells the loader to expect the shorter records. The same
    // bytes under "Tessarin2.1" would be read 880 bytes out of step.
    Bytes s = Stream("Tessarin2", 2001, {rec}, 0);
    s.Raw(older);
    CString path = Path("Bench/Bench.tth");
    PutFile(path, s.b);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // This is the bench the document works with, reached through the services. The reference is
    // kept and read again after the failed load and after the new project.
    CWorkBench& bench = tessarin::DocServices().Workbench();
    ASSERT_EQ(bench.m_Items.GetSize(), 1);
    const CBenchItem& item = *bench.m_Items[0];
    // The file holds the object's name, and the load turns it into a pointer to the object of that
    // name in the project just read.
    EXPECT_EQ(item.m_pObject, doc.m_Database.m_Objects[0]);
    EXPECT_DOUBLE_EQ(item.m_Angle, 0.25);
    EXPECT_DOUBLE_EQ(item.m_Position.y, 40);
    ASSERT_EQ(item.m_Paths.GetSize(), 1);
    EXPECT_EQ(item.m_Paths[0]->m_Points.GetSize(), 1);

    // Saving does not keep the signature a file was read with: the project came in as "Tessarin2"
    // and goes out as "Tessarin2.1".
    std::vector<BYTE> saved = FileBytes(Save("Bench/Again.tth"));
    Bytes head;
    head.Str("Tessarin2.1");
    EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), saved.begin()));
    // The bench as it now is (extents from the object), in records of full length.
    CMemFile now;
    {
        CArchive ar(&now, CArchive::store);
        bench.Write(ar);
        ar.Close();
    }
    // Equal length to the full block means the 880 bytes are back. The content is compared with a
    // fresh Write, not with full, since the load has changed the extents.
    EXPECT_EQ(now.Bytes().size(), full.size());
    ASSERT_GE(saved.size(), full.size());
    // The bench block is the last thing in the file, so it is compared with the final full.size()
    // bytes. The size check before it keeps the start from falling before the beginning of saved.
    EXPECT_TRUE(std::equal(now.Bytes().begin(), now.Bytes().end(), saved.end() - full.size()));

    // A damaged bench block is the loader's read error: project and bench stay.
    Bytes broken = Stream("Tessarin2.1", 2001, {rec, rec}, 0);
    // The block is 10 bytes short. The project before it has two objects while the open one has
    // one, so a count of 1 afterwards proves that the new objects were not taken over.
    broken.Raw(std::vector<BYTE>(full.begin(), full.end() - 10));
    PutFile(Path("Bench/Broken.tth"), broken.b);
    prompts.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(Path("Bench/Broken.tth")));
    EXPECT_EQ(doc.m_Database.m_Objects.GetSize(), 1);
    EXPECT_EQ(bench.m_Items.GetSize(), 1);
    EXPECT_FALSE(prompts.Texts().empty());

    // A new project has an empty bench again.
    doc.OnNewDocument();
    EXPECT_EQ(bench.m_Items.GetSize(), 0);
    std::vector<BYTE> fresh = FileBytes(Save("Bench/Fresh.tth"));
    std::int32_t count;
    // With an empty bench its count is the last 4 bytes of the file.
    std::memcpy(&count, fresh.data() + fresh.size() - 4, 4);
    EXPECT_EQ(count, 0);
}

TEST_F(ProjectFile, FailedSaveLeavesTheFileOnDiskAsItWas)
{
    CString path = Save("Keep/Keep.tth");
    std::vector<BYTE> before = FileBytes(path);
    // The save calls the hook below for an object of type 31. Without such an object nothing would
    // throw and the save would succeed.
    Add("Curve", 31);
    // Throws from inside the save, as a failing archive would. The hook is shared by the whole
    // process, so it is taken out again right after the call; the checks around it are EXPECTs,
    // which do not return early and skip that.
    GetMechanismServices().StorePitchCurve = [](C3DObject&) {
        AfxThrowArchiveException(CArchiveException::genericException);
    };
    prompts.Clear();
    EXPECT_FALSE(doc.OnSaveDocument(path));
    GetMechanismServices().StorePitchCurve = nullptr;
    EXPECT_EQ(prompts.Texts().size(), 1u);
    // The old project is still there byte for byte, and the half-written .part file is gone.
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(platform::FileExists(path + ".part"));
}

TEST_F(ProjectFile, PitchCurveOfType31RoundTrips)
{
    C3DObject* f = Add("FunctionW", 31);
    CPitchCurve& c = f->m_PitchCurve;
    c.m_Samples.SetSize(3);
    // Angles 0, 2, 4 and values 10, 11, 12: no angle equals a value, so a load that swapped the
    // two would be seen.
    for (int i = 0; i < 3; ++i) {
        c.m_Samples[i].angle = i * 2.0;
        c.m_Samples[i].value = 10.0 + i;
    }
    c.m_Scale = 2.5;
    c.m_Periodic = 0.0;
    CString path = Save("Func/Func.tth");
    // Saving packs the curve into the object's own pitch points, one per sample. The scale 2.5 is
    // found in z and again in w of the first point, and the periodic value in w of the second.
    // Such a curve thus needs at least two points, and the one-point curve among the damaged files
    // is refused.
    ASSERT_EQ(f->m_PitchPoints.GetSize(), 3);
    EXPECT_EQ(f->m_PitchPoints[2].z, 2.5);
    EXPECT_EQ(f->m_PitchPoints[0].w, 2.5);
    EXPECT_EQ(f->m_PitchPoints[1].w, 0.0);

    CTessarinMentriDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    const CPitchCurve& r = other.m_Database.m_Objects[0]->m_PitchCurve;
    // The curve is rebuilt from the pitch points on load; the size is checked before the samples
    // are indexed.
    ASSERT_EQ(r.m_Samples.GetSize(), 3);
    EXPECT_EQ(r.m_Samples[2].angle, 4.0);
    EXPECT_EQ(r.m_Samples[1].value, 11.0);
    EXPECT_EQ(r.m_Scale, 2.5);
    EXPECT_EQ(r.m_Periodic, 0.0);
}

}  // namespace
