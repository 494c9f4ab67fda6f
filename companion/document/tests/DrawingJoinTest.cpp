/*
 * Checks how a drawing links elements into contours: lines that join an open contour at a free
 * end, contours that merge across a small gap, and cases that have to stay apart. The fixture
 * makes its document the current one and gives each test a temporary folder, where a merge that
 * leaves a break writes its listing. Tests add lines through AddObject, whose second argument
 * turns joining on, or build contours without it and call JoinContours or MergeContours
 * themselves. The checks rely on contour numbers, which follow the order of adding, and on the
 * tolerance that g_bPlumoMetric selects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Paths.h"

namespace {

VCadObject* NewLine(double x0, double y0, double x1, double y1)
{
    auto* e = new VCadObject;
    e->SetLine(GLPoint(x0, y0), GLPoint(x1, y1));
    return e;
}

class ZarnJoin : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zarnjoinXXXXXX";
        m_folder = mkdtemp(pattern);
        m_savedFolder = g_PlumoWorkFolder;
        // The Zarn folder is named but not created, so the code that writes the listing has to
        // make it, and one test can put a plain file in its place.
        g_PlumoWorkFolder = platform::JoinPath(m_folder.c_str(), "Zarn");
    }
    void TearDown() override
    {
        // Several tests switch to inches, and the flag is global, so it would otherwise carry over
        // into the next test. The document pointer is cleared below because m_doc is destroyed
        // after this.
        g_bPlumoMetric = true;
        d.DeleteAll();
        g_pPlumoDoc = nullptr;
        g_PlumoWorkFolder = m_savedFolder;
        std::system(("rm -rf " + m_folder).c_str());
    }
    void Add(double x0, double y0, double x1, double y1)
    {
        d.AddObject(NewLine(x0, y0, x1, y1), true, false);
    }
    std::string Dump() const
    {
        // Read as binary so that the \r\n pairs are compared as written. A file that does not
        // exist gives an empty string.
        std::ifstream in(std::string(platform::JoinPath(g_PlumoWorkFolder, "DumpCheck.txt")),
                         std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CPlumoDoc m_doc;
    // Refers into m_doc, which therefore has to be declared, and so constructed, before it.
    CDrawing& d = m_doc.m_Drawing;
    std::string m_folder;
    CString m_savedFolder;
};

TEST_F(ZarnJoin, ElementsJoinOpenContoursAtTheirFreeEnds)
{
    struct Case {
        const char* what;
        bool metric;
        double gap;
        int contours;
        GLPoint first;  // first point of contour 0 after the second line
    } cases[] = {
        {"end to end", true, 0.0, 1, GLPoint(0, 0)},
        {"just within 0.001", true, 0.0009, 1, GLPoint(0, 0)},
        {"beyond 0.001", true, 0.002, 2, GLPoint(0, 0)},
        {"inch within 0.0001", false, 0.00005, 1, GLPoint(0, 0)},
        {"inch beyond 0.0001", false, 0.0005, 2, GLPoint(0, 0)},
    };
    for (const Case& k : cases) {
        g_bPlumoMetric = k.metric;
        Add(0, 0, 10, 0);
        // The start is moved along x alone, so the gap is exactly the distance between the two
        // free ends. With 0.0009 the line still joins under the metric tolerance of 0.001, and
        // with 0.002 it opens a second contour.
        Add(10 + k.gap, 0, 10, 5);
        EXPECT_EQ(d.GetContourCount(), k.contours) << k.what;
        EXPECT_EQ(d.GetContour(0)->GetStartPoint(), k.first) << k.what;
        d.DeleteAll();
    }

    // Touching the start: in front, reversed when its first point touches.
    Add(10, 0, 20, 0);
    Add(0, 0, 10, 0);
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(d.GetContour(0)->GetFirstObject()->GetFirstPoint(), GLPoint(0, 0));
    Add(-5, 0, 0, 0);
    // The contour starts at (-5, 0) by now, and this line touches it with its first point. It is
    // turned round before it goes in front, which makes (-5, 5) the new start.
    Add(-5, 0, -5, 5);
    ASSERT_EQ(d.GetContourCount(), 1);
    VCadContour* c = d.GetContour(0);
    EXPECT_EQ(c->GetCount(), 4);
    EXPECT_EQ(c->GetStartPoint(), GLPoint(-5, 5)) << "reversed in front";
    // Its last point touching the end: reversed at the back.
    Add(25, 0, 20, 0);
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(c->GetCount(), 5);
    EXPECT_EQ(c->GetEndPoint(), GLPoint(25, 0));
    EXPECT_TRUE(c->CheckContinuity());
}

TEST_F(ZarnJoin, ThreeLinesCloseAndAClosedContourTakesNoMore)
{
    Add(0, 0, 10, 0);
    Add(10, 0, 10, 5);
    Add(10, 5, 0, 0);
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(d.GetContour(0)->GetCount(), 3);
    EXPECT_TRUE(d.GetContour(0)->IsClosed());
    // Starts exactly where the triangle begins and ends. A closed contour has no free end, so the
    // line gets a contour of its own.
    Add(0, 0, -3, 0);
    EXPECT_EQ(d.GetContourCount(), 2);
    EXPECT_EQ(d.GetContour(0)->GetCount(), 3);
}

TEST_F(ZarnJoin, CirclesStayAlone)
{
    Add(0, 0, 10, 0);
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(5, 0), 5);  // its point at angle 0 lies on the line's end
    // The third argument selects the new contour, which is why its selection and the drawing's
    // m_bHasSelection are checked below.
    d.AddObject(circle, true, true);
    ASSERT_EQ(d.GetContourCount(), 2);
    EXPECT_EQ(d.GetContour(1)->GetCount(), 1);
    EXPECT_EQ(d.GetContour(1)->selection, 1);
    EXPECT_TRUE(d.m_bHasSelection);
}

TEST_F(ZarnJoin, ContoursMergeAcrossSmallGaps)
{
    struct Case {
        const char* what;
        bool metric;
        double gap;
        bool merged;
    } cases[] = {
        {"0.005 metric", true, 0.005, true},
        {"0.02 metric", true, 0.02, false},
        {"0.005 inch", false, 0.005, false},
        {"0.0003 inch", false, 0.0003, true},
    };
    for (const Case& k : cases) {
        g_bPlumoMetric = k.metric;
        Add(10 + k.gap, 0, 20, 0);  // B
        VCadContour* b = d.GetContour(0);
        Add(0, 0, 5, 0);  // A
        // Gives the tool a point to lose: its count of 0 after a merge shows that the drawing
        // chain was ended.
        m_doc.m_pToolObject->AddPoint(GLPoint(1, 1));
        // The gaps are wider than an element may bridge, 0.001 metric or 0.0001 inch, so this line
        // goes to A alone. What closes the rest is the contour merge with its larger tolerance:
        // 0.005 is enough in metric but not in inches.
        Add(5, 0, 10, 0);  // joins A, then A touches B
        if (k.merged) {
            ASSERT_EQ(d.GetContourCount(), 1) << k.what;
            EXPECT_EQ(d.GetContour(0), b) << k.what << ": the older contour survives";
            EXPECT_EQ(b->GetCount(), 3) << k.what;
            EXPECT_EQ(b->GetStartPoint(), GLPoint(0, 0)) << k.what;
            EXPECT_TRUE(b->filed) << k.what;
            EXPECT_EQ(m_doc.m_pToolObject->GetPointCount(), 0) << k.what << ": the chain ends";
            // One entry, and it is B's: the absorbed contour must have left the index of ends, or
            // later joins would find a contour that is gone.
            const auto ends = d.m_ContourNode.FindNearEnds(GLPoint(0, 0), IndexEntry::start, 0.1);
            ASSERT_EQ(ends.size(), 1u) << k.what;
            EXPECT_EQ(ends[0].contour, b) << k.what;
        } else {
            EXPECT_EQ(d.GetContourCount(), 2) << k.what;
        }
        d.DeleteAll();
        m_doc.m_pToolObject->ResetPoints();
    }
}

TEST_F(ZarnJoin, ContoursKeptOutOfJoiningInEitherRole)
{
    enum Kind { duplicate, noJoin, grouped };
    for (Kind kind : {duplicate, noJoin, grouped}) {
        for (bool older : {true, false}) {
            // Both contours hold the same line here, so exchanging the roles would repeat the same
            // case.
            if (kind == duplicate && !older) continue;
            // Two contours whose ends meet, made without joining.
            d.AddObject(NewLine(0, 0, 10, 0), false, false);
            d.AddObject(kind == duplicate ? NewLine(0, 0, 10, 0) : NewLine(10, 0, 10, 5), false,
                        false);
            // The held contour carries the mark and the other is plain. Trying both ages shows
            // that the mark works for the contour that would take in the other as well as for the
            // one that would be taken in.
            VCadContour* held = d.GetContour(older ? 0 : 1);
            VCadContour* other = d.GetContour(older ? 1 : 0);
            VCadGroup* g = nullptr;
            if (kind == noJoin) held->noJoin = true;
            if (kind == grouped) {
                g = new VCadGroup;
                d.m_Groups.push_back(g);
                g->contours.push_back(held);
                held->groups.push_back(g);
            }
            // Both directions are tried, since the contour passed in is the one that looks for a
            // partner.
            EXPECT_FALSE(d.JoinContours(d.GetContour(1))) << kind << older;
            EXPECT_FALSE(d.JoinContours(d.GetContour(0))) << kind << older;
            EXPECT_EQ(d.GetContourCount(), 2) << kind << older;
            if (kind != duplicate) {
                // Nor is it extended by a new element at its free end.
                const GLPoint free = held == d.GetContour(0) ? GLPoint(0, 0) : GLPoint(10, 5);
                d.AddObject(NewLine(free.x, free.y, -7, -7), true, false);
                EXPECT_EQ(held->GetCount(), 1) << kind << older;
                EXPECT_EQ(other->GetCount(), 1) << kind << older;
            }
            d.DeleteAll();
        }
    }
}

TEST_F(ZarnJoin, MergeThatClosesTheTarget)
{
    d.AddObject(NewLine(0, 0, 10, 0), false, false);
    d.AddObject(NewLine(10, 0, 10, 10), true, false);  // B: (0, 0) .. (10, 10)
    // Joining is off, because this line touches B's end at (10, 10) and would otherwise be added
    // to B instead of starting A.
    d.AddObject(NewLine(10, 10, 0, 10), false, false);
    VCadContour* a = d.GetContour(1);
    a->AddObject(NewLine(0, 10, 0, 0), false, false);  // A: (10, 10) .. (0, 0)
    ASSERT_EQ(d.GetContourCount(), 2);
    ASSERT_TRUE(d.JoinContours(a));
    ASSERT_EQ(d.GetContourCount(), 1);
    VCadContour* b = d.GetContour(0);
    EXPECT_EQ(b->GetCount(), 4);
    EXPECT_TRUE(b->IsClosed());
    EXPECT_TRUE(b->CheckContinuity());
    // The merged contour is unbroken, so no listing may have been written.
    EXPECT_FALSE(platform::FileExists(platform::JoinPath(g_PlumoWorkFolder, "DumpCheck.txt")));
}

TEST_F(ZarnJoin, BrokenContourIsListedInTheWorkFolder)
{
    d.AddObject(NewLine(10, 0, 20, 0), false, false);
    d.AddObject(NewLine(0, 0, 4, 0), false, false);
    VCadContour* a = d.GetContour(1);
    // Leaves a break of 0.5 behind the line that ends at (4, 0). AppendObject puts it into the
    // contour in spite of the gap, which the merge then carries over.
    auto* gapped = NewLine(4.5, 0, 10, 0);
    a->AppendObject(gapped);
    a->Rebuild(true);
    d.MergeContours(a, d.GetContour(0));
    EXPECT_EQ(d.GetContourCount(), 1);
    // The merge goes ahead; the broken result is listed last, over the source's listing.
    EXPECT_EQ(Dump(),
              "Contour break list \r\n\r\n\r\n"
              "Object #0 : \r\n"
              "         Start X,Y = 4.50,0.00 \r\n"
              "         End X,Y = 10.00,0.00 \r\n"
              "Object #1 : \r\n"
              "         Start X,Y = 10.00,0.00 \r\n"
              "         End X,Y = 20.00,0.00 \r\n"
              "Object #2 : \r\n"
              "         Start X,Y = 0.00,0.00 \r\n"
              "         End X,Y = 4.00,0.00 \r\n");
}

}  // namespace

namespace {

TEST_F(ZarnJoin, UnwritableWorkFolderSkipsTheListingOnly)
{
    // The work folder's place is taken by a file: no folder, no listing.
    const CString blocker = g_PlumoWorkFolder;
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the merge tries to use the path.
    std::ofstream(std::string(blocker)) << "x";
    d.AddObject(NewLine(10, 0, 20, 0), false, false);
    d.AddObject(NewLine(0, 0, 4, 0), false, false);
    VCadContour* a = d.GetContour(1);
    a->AppendObject(NewLine(4.5, 0, 10, 0));
    a->Rebuild(true);
    d.MergeContours(a, d.GetContour(0));
    EXPECT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(d.GetContour(0)->GetCount(), 3);
    // Still no folder at that path, so the blocking file was not replaced to make room for the
    // listing.
    EXPECT_FALSE(platform::FolderExists(blocker));
}

TEST_F(ZarnJoin, SplittingAnElementAtANode)
{
    d.AddObject(NewLine(0, 0, 20, 0), false, false);  // splits keep 5 pixels from the ends
    VCadContour* c = d.GetContour(0);
    RefNode node(GLPoint(8, 0), nodeNearest);
    // The node's position alone is not enough: the element to be cut is taken from this pointer.
    node.element = c->GetObject(0);
    d.SplitObjectAt(node);
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetObject(0)->GetLastPoint(), GLPoint(8, 0));
    EXPECT_EQ(c->GetObject(1)->GetFirstPoint(), GLPoint(8, 0));
    EXPECT_EQ(d.m_Intersector.tree->GetLeafCount(), 2u) << "both halves filed";
    // (14, 0) lies well inside the second half, so the missing element is what keeps this call
    // from splitting anything.
    RefNode none(GLPoint(14, 0), nodeNearest);
    d.SplitObjectAt(none);
    EXPECT_EQ(c->GetCount(), 2);
}

}  // namespace
