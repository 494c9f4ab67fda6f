// Reading .zarn streams: the older record versions, the repairs, and the
// refusal of streams whose counts or values cannot be right.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/tests/OldStreamBuilder.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"

namespace {

using zarn_test::BuildStream;
using zarn_test::StreamSpec;

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// The message of a refused stream, empty when it was read into the document.
CString Load(CPlumoDoc& doc, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CPlumoDoc::LoadedStream loaded;
    CString message;
    // The stream is parsed into a separate object, and the document is touched only by TakeLoaded
    // after success. The refusal tests below rely on this order.
    if (!CPlumoDoc::ReadStream(ar, loaded, message)) return message;
    doc.TakeLoaded(loaded, true);
    return CString();
}

TEST(ZarnStreamVersions, OlderRecordsAreReadWithTheFieldsTheyHave)
{
    {
        // Drawing 332: a group count but no groups; 333: neither.
        for (int version : {332, 333}) {
            StreamSpec s;
            s.drawingVersion = version;
            s.layers = 2;
            CPlumoDoc doc;
            ASSERT_EQ(Load(doc, BuildStream(s)), "") << version;
            EXPECT_TRUE(doc.m_Drawing.m_Groups.empty()) << version;
            ASSERT_EQ(doc.m_Drawing.m_Layers.size(), 2u) << version;
            EXPECT_EQ(doc.m_Drawing.m_Layers[1]->m_Name, "L1") << version;
            ASSERT_EQ(doc.m_Drawing.GetContourCount(), 1) << version;
            // The raw number stays although no group is there to join.
            EXPECT_EQ(doc.m_Drawing.GetContour(0)->groupIds, std::vector<int>{0});
            EXPECT_TRUE(doc.m_Drawing.GetContour(0)->groups.empty());
        }
    }
    {
        // Group 999: named by its place in the drawing.
        StreamSpec s;
        s.groupVersion = 999;
        s.groups = 3;
        CPlumoDoc doc;
        ASSERT_EQ(Load(doc, BuildStream(s)), "");
        const auto& groups = doc.m_Drawing.m_Groups;
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_EQ(groups[0]->name, "Group #1");
        EXPECT_EQ(groups[2]->name, "Group #3");
        EXPECT_EQ(groups[0]->links.size(), 1u);
        EXPECT_EQ(groups[0]->photo, nullptr);
        EXPECT_TRUE(groups[0]->solidChanged);
    }
    {
        // Contour 999 without memberships; elements 778 and 777.
        for (int elementVersion : {777, 778}) {
            StreamSpec s;
            s.contourVersion = 999;
            s.elementVersion = elementVersion;
            CPlumoDoc doc;
            ASSERT_EQ(Load(doc, BuildStream(s)), "") << elementVersion;
            const VCadContour* c = doc.m_Drawing.GetContour(0);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->groupIds.empty());
            // The group itself is read, but a contour that names no group leaves its contour list
            // empty.
            EXPECT_EQ(doc.m_Drawing.m_Groups[0]->contours.size(), 0u);
            const VCadObject* e = c->GetObject(0);
            ASSERT_NE(e, nullptr);
            // Nodes and boxes are made again; the extra values are dropped.
            EXPECT_EQ(e->nodes.size(), 5u) << elementVersion;
            EXPECT_TRUE(e->extraInts.empty());
            EXPECT_EQ(c->selection, 0);
        }
    }
}

TEST(ZarnStreamVersions, GroupNumbersOutOfRangeStayOnlyAsRawNumbers)
{
    StreamSpec s;
    s.groups = 2;
    // With two groups only 0 and 1 can be resolved. 5, -1 and -7 get no pointer but stay in
    // groupIds, and the pointers keep the stored order, 1 before 0.
    s.memberships = {1, 5, -1, -7, 0};
    CPlumoDoc doc;
    ASSERT_EQ(Load(doc, BuildStream(s)), "");
    const CDrawing& d = doc.m_Drawing;
    const VCadContour* c = d.GetContour(0);
    EXPECT_EQ(c->groupIds, (std::vector<int>{1, 5, -1, -7, 0}));
    EXPECT_EQ(c->groups, (std::vector<VCadGroup*>{d.m_Groups[1], d.m_Groups[0]}));
    // Membership is linked both ways, so the group must list the contour as well.
    EXPECT_EQ(d.m_Groups[1]->contours.size(), 1u);
}

TEST(ZarnStreamVersions, ABrokenArcBecomesAFullCircleAtAFixedPlace)
{
    StreamSpec s;
    s.kind = 6;
    // The first point lies (3, 4) away from the replacement centre (-100, -100), which gives the
    // radius of 5 checked below. The middle point is moved to that centre too.
    s.points = {GLPoint(-97, -96), GLPoint(0, 0), GLPoint(5, 5)};
    s.arcCentre = GLPoint(std::numeric_limits<double>::quiet_NaN(), 0);
    CPlumoDoc doc;
    ASSERT_EQ(Load(doc, BuildStream(s)), "");
    const VCadObject* e = doc.m_Drawing.GetContour(0)->GetObject(0);
    EXPECT_EQ(e->kind, 6);
    EXPECT_DOUBLE_EQ(e->arc.sweep, kTwoPi);
    EXPECT_EQ(e->arc.centre.x, -100.0);
    EXPECT_EQ(e->arc.centre.y, -100.0);
    EXPECT_EQ(e->GetPoint(1).x, -100.0);
    EXPECT_DOUBLE_EQ(e->arc.radius, 5.0);
}

TEST(ZarnStreamVersions, NoLayersLeaveTheDrawingWithoutLayers)
{
    StreamSpec s;
    s.layers = 0;
    CPlumoDoc doc;
    ASSERT_EQ(Load(doc, BuildStream(s)), "");
    EXPECT_TRUE(doc.m_Drawing.m_Layers.empty());
}

// Every refused stream names its reason and leaves the open document whole.
TEST(ZarnStreamRefusals, DamagedStreamsAreRefusedWithTheirMessage)
{
    const CString damaged = CPlumoDoc::kDamaged;
    // Applies one change to a default spec, so a case differs from the default stream only in what
    // its name says.
    auto spec = [](auto change) {
        StreamSpec s;
        change(s);
        return BuildStream(s);
    };
    std::vector<std::pair<std::string, std::vector<BYTE>>> cases;
    {
        zarn_test::Bytes b;
        // This stream and the next end right after the number, so the expected messages show that
        // signature and version are judged before anything later is read.
        b.Str("Zorn").Dbl(1.01);
        cases.push_back({"signature", b.b});
        zarn_test::Bytes v;
        v.Str("Zarn").Dbl(1.0);
        cases.push_back({"version", v.b});
        cases.push_back({"empty", {}});
    }
    // Each name picks the stored count to be made impossibly large; the reader must turn it down
    // with a message.
    for (const char* count :
         {"groups", "links", "indices", "vertices", "layers", "contours", "memberships", "elements",
          "nodes", "boxes", "points", "ids", "extras"})
        cases.push_back(
            {std::string("huge ") + count, spec([&](StreamSpec& s) { s.huge = count; })});
    // 65536 * 65536 * 4 is 2^34, which wraps to 0 in 32 bits and would look like an empty photo.
    // 46341 * 46341 is 2147488281, just above the largest int, 2147483647. 1000 * 1000 * 3 fits an
    // int, but the stream does not hold that many bytes.
    const struct {
        const char* what;
        int w, h, bpp;
    } photos[] = {{"photo product overflow", 65536, 65536, 4},
                  {"photo int overflow", 46341, 46341, 1},
                  {"photo width 0", 0, 2, 1},
                  {"photo negative height", 2, -2, 1},
                  {"photo larger than the stream", 1000, 1000, 3}};
    for (const auto& p : photos)
        cases.push_back({p.what, spec([&](StreamSpec& s) {
                             s.photo = true;
                             s.photoWidth = p.w;
                             s.photoHeight = p.h;
                             s.photoBytes = p.bpp;
                         })});
    cases.push_back({"layer class", spec([](StreamSpec& s) { s.layerClass = "CGroup"; })});
    cases.push_back({"layer schema", spec([](StreamSpec& s) { s.layerSchema = 2; })});
    // A solid index must be at least 0 and below the vertex count; this case and the next break
    // one end of that range each.
    cases.push_back({"solid index past the vertices", spec([](StreamSpec& s) {
                         s.solidIndices = {0, 1, 3};
                     })});
    cases.push_back({"negative solid index", spec([](StreamSpec& s) { s.solidIndices = {-1}; })});
    const double inf = std::numeric_limits<double>::infinity();
    cases.push_back({"infinite point", spec([&](StreamSpec& s) {
                         s.points = {GLPoint(0, 0), GLPoint(inf, 0)};
                     })});
    // 7.0 radians is more than a full turn of about 6.283.
    cases.push_back({"sweep past a full turn", spec([](StreamSpec& s) {
                         s.kind = 6;
                         s.points = {GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1)};
                         s.sweep = 7.0;
                     })});
    // NaN compares false with every limit, so a plain range test for a sweep that is too large
    // would let it through.
    cases.push_back({"NaN sweep", spec([](StreamSpec& s) {
                         s.kind = 4;
                         s.points = {GLPoint(1, 0), GLPoint(0, 0), GLPoint(1, 0)};
                         s.sweep = std::nan("");
                     })});
    // Here and in the Bezier case the coordinates are finite, so only the number of points for the
    // kind can cause the refusal.
    cases.push_back({"line of one point", spec([](StreamSpec& s) { s.points = {GLPoint(1, 1)}; })});
    cases.push_back({"Bezier of five points", spec([](StreamSpec& s) {
                         s.kind = 3;
                         s.points.assign(5, GLPoint(1, 1));
                     })});

    CPlumoDoc doc;
    StreamSpec good;
    good.groups = 2;
    ASSERT_EQ(Load(doc, BuildStream(good)), "");
    // The bytes of a successfully loaded document are the reference that later refusals are
    // compared with.
    const std::vector<BYTE> before = doc.StreamBytes();
    for (const auto& [what, bytes] : cases) {
        // An empty stream counts as the wrong type, since there is no signature to read.
        const CString want = what == "signature" || what == "empty" ? CPlumoDoc::kWrongType
                             : what == "version"                    ? CPlumoDoc::kOldFormat
                                                                    : CPlumoDoc::kDamaged;
        EXPECT_EQ(Load(doc, bytes), want) << what;
        // The same through the document's own stream call.
        platform::ScriptedPrompts prompts;
        // Load used up an archive of its own, so this second route needs a fresh one from the
        // first byte.
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // Serialize has no result to return and reports failure by throwing. The flag is needed
        // because a call that quietly succeeded would otherwise skip the catch block and pass.
        bool raised = false;
        try {
            doc.Serialize(ar);
        } catch (CArchiveException* e) {
            raised = true;
            // The exception is caught by pointer, so the handler has to release it.
            e->Delete();
        }
        EXPECT_TRUE(raised) << what;
        EXPECT_EQ(prompts.LastText(), want) << what;
        EXPECT_EQ(doc.StreamBytes(), before) << what;
    }

    // The same bytes as a file to open, as the snapshot Undo goes back to and
    // as the recovery file: each keeps the drawing, its title and its undo chain.
    platform::testing::TempDir dir;
    const CString path = dir.File("refused.zarn");
    // Gives the document the title "kept", so a refused open that renamed it would show.
    doc.SetPathName(dir.File("kept.zarn"), FALSE);
    doc.SaveUndoState();
    // The state on screen as snapshot 1, so Undo goes straight to snapshot 0.
    const std::string kept(before.begin(), before.end());
    ASSERT_TRUE(platform::WriteWholeFileAtomic(doc.UndoFilePath(1), kept));
    ASSERT_EQ(doc.m_UndoCounter, 1);
    // The same document goes through all the cases, and the three files are rewritten in each
    // round, so every route meets the same bad bytes.
    for (const auto& [what, bytes] : cases) {
        const std::string text(bytes.begin(), bytes.end());
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path, text));
        ASSERT_TRUE(platform::WriteWholeFileAtomic(doc.UndoFilePath(0), text));
        ASSERT_TRUE(platform::WriteWholeFileAtomic(CPlumoDoc::RecoveryFilePath(), text));
        platform::ScriptedPrompts prompts;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << what;
        doc.OnUndo();
        EXPECT_FALSE(doc.RestoreRecoveryFile()) << what;
        // Three refused loads give two messages, so at least one of them is refused without a
        // prompt.
        EXPECT_EQ(prompts.Messages().size(), 2u) << what;
        EXPECT_EQ(doc.GetTitle(), "kept") << what;
        // The undo aimed at snapshot 0, but after the failure the counter must still be 1 and
        // snapshot 1 must still be on disk unchanged.
        EXPECT_EQ(doc.m_UndoCounter, 1) << what;
        std::string now;
        EXPECT_TRUE(platform::ReadWholeFile(doc.UndoFilePath(1), now)) << what;
        EXPECT_EQ(now, kept) << what;
        EXPECT_EQ(doc.StreamBytes(), before) << what;
    }
}

TEST(ZarnStreamRefusals, AStreamCutAnywhereIsRefused)
{
    CPlumoDoc source;
    StreamSpec s;
    s.groups = 2;
    // Groups, a photo and a second layer are included so that cuts also fall inside those records.
    s.photo = true;
    s.photoBytes = 1;
    s.layers = 2;
    const std::vector<BYTE> full = BuildStream(s);
    ASSERT_EQ(Load(source, full), "");
    CPlumoDoc doc;
    // This document never loaded the source, so anything taken over from a partial stream would
    // change its bytes.
    const std::vector<BYTE> before = doc.StreamBytes();
    // Inside the signature it is no Zarn stream; from there on it is damaged.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        const std::vector<BYTE> part(full.begin(), full.begin() + static_cast<long>(cut));
        // The signature fills the first 12 bytes. Cuts 0 to 11 break it; a cut at 12 leaves it
        // whole but without a version number, which counts as damaged, not as an old format.
        const CString want = cut < 12 ? CPlumoDoc::kWrongType : CPlumoDoc::kDamaged;
        // ASSERT stops at the first wrong cut instead of repeating the failure for each later
        // length.
        ASSERT_EQ(Load(doc, part), want) << cut;
    }
    EXPECT_EQ(doc.StreamBytes(), before);
}

}  // namespace
