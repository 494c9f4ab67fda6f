// The polygon commands give the very contours they gave before their nesting
// search and containment tests were made fast: over a table of drawings every
// result is hashed (order, element kinds, point bits) and compared with the
// hash the straightforward pairwise search gave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

using zarn_test::g_arcsinOffsets;
using zarn_test::kPi;

// A running 64-bit hash in the FNV-1a manner: xor a byte in, then multiply. The result depends on
// the order of the bytes as well as their values, so two contours changing places give another
// hash. The expected tables below rest on this start value and multiplier; changing either means
// recording them all again.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n)
    {
        // Reading through unsigned char keeps bytes of 128 and up from being sign-extended into
        // the upper bits, and the unsigned product simply wraps. No length goes in, so a caller
        // that needs a boundary between runs of data must hash a count itself.
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Bools, enums and ints are widened first, so a value adds the same bytes whatever type the
    // caller held it in; true and 1 hash alike.
    void Int(long long v) { Bytes(&v, sizeof v); }
    // Takes the bits with no tolerance: a difference in the last place changes the hash, and so
    // does 0.0 against -0.0, although the two compare equal.
    void Real(double v) { Bytes(&v, sizeof v); }
};

// Fills the fixture's document with a drawing, runs an operation on it and hashes what is left.
// The document is set up once per test, so the loops inside a test share it and have to empty it
// between runs.
class PolygonResults : public zarn_test::PolygonDocument {
protected:
    // A half disc: an arc closed by its diameter.
    VCadContour* HalfDisc(double x, double y, double r, bool ccw)
    {
        auto* arc = new VCadObject;
        // The ends lie opposite each other, so a half turn joins them either way and ccw alone
        // picks the half: with ccw the arc passes through (x, y + r), without it through (x, y -
        // r).
        arc->SetArc(GLPoint(x + r, y), GLPoint(x, y), GLPoint(x - r, y), kPi, ccw);
        auto* line = new VCadObject;
        // Starts where the arc ends and ends where it starts, which is what closes the contour.
        line->SetLine(GLPoint(x - r, y), GLPoint(x + r, y));
        auto* c = new VCadContour;
        c->AddObject(arc, false, false);
        c->AddObject(line, false, false);
        return File(c);
    }
    // A closed blob of two cubic runs.
    VCadContour* Blob(double x, double y, double s)
    {
        auto* e = new VCadObject;
        // Seven points make two cubics sharing the fourth, and the last repeats the first to close
        // the outline. Blob(4, 2, 5) runs from (4, 2) to (14, 12) and back, with handles at (9,
        // -3), (14, 7), (9, 17) and (-1, 7).
        e->SetBezier({GLPoint(x, y), GLPoint(x + s, y - s), GLPoint(x + 2 * s, y + s),
                      GLPoint(x + 2 * s, y + 2 * s), GLPoint(x + s, y + 3 * s),
                      GLPoint(x - s, y + s), GLPoint(x, y)});
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        return File(c);
    }
    // A closed outline of n short lines whose radius swings seven times a turn between r - wobble
    // and r + wobble, so Ring(0, 0, 20, 300, 0.4) stays between 19.6 and 20.4.
    VCadContour* Ring(double x, double y, double r, int n, double wobble)
    {
        auto* c = new VCadContour;
        GLPoint prev;
        for (int i = 0; i <= n; ++i) {
            // The remainder brings the last step back to angle 0 exactly. Using i / n there would
            // give sin(2 * pi), which is not quite zero in doubles, and the ring would miss its
            // own start by a rounding error.
            const double a = 2 * kPi * (i % n) / n;
            const double rr = r + wobble * std::sin(7 * a);
            const GLPoint p(x + rr * std::cos(a), y + rr * std::sin(a));
            // The first pass has no previous point and just records one; the n passes after it add
            // a line apiece.
            if (i > 0) {
                auto* e = new VCadObject;
                e->SetLine(prev, p);
                c->AddObject(e, false, false);
            }
            prev = p;
        }
        return File(c);
    }

    // Adds to whatever the document already holds, so the caller clears first. The number is also
    // the row in the expected table, and the order of the calls within a case sets the contour
    // order that gets hashed.
    void Drawing(int which)
    {
        switch (which) {
            case 0:  // overlapping circles
                // Centres 8 apart with radius 5 overlap their neighbours in a row or column by 2,
                // while diagonal neighbours, about 11.3 apart, do not touch.
                for (int i = 0; i < 36; ++i) Circle(8.0 * (i % 6), 8.0 * (i / 6), 5.0);
                break;
            case 1:  // a plate less holes, one hole across the edge
                Rect(0, 0, 100, 60);
                for (int i = 0; i < 30; ++i) Circle(8 + 14.0 * (i % 6), 8 + 11.0 * (i / 6), 3.0);
                // Reaches from x = 94 to 106, so it straddles the plate's right edge at 100
                // instead of lying inside like the other holes.
                Circle(100, 30, 6);
                break;
            case 2:  // touching squares and squares nested four deep
                for (int i = 0; i < 9; ++i) Square(10.0 * (i % 3), 10.0 * (i / 3), 10);
                // Sides of 40, 30, 20 and 10, each 5 inside the one before; the second and fourth
                // turn clockwise, so nesting is tried with both directions.
                for (int k = 0; k < 4; ++k) Square(50 + 5 * k, 5 * k, 40 - 10 * k, k % 2 == 1);
                break;
            case 3:  // arcs and Beziers over a square
                Square(0, 0, 20);
                // The first half disc spans y from 15 to 23 and crosses the top edge; the next one
                // bulges downwards and crosses both the right and the bottom edge. The second blob
                // lies clear of the square.
                HalfDisc(10, 15, 8, true);
                HalfDisc(18, 4, 6, false);
                Blob(4, 2, 5);
                Blob(30, 30, 2);
                break;
            case 4:  // two rings, each an outline with a hole
                Ring(0, 0, 20, 300, 0.4);
                Ring(0, 0, 15, 280, 0.3);
                Ring(12, 3, 20, 310, 0.5);
                Ring(12, 3, 14, 290, 0.2);
                break;
            case 5:  // an open chain among closed outlines
                Square(0, 0, 10);
                // The ends differ, so this stays open. It enters the square through the left side,
                // peaks above the top at (5, 12) and comes down through the right side.
                File(zarn_test::Polygon({{-5, 5}, {5, 12}, {15, 5}}));
                Circle(5, 5, 3);
                Square(20, 0, 5);
                break;
        }
    }

    // Each contour of the drawing in order: kind and points of every element.
    void Contours(Hash& h) const
    {
        // Counts go in ahead of the items they count, so one contour of two elements cannot hash
        // like two contours of one.
        h.Int(d.GetContourCount());
        for (int i = 0; i < d.GetContourCount(); ++i) {
            const VCadContour* c = d.GetContour(i);
            h.Int(c->GetCount());
            h.Int(c->IsClosed());
            for (int k = 0; k < c->GetCount(); ++k) {
                const VCadObject* e = c->GetObject(k);
                h.Int(e->kind);
                h.Int(e->GetPointCount());
                for (int p = 0; p < e->GetPointCount(); ++p) {
                    h.Real(e->GetPoint(p).x);
                    h.Real(e->GetPoint(p).y);
                }
            }
        }
    }

    // The operation may add findings of its own to the hash before the resulting contours go in.
    // Clearing first keeps leftovers out of the drawing; clearing last leaves the document empty
    // for the next run.
    std::uint64_t Run(int drawing, const std::function<void(Hash&)>& op)
    {
        Clear();
        Drawing(drawing);
        Hash h;
        op(h);
        Contours(h);
        Clear();
        return h.h;
    }
};

TEST_F(PolygonResults, CommandsGiveTheSameContours)
{
    // Hashes the hole mark and container found on each contour once the bridge has converted the
    // selection. No offsets are fitted here, and its column is the same in both halves of the
    // expected table.
    auto nesting = [this](Hash& h) {
        std::vector<VCadContour*> all = Since(0);
        CClipBridge bridge;
        bridge.SelectionToPaths({all.begin(), all.end()});
        for (VCadContour* c : all) {
            h.Int(c->holeMark);
            // An address differs from run to run, so the container is hashed as its position in
            // the drawing, or -1 when it has none in the list.
            int container = -1;
            for (size_t j = 0; j < all.size(); ++j)
                if (all[j] == c->container) container = static_cast<int>(j);
            h.Int(container);
        }
        for (const ClipperLib::Path& p : bridge.paths) h.Int(static_cast<long long>(p.size()));
    };
    struct Op {
        const char* name;
        std::function<void(Hash&)> run;
    };
    // The position here is the last index into the expected table, so a new operation goes at the
    // end with a new column. The commands work on the selection, which is the whole drawing
    // because File() selects what it adds.
    const std::vector<Op> ops = {
        {"nesting", nesting},
        {"weld", [this](Hash&) { m_doc.OnWeld(); }},
        {"subtract", [this](Hash&) { m_doc.OnSubtract(); }},
        {"intersect", [this](Hash&) { m_doc.OnIntersect(); }},
        {"offset", [this](Hash&) { CClipBridge().Offset(Since(0), 0.7, 1, 0, 0); }},
        {"inset", [this](Hash&) { CClipBridge().Offset(Since(0), 0.4, 0, 1, 0); }},
    };
    // Hashes of drawing x operation, fitted results first, then lines.
    const std::uint64_t expected[2][6][6] = {
        {
            {16600191870096214889ull, 1971317998960215132ull, 11586657412790663786ull,
             1295640513420586423ull, 10635506372241273043ull, 3807972300911392002ull},
            {13406195590271412135ull, 6414031007553013093ull, 15803751692310247131ull,
             2744834942944651065ull, 8697403934481560091ull, 4135574437663733371ull},
            {3067073030024912507ull, 4150791168065072227ull, 791660489466354279ull,
             9337648876703725803ull, 16234610480251826115ull, 16063841924426152229ull},
            {5694162685039545264ull, 17589395473010011399ull, 2954390164771398477ull,
             17197126517507767504ull, 15827444049713246642ull, 6067393542687152068ull},
            {5466297510191362341ull, 8805203350901301099ull, 8461065679410679197ull,
             17508497755488594893ull, 5883792137649931236ull, 4095522655374092554ull},
            {15888465220880768248ull, 13529509387688564056ull, 12903391162818392394ull,
             8319654750737350504ull, 8167262483636500946ull, 6577247918948523468ull},
        },
        {
            {16600191870096214889ull, 8551022455869691968ull, 2914366726041687064ull,
             1295640513420586423ull, 8133879213414152411ull, 4661226458092021141ull},
            {13406195590271412135ull, 14363196898608013098ull, 8076078147238604195ull,
             7561738378045985457ull, 2873736321026028154ull, 1136586385165295803ull},
            {3067073030024912507ull, 4150791168065072227ull, 791660489466354279ull,
             9337648876703725803ull, 12047266208813860165ull, 16063841924426152229ull},
            {5694162685039545264ull, 5498660000996671232ull, 12483171073863208053ull,
             17197126517507767504ull, 13558838202732060393ull, 7597803800113256063ull},
            {5466297510191362341ull, 5538950554276769412ull, 1390921979486928380ull,
             8381827294733447326ull, 13974538139629591770ull, 1836003222886014737ull},
            {15888465220880768248ull, 1369272601222308568ull, 8922770625217265466ull,
             8319654750737350504ull, 5449655606481057500ull, 4557188259698364908ull},
        },
    };
    for (int arcs = 0; arcs < 2; ++arcs) {
        // The service installed in SetUp reads this flag when it is called, so flipping it here is
        // enough to switch modes. Drawing 2, made of lines alone, differs between the modes in the
        // offset column only.
        g_arcsinOffsets = arcs == 0;
        for (int dr = 0; dr < 6; ++dr) {
            for (size_t o = 0; o < ops.size(); ++o) {
                const std::uint64_t got = Run(dr, ops[o].run);
                // EXPECT rather than ASSERT lets all 72 combinations run, so one failure shows
                // which drawings, operations and modes have changed together.
                EXPECT_EQ(got, expected[arcs][dr][o])
                    << "drawing " << dr << " " << ops[o].name << (arcs ? " lines" : " fitted");
            }
        }
    }
}

TEST_F(PolygonResults, OffsetsKeepEveryElementBoxAndSweep)
{
    // Points and kinds, and beyond them the boxes the results are filed
    // under, the snap nodes, each arc's turn and the contour's box and
    // closing, over a wavy
    // ring whose offset fits arcs, Beziers and lines, a ring with its hole,
    // an open path alone under every end, and mitred and square insets.
    auto elements = [this](Hash& h) {
        h.Int(d.GetContourCount());
        for (int i = 0; i < d.GetContourCount(); ++i) {
            const VCadContour* c = d.GetContour(i);
            h.Int(c->IsClosed());
            h.Int(c->selection);
            for (double v : {c->box.min.x, c->box.min.y, c->box.max.x, c->box.max.y}) h.Real(v);
            for (int k = 0; k < c->GetCount(); ++k) {
                const VCadObject* e = c->GetObject(k);
                h.Int(e->kind);
                for (double v : {e->box.min.x, e->box.min.y, e->box.max.x, e->box.max.y}) h.Real(v);
                // The arc fields go in for arcs and circles alone; other kinds add their box and
                // nodes, without arc values.
                if (e->kind == VCadObject::arcKind || e->kind == VCadObject::circle) {
                    h.Int(e->arc.ccw);
                    h.Real(e->arc.sweep);
                    h.Real(e->arc.radius);
                }
                h.Int(static_cast<long long>(e->nodes.size()));
                for (const RefNode& n : e->nodes) {
                    h.Int(n.type);
                    h.Real(n.point.x);
                    h.Real(n.point.y);
                }
            }
        }
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        double distance;
        // Passed to Offset unchanged. As the case names tell, ends of 0 treats an open path as
        // closed, 1 is butt, 2 square and 3 round.
        int outward, corners, ends;
    };
    const auto open = [this] { File(zarn_test::Polygon({{0, 0}, {10, 3}, {20, 0}, {25, 8}})); };
    const auto withHole = [this] {
        Ring(0, 0, 20, 300, 0.4);
        Ring(0, 0, 15, 280, 0.3);
    };
    // The order matches the columns of the expected table below.
    const std::vector<Case> cases = {
        {"wavy ring", [this] { Ring(0, 0, 30, 600, 0.6); }, 1.5, 1, 0, 0},
        {"ring and hole", withHole, 0.7, 1, 0, 0},
        {"hole inset", withHole, 0.7, 0, 1, 0},
        {"square inset",
         [this] {
             // The circle reaches from 6 to 14, well clear of the square's sides, so an inset of 1
             // cannot make the two meet.
             Square(0, 0, 20);
             Circle(10, 10, 4);
         },
         1.0, 0, 2, 0},
        {"open closed", open, 0.5, 1, 0, 0},
        {"open butt", open, 0.5, 0, 0, 1},
        {"open square", open, 0.5, 1, 1, 2},
        {"open round", open, 0.5, 1, 0, 3},
    };
    // Hashes per case, fitted results first, then lines.
    const std::uint64_t expected[2][8] = {
        {16682903080732537519ull, 1124354159213847008ull, 12088986619580071042ull,
         12034697893026992310ull, 17410599003442013519ull, 610764088510609804ull,
         4574723357919279516ull, 11256632400753309690ull},
        {7868846953715937420ull, 4604280716424743133ull, 6955991891837270032ull,
         6222314082992844712ull, 18050079967284869857ull, 3017027877153032804ull,
         6967378233267851900ull, 14414153141407967034ull},
    };
    for (int arcs = 0; arcs < 2; ++arcs) {
        g_arcsinOffsets = arcs == 0;
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            Clear();
            c.draw();
            // Taken before the offset, so that the difference hashed below is the change in
            // contour count the offset made, beside the value it returned.
            const int given = d.GetContourCount();
            Hash h;
            h.Int(CClipBridge().Offset(Since(0), c.distance, c.outward, c.corners, c.ends));
            h.Int(d.GetContourCount() - given);
            Contours(h);
            elements(h);
            Clear();
            EXPECT_EQ(h.h, expected[arcs][k]) << c.name << (arcs ? " lines" : " fitted");
        }
    }
}

TEST_F(PolygonResults, BulkCommandsLeaveTheSameDocumentAndIndexes)
{
    // Commands over enough contours or elements to run in bulk, with an
    // unselected contour before and after the selection: the saved drawing,
    // every element's box, the contour index and the order the element index
    // answers in are hashed.
    const auto aside = [this](VCadContour* c) { c->selection = 0; };
    struct Case {
        const char* name;
        std::function<void()> draw;
        // A command without arguments, called on the fixture's document; what it works on comes
        // from the selection that draw leaves.
        void (CPlumoDoc::*command)();
    };
    const std::vector<Case> cases = {
        {"weld",
         [&] {
             aside(Square(-40, -40, 10));
             // A grid of 8 by 5 overlapping circles, with the two unselected contours well away
             // from it on either side.
             for (int i = 0; i < 40; ++i) Circle(8.0 * (i % 8), 8.0 * (i / 8), 5.0);
             aside(Circle(200, 0, 4));
         },
         &CPlumoDoc::OnWeld},
        {"subtract",
         [&] {
             aside(Circle(-30, 0, 5));
             Rect(0, 0, 100, 60);
             for (int i = 0; i < 14; ++i) Circle(8 + 14.0 * (i % 7), 12 + 30.0 * (i / 7), 3.0);
             HalfDisc(50, 30, 6, true);
             aside(Square(150, 0, 10));
         },
         &CPlumoDoc::OnSubtract},
        {"intersect",
         [&] {
             aside(Square(-90, -90, 10));
             // Four contours but 4300 lines in all, so here the bulk comes from elements and not
             // from the number of contours.
             Ring(0, 0, 20, 1100, 0.4);
             Ring(0, 0, 15, 1000, 0.3);
             Ring(12, 3, 20, 1150, 0.5);
             Ring(12, 3, 14, 1050, 0.2);
             aside(Blob(90, 90, 3));
         },
         &CPlumoDoc::OnIntersect},
        {"weld of many",  // enough result points for the indexes to be filed on threads
         [&] {
             aside(Square(-40, -40, 10));
             for (int i = 0; i < 400; ++i) Circle(8.0 * (i % 20), 8.0 * (i / 20), 5.0);
             aside(Circle(400, 0, 4));
         },
         &CPlumoDoc::OnWeld},
    };
    // Fitted results first, then lines.
    const std::uint64_t expected[2][4] = {
        {3590303178256911662ull, 3139665865322175940ull, 15662912699535716367ull,
         4457014484270199493ull},
        {8547166647727284038ull, 17707980355034215810ull, 3107443146040568803ull,
         6039809983133673981ull},
    };
    for (int arcs = 0; arcs < 2; ++arcs) {
        g_arcsinOffsets = arcs == 0;
        for (size_t k = 0; k < cases.size(); ++k) {
            Clear();
            cases[k].draw();
            (m_doc.*cases[k].command)();
            Hash h;
            CMemFile f;
            {
                // The inner scope closes and destroys the archive before the file's bytes are
                // detached; the file is declared outside because it has to outlive the archive.
                CArchive ar(&f, CArchive::store);
                d.Serialize(ar);
                ar.Close();
            }
            const std::vector<BYTE> saved = f.Detach();
            h.Bytes(saved.data(), saved.size());
            for (int i = 0; i < d.GetContourCount(); ++i) {
                const VCadContour* c = d.GetContour(i);
                for (const IndexEntry& e : c->indexEntries) {
                    h.Int(e.kind);
                    h.Real(e.point.x);
                    h.Real(e.point.y);
                }
                for (int j = 0; j < c->GetCount(); ++j) {
                    const VCadObject* e = c->GetObject(j);
                    for (double v : {e->box.min.x, e->box.min.y, e->box.max.x, e->box.max.y})
                        h.Real(v);
                    h.Int(static_cast<long long>(e->nodes.size()));
                    // Only the number of ids is hashed, so the indexes may number their entries
                    // differently without failing the test.
                    h.Int(static_cast<long long>(e->dbIds.size()));
                }
            }
            // Wide enough for all the cases, whose drawings lie between -90 and 404, so the query
            // covers the whole document.
            const double lower[2] = {-1000, -1000}, upper[2] = {1000, 1000};
            for (const ElementHit& hit : d.m_Intersector.QueryBox(aabb::AABB(lower, upper))) {
                // Hits are hashed in the order they come back, as contour index, position in the
                // contour and the hit's second value. Indexes stand in for pointers, whose values
                // change between runs, and -1 marks an element without an owner.
                h.Int(hit.first->owner ? hit.first->owner->index : -1);
                h.Int(hit.first->owner ? d.FindObjectIndex(hit.first->owner, hit.first) : -1);
                h.Int(hit.second);
            }
            EXPECT_EQ(h.h, expected[arcs][k]) << cases[k].name << (arcs ? " lines" : " fitted");
            Clear();
        }
    }
}

}  // namespace
