// The selection box over a small drawing at 0.1 units a pixel: its size, the
// grips' drags and their release, the pivot, angle snapping, linked groups,
// photos, the keyboard nudges; then picking by click and rubber band, and the
// keys that end a tool and delete.
#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PhotoImage.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinMessages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Remembers what the view asks its window to show: the group for the property pane and the items
// of the radial menu, each with a count of calls. Nothing is really displayed.
class RecordingHost : public viewtest::ScriptedHost {
public:
    void ShowGroupProperties(VCadGroup* group) override
    {
        shownGroup = group;
        ++groupShows;
    }
    void OpenRadialMenu(const std::vector<zarn::RadialMenuItem>& items, CPoint) override
    {
        radialItems = items;
        ++radialOpens;
    }
    VCadGroup* shownGroup = nullptr;
    int groupShows = 0;
    std::vector<zarn::RadialMenuItem> radialItems;
    int radialOpens = 0;
};

// A document and a view without GL, set up so that a pixel is exactly 0.1 units. The tests turn
// pixel distances into drawing units by hand on that basis. Many replace doc within a loop to
// start each case with an empty drawing.
class SelectionBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFolder = g_PlumoWorkFolder;
        g_PlumoWorkFolder = home.File("Zarn");
        platform::CreateFolders(g_PlumoWorkFolder);
        platform::SettingsStore::SetCurrentKey("Radez");
        GetPlumoDialogs() = PlumoDialogs();
        g_bPlumoMetric = true;
        doc = std::make_unique<CPlumoDoc>();
        view = std::make_unique<CPlumoView>(&host);
        GLBounds b;
        b.min = GLPoint(0, 0, 0, 0);
        b.max = GLPoint(100, 50, 0, 0);
        // The larger side, 100, spans 1000 pixels, which gives the 0.1 units a pixel. The
        // assertions below stop the test if this ever changes, since the expected numbers depend
        // on it.
        doc->m_Drawing.SetProjectBox(b);
        host.Resize(1000, 1000);
        view->OnSize(-1, 0, 0);
        ASSERT_NEAR(view->unitsPerPixelX, 0.1, 1e-12);
        ASSERT_NEAR(view->unitsPerPixelY, 0.1, 1e-12);
        // Index 0 means no snapping, so points land where the test puts them. The rotation test
        // switches it on for some of its cases.
        view->gridSnapIndex = 0;
    }
    void TearDown() override
    {
        // The view goes before the document it shows. The work folder is a global shared with
        // other tests, so the saved value is put back.
        view.reset();
        doc.reset();
        GetPlumoDialogs() = PlumoDialogs();
        g_PlumoWorkFolder = m_savedFolder;
    }

    // Joins each pair of neighbouring points by a line element and files the contour in the
    // drawing. The returned pointer is for looking at the result; the test does not delete it.
    VCadContour* Polyline(std::initializer_list<GLPoint> pts)
    {
        auto* c = new VCadContour;
        const GLPoint* prev = nullptr;
        for (const GLPoint& p : pts) {
            if (prev) {
                auto* e = new VCadObject;
                e->SetLine(*prev, p);
                c->AddObject(e, false, false);
            }
            prev = &p;
        }
        doc->m_Drawing.AddContour(c, false);
        return c;
    }
    // Runs counterclockwise from (x0, y0) and repeats that point to close. Element 0 therefore
    // starts at the lower left corner, which the turning tests follow through Start(sq, 0).
    VCadContour* Square(double x0, double y0, double x1, double y1)
    {
        return Polyline(
            {GLPoint(x0, y0), GLPoint(x1, y0), GLPoint(x1, y1), GLPoint(x0, y1), GLPoint(x0, y0)});
    }
    // Enters the membership on both sides, group to contour and contour to group. The bounds are
    // worked out last, when the contours are in. A contour put into several groups lists them in
    // the order of these calls.
    VCadGroup* Group(const char* name, std::initializer_list<VCadContour*> contours)
    {
        auto* g = new VCadGroup;
        g->name = name;
        doc->m_Drawing.m_Groups.push_back(g);
        for (VCadContour* c : contours) {
            g->contours.push_back(c);
            c->groups.push_back(g);
        }
        g->UpdateBounds();
        return g;
    }
    static void Link(VCadGroup* from, VCadGroup* to, double ratio)
    {
        GroupLink l;
        // A link names its target by the checksum of the group's name, not by a pointer, so the
        // target must have its name before it is linked.
        l.nameCrc = CPlumoDoc::NameCrc(to->name);
        l.ratio = ratio;
        from->links.push_back(l);
    }
    static void Select(VCadContour* c) { c->selection = 1; }
    // Marks the group and also its contours, the same state that a pick of a grouped contour is
    // expected to leave.
    static void Select(VCadGroup* g)
    {
        g->selected = 1;
        for (VCadContour* c : g->contours) c->selection = 1;
    }
    static GLPoint At(double x, double y) { return GLPoint(x, y, 0.0, 0.0); }
    static GLPoint Start(VCadContour* c, int i) { return c->GetObject(i)->GetPoint(0); }
    CSelectionBox& Box() { return view->selectionBox; }
    // Works in drawing units directly on the box and bypasses the view's mouse handlers. A failed
    // assertion returns only from this helper, not from the test that called it.
    void Drag(const GLPoint& from, const GLPoint& to)
    {
        ASSERT_TRUE(Box().OnLButtonDown(from));
        Box().OnMouseMove(to);
        Box().OnLButtonUp(to);
    }
    // The client point where the view shows p.
    CPoint Client(const GLPoint& p) const { return view->DrawingToClient(p); }
    // The move comes first because a press acts on what the view found under the cursor at the
    // last move.
    void Click(const GLPoint& p, UINT flags = 0)
    {
        const CPoint c = Client(p);
        view->OnMouseMove(flags, c.x, c.y);
        view->OnLButtonDown(flags, c.x, c.y);
        view->OnLButtonUp(flags, c.x, c.y);
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    RecordingHost host;
    std::unique_ptr<CPlumoDoc> doc;
    std::unique_ptr<CPlumoView> view;

private:
    CString m_savedFolder;
};

// A macro, so that a failure names the line of the test using it. The do-while makes it a single
// statement, which the if and else without braces in the linked groups test need.
#define EXPECT_POINT(p, x0, y0, tol)     \
    do {                                 \
        EXPECT_NEAR((p).x, (x0), (tol)); \
        EXPECT_NEAR((p).y, (y0), (tol)); \
    } while (0)

TEST_F(SelectionBox, ALineGetsABoxFiftyPixelsAcrossAndNothingSelectedLeavesTheBox)
{
    struct Case {
        const char* what;
        GLPoint a, b;
        GLBounds want;
    } cases[] = {
        {"horizontal", At(10, 20), At(40, 20), {}},
        {"vertical", At(20, 10), At(20, 40), {}},
    };
    // A horizontal line has no height, so the box gets 50 pixels, or 5 units, centred on it: 20 -
    // 2.5 to 20 + 2.5. The vertical line gets the same in x.
    cases[0].want.min = At(10, 17.5);
    cases[0].want.max = At(40, 22.5);
    cases[1].want.min = At(17.5, 10);
    cases[1].want.max = At(22.5, 40);
    EXPECT_EQ(Box().Update(false), 0);
    for (const Case& k : cases) {
        VCadContour* c = Polyline({k.a, k.b});
        Select(c);
        ASSERT_NE(Box().Update(false), 0) << k.what;
        EXPECT_POINT(Box().m_box.min, k.want.min.x, k.want.min.y, 1e-9);
        EXPECT_POINT(Box().m_box.max, k.want.max.x, k.want.max.y, 1e-9);
        EXPECT_EQ(Box().m_grips.size(), size_t(CSelectionBox::kGripCount)) << k.what;
        // With the selection gone Update answers 0 but leaves the old box as it was. It also keeps
        // this line out of the next case's box.
        c->selection = 0;
        const GLBounds kept = Box().m_box;
        EXPECT_EQ(Box().Update(false), 0) << k.what;
        EXPECT_EQ(Box().m_box.min.x, kept.min.x) << k.what;
    }
}

TEST_F(SelectionBox, GripDragsAndTheirRelease)
{
    // The grip to press, the moves with the release point last, and whether Ctrl is down at the
    // release. The scale is expected before the release, the square's box after it.
    struct Case {
        const char* what;
        int grip;
        std::vector<GLPoint> moves;  // the last is the release point
        bool ctrl;
        GLPoint wantScale;
        GLBounds want;  // the square's box afterwards
    };
    auto box = [](double x0, double y0, double x1, double y1) {
        GLBounds b;
        b.min = At(x0, y0);
        b.max = At(x1, y1);
        return b;
    };
    // In the first case (40, 5) stretches the box from 20 by 20 to 30 by 25, ratios 1.5 and 1.25.
    // The move to (0, 40) would turn it inside out and is not taken. The smaller ratio then scales
    // the square to 25 by 25 from (10, 5). In the last case one pixel is left of 20 units: 0.1 /
    // 20 = 0.005.
    const Case cases[] = {
        // Past the opposite corner the edges stay at the last valid place;
        // the smaller ratio scales both ways from the dragged box's min corner.
        {"corner past the opposite edge",
         CSelectionBox::kBottomRight,
         {At(40, 5), At(0, 40)},
         false,
         At(1.25, 1.25),
         box(10, 5, 35, 30)},
        {"right edge", CSelectionBox::kRight, {At(50, 20)}, false, At(2, 1), box(10, 10, 50, 30)},
        {"top edge", CSelectionBox::kTop, {At(20, 20)}, false, At(1, 0.5), box(10, 10, 30, 20)},
        {"move",
         CSelectionBox::kMove,
         {At(22, 21), At(25, 27)},
         false,
         At(1, 1),
         box(15, 17, 35, 37)},
        {"Ctrl at the release",
         CSelectionBox::kMove,
         {At(25, 27)},
         true,
         At(1, 1),
         box(10, 10, 30, 30)},
        // Onto the opposite edge: one pixel's worth is left.
        {"right edge onto the left",
         CSelectionBox::kRight,
         {At(10, 20)},
         false,
         At(0.005, 1),
         box(10, 10, 10.1, 30)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc = std::make_unique<CPlumoDoc>();
        VCadContour* sq = Square(10, 10, 30, 30);
        // An arc inside, so that a squeeze shows whether its centre stays finite.
        auto* arc = new VCadContour;
        auto* e = new VCadObject;
        e->SetArc(At(25, 20), At(20, 20), At(15, 20), kPi, true);
        arc->AddObject(e, false, false);
        doc->m_Drawing.AddContour(arc, false);
        Select(sq);
        Select(arc);
        ASSERT_NE(Box().Update(false), 0);
        const int undo = doc->m_UndoCounter;
        const GLPoint press = Box().m_grips[k.grip];
        ASSERT_TRUE(Box().OnLButtonDown(press)) << k.what;
        // The press alone switches the preview on, for the move grip as well as for the scaling
        // ones.
        EXPECT_EQ(view->drawState.scaling, true) << k.what;
        for (const GLPoint& m : k.moves) Box().OnMouseMove(m);
        EXPECT_NEAR(Box().m_scale.x, k.wantScale.x, 1e-9) << k.what;
        EXPECT_NEAR(Box().m_scale.y, k.wantScale.y, 1e-9) << k.what;
        // The preview reads the same factors.
        EXPECT_NEAR(view->drawState.scaleFactors.x, k.wantScale.x, 1e-9) << k.what;
        // Ctrl is set only after the moves, so the drag has its full effect on the preview first.
        // The release then drops it: the square stays put and no undo step is taken.
        view->ctrlDown = k.ctrl;
        Box().OnLButtonUp(k.moves.back());
        view->ctrlDown = false;
        EXPECT_FALSE(view->drawState.scaling) << k.what;
        EXPECT_POINT(sq->box.min, k.want.min.x, k.want.min.y, 1e-6);
        EXPECT_POINT(sq->box.max, k.want.max.x, k.want.max.y, 1e-6);
        EXPECT_EQ(doc->m_UndoCounter, undo + (k.ctrl ? 0 : 1)) << k.what;
        // The arc's three points must stay finite even when the half circle is squeezed to 0.005
        // of its width and left alone in height.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(e->GetPoint(i).x) && std::isfinite(e->GetPoint(i).y))
                << k.what;
        }
        // The box follows the contours.
        EXPECT_NEAR(Box().m_origBox.Center().x, doc->m_Drawing.GetSelectionBox().Center().x, 1e-6);
    }
}

// Follows the centre of rotation through its life: its first place, a click that toggles it, a
// drag that places it and turns it on, and a new box that takes it back from the group.
TEST_F(SelectionBox, ThePivotGripTogglesOrPlacesTheCentreAndTheGroupKeepsIt)
{
    VCadContour* sq = Square(10, 10, 30, 30);
    VCadGroup* g = Group("A", {sq});
    Select(g);
    ASSERT_NE(Box().Update(false), 0);
    EXPECT_TRUE(Box().m_singleGroup);
    // Placed afresh: a quarter of the box above the centre.
    const GLPoint pivot = Box().m_grips[CSelectionBox::kPivot];
    // The box's centre is (20, 20) and its height 20, so a quarter of the height puts the grip at
    // y = 25. HitTest also sets the cursor, as the next lines show.
    EXPECT_POINT(pivot, 20, 25, 1e-9);
    EXPECT_EQ(Box().HitTest(pivot), CSelectionBox::kPivot);
    EXPECT_EQ(view->currentCursor, CPlumoView::kHandCursor);
    const bool before = Box().m_pivotOn;
    Drag(pivot, At(pivot.x + 0.1, pivot.y));  // one pixel: a click
    EXPECT_NE(Box().m_pivotOn, before);
    // With a single group selected, the toggle and the position are written to the group as well.
    // That is what lets a later box restore them.
    EXPECT_EQ(g->pivotSet, Box().m_pivotOn);
    Drag(Box().m_grips[CSelectionBox::kPivot], At(40, 35));
    EXPECT_TRUE(Box().m_pivotOn);
    EXPECT_TRUE(g->pivotSet);
    EXPECT_POINT(g->pivot, 40, 35, 1e-9);
    // A new box over the group takes the group's centre.
    Box().m_pivot = At(0, 0);
    // The box's own centre was just set to the origin, so finding (40, 35) again proves that
    // Update read it from the group.
    Box().Update(false);
    EXPECT_POINT(Box().m_pivot, 40, 35, 1e-9);
    EXPECT_TRUE(Box().m_pivotOn);
}

TEST_F(SelectionBox, RotationSnapsJustPastEachStepAndTurnsAboutTheCentre)
{
    struct Case {
        // With steps of 5 degrees, 46 lies 1 past 45 and is pulled back to it, while 44 lies 4
        // past 40 and stays free. Negative angles mirror this. With grid index 0 nothing snaps.
        int gridSnap;
        double degrees, wantDegrees;
    } cases[] = {{1, 46, 45}, {1, 44, 44}, {0, 46, 46}, {1, -46, -45}};
    for (const Case& k : cases) {
        doc = std::make_unique<CPlumoDoc>();
        VCadContour* sq = Square(10, 10, 30, 30);
        Select(sq);
        view->gridSnapIndex = k.gridSnap;
        view->angleSnap = 5.0;
        ASSERT_NE(Box().Update(false), 0);
        ASSERT_FALSE(Box().m_pivotOn);
        const GLPoint handle = Box().m_grips[CSelectionBox::kRotate];
        // The handle stands 20 pixels, or 2 units, to the right of the box's edge at x = 30. That
        // is 12 units from the centre, so the pointer below moves on a circle of that radius.
        EXPECT_POINT(handle, 32, 20, 1e-9);
        ASSERT_TRUE(Box().OnLButtonDown(handle));
        const double a = k.degrees * kPi / 180.0;
        const GLPoint to = At(20 + 12 * std::cos(a), 20 + 12 * std::sin(a));
        Box().OnMouseMove(to);
        EXPECT_NEAR(Box().m_rotation * 180.0 / kPi, k.wantDegrees, 1e-9) << k.degrees;
        EXPECT_TRUE(view->drawState.rotating);
        Box().OnLButtonUp(to);
        // The corner (10, 10) turned about (20, 20).
        const double w = k.wantDegrees * kPi / 180.0;
        // The corner's offset from the centre is (-10, -10), turned by the snapped angle and not
        // by the pointer's. At 45 degrees it lands at (20, 5.86).
        EXPECT_POINT(Start(sq, 0), 20 - 10 * std::cos(w) + 10 * std::sin(w),
                     20 - 10 * std::sin(w) - 10 * std::cos(w), 1e-6);
    }
}

// Turns group A by 20 degrees and looks at the groups linked to it. The second round links B back
// to A, where following the links must come to an end.
TEST_F(SelectionBox, LinkedGroupsTurnByTheirRatiosAndLoopsEnd)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        doc = std::make_unique<CPlumoDoc>();
        VCadGroup* a = Group("A", {Square(10, 10, 30, 30)});
        VCadGroup* b = Group("B", {Polyline({At(60, 20), At(70, 20)})});
        VCadGroup* c = Group("C", {Polyline({At(60, 40), At(70, 40)})});
        VCadContour* photoLine = Polyline({At(80, 10), At(90, 10)});
        VCadGroup* photo = Group("P", {photoLine});
        // Setting a photo is what makes this a photo group, whose contours a turn has to leave
        // alone.
        photo->photo = new CPhotoImage;
        a->pivotSet = true;
        a->pivot = At(20, 20);
        b->pivotSet = true;
        b->pivot = At(60, 20);
        c->pivotSet = true;
        c->pivot = At(60, 40);
        // The ratio multiplies the angle, and each linked group turns about its own pivot. B turns
        // 2 * 20 = 40 degrees about (60, 20), so the end of its 10 unit line goes from (70, 20) to
        // about (67.66, 26.43).
        Link(a, b, 2.0);
        if (loop) {
            Link(b, a, 2.0);
        } else {
            // At ratio 0.5, C turns 10 degrees. In the loop round it has no link, and its line
            // must not move at all.
            Link(a, c, 0.5);
        }
        Select(a);
        ASSERT_NE(Box().Update(false), 0);
        ASSERT_TRUE(Box().m_pivotOn);
        const double t = 20 * kPi / 180.0;
        ASSERT_TRUE(Box().OnLButtonDown(Box().m_grips[CSelectionBox::kRotate]));
        const GLPoint to = At(20 + 12 * std::cos(t), 20 + 12 * std::sin(t));
        Box().OnMouseMove(to);
        Box().OnLButtonUp(to);
        const GLPoint bEnd = b->contours[0]->GetObject(0)->GetPoint(1);
        EXPECT_POINT(bEnd, 60 + 10 * std::cos(2 * t), 20 + 10 * std::sin(2 * t), 1e-6);
        const GLPoint cEnd = c->contours[0]->GetObject(0)->GetPoint(1);
        if (loop)
            EXPECT_POINT(cEnd, 70, 40, 1e-9);
        else
            EXPECT_POINT(cEnd, 60 + 10 * std::cos(t / 2), 40 + 10 * std::sin(t / 2), 1e-6);
        // The photo group's contours stay where they were, also when selected.
        EXPECT_POINT(photoLine->GetObject(0)->GetPoint(1), 90, 10, 1e-9);
    }
    // A selected photo group is not turned.
    doc = std::make_unique<CPlumoDoc>();
    VCadContour* photoLine = Polyline({At(80, 10), At(90, 10)});
    VCadGroup* photo = Group("P", {photoLine});
    photo->photo = new CPhotoImage;
    Select(photo);
    ASSERT_NE(Box().Update(false), 0);
    // A step with no shift but with a turn. The photo group is selected and has a box, yet its
    // line stays in place.
    Box().Nudge(At(0, 0), true, 1);
    EXPECT_POINT(photoLine->GetObject(0)->GetPoint(1), 90, 10, 1e-9);
}

// Up to ten contours are turned and filed one by one, more in one sweep with
// the indexes made again afterwards: both give the same drawing, and the
// indexes find every element and contour end where it went.
TEST_F(SelectionBox, ManyContoursTurnAsFewDoAndTheIndexesFollowThem)
{
    // One count on each side of the limit of ten, so both ways of turning run against the same
    // expectations.
    for (int count : {3, 12}) {
        SCOPED_TRACE(count);
        doc = std::make_unique<CPlumoDoc>();
        std::vector<VCadContour*> squares;
        std::vector<std::vector<GLPoint>> before;
        for (int i = 0; i < count; ++i) {
            squares.push_back(Square(5.0 * i, 0, 5.0 * i + 3, 3 + i % 3));
            Select(squares.back());
        }
        // Builds the drawing's indexes for the squares as they stand, so the turn has entries that
        // it must bring up to date.
        doc->OnResetAll();
        for (VCadContour* c : squares) {
            std::vector<GLPoint> pts;
            for (int e = 0; e < c->GetCount(); ++e) pts.push_back(c->GetObject(e)->GetPoint(0));
            before.push_back(pts);
        }
        ASSERT_EQ(Box().Update(false), 1);
        const GLBounds o = Box().m_origBox;
        const GLPoint centre = o.Center();
        // One step moves the box's corner by 5 pixels, 0.5 units, along its arc, so the angle is
        // that length over half the diagonal. The 0.0005 belongs to the formula and is needed to
        // meet the tight tolerance below.
        const double turn = 0.5 / (centre.Distance2D(o.min) + 0.0005);
        Box().Nudge(At(0, 0), true, 1);
        CDrawing& d = doc->m_Drawing;
        ASSERT_EQ(d.GetContourCount(), count);
        for (int i = 0; i < count; ++i) {
            // The expected points are paired with the contours and elements by position, so the
            // turn must also keep their order in the drawing.
            VCadContour* c = d.GetContour(i);
            for (int e = 0; e < c->GetCount(); ++e) {
                const GLPoint p = before[i][e] - centre;
                const GLPoint want(centre.x + p.x * std::cos(turn) - p.y * std::sin(turn),
                                   centre.y + p.x * std::sin(turn) + p.y * std::cos(turn));
                VCadObject* el = c->GetObject(e);
                EXPECT_POINT(el->GetPoint(0), want.x, want.y, 1e-9);
                const double lo[2] = {el->box.min.x, el->box.min.y};
                const double hi[2] = {el->box.max.x, el->box.max.y};
                const std::vector<ElementHit> hits = d.QueryBox(aabb::AABB(lo, hi));
                // Neighbouring elements may be hit too, so only this one is counted. A stale entry
                // could give 0 and an entry left behind beside the new one could give 2.
                EXPECT_EQ(std::count_if(hits.begin(), hits.end(),
                                        [&](const ElementHit& h) { return h.first == el; }),
                          1)
                    << i << " " << e;
            }
            // The index of contour ends must find this contour at its new start, within 1e-9.
            const auto ends =
                d.m_ContourNode.FindNearEnds(c->GetStartPoint(), IndexEntry::start, 1e-9);
            EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](const NearEnd& n) {
                return n.contour == c;
            })) << i;
        }
    }
}

TEST_F(SelectionBox, TheArrowsMoveTwoPixelsAndThePageKeysTurnFivePixelsAtTheCorner)
{
    VCadContour* sq = Square(10, 10, 30, 30);
    Select(sq);
    // Shown by hand, since no click has opened the box. The keys below are expected to act on it.
    view->selectionBoxActive = true;
    ASSERT_NE(Box().Update(false), 0);
    struct Case {
        UINT vk;
        GLPoint wantCorner;
    } moves[] = {{VK_LEFT, At(9.8, 10)},
                 {VK_UP, At(9.8, 10.2)},
                 {VK_RIGHT, At(10, 10.2)},
                 {VK_DOWN, At(10, 10)}};
    for (const Case& k : moves) {
        SCOPED_TRACE(k.vk);
        // Each arrow moves two pixels, 0.2 units, and the steps add up. The four together bring
        // the corner back to (10, 10), where the turn below starts.
        view->OnKeyDown(k.vk);
        EXPECT_POINT(Start(sq, 0), k.wantCorner.x, k.wantCorner.y, 1e-9);
    }
    const int undo = doc->m_UndoCounter;
    view->OnKeyDown(VK_PRIOR);
    EXPECT_EQ(doc->m_UndoCounter, undo + 1);
    // Half the diagonal is 10 * sqrt(2); the corner moves 0.5 along its arc.
    const double r = 10 * std::sqrt(2.0);
    // 0.5 / 14.1426 is about 0.0354 radians, or 2 degrees. The corner starts at -135 degrees as
    // seen from the centre, and Page Up adds the turn counterclockwise.
    const double w = 0.5 / (r + 0.0005);
    const double a0 = -3 * kPi / 4 + w;
    EXPECT_POINT(Start(sq, 0), 20 + r * std::cos(a0), 20 + r * std::sin(a0), 1e-6);
    EXPECT_NEAR(Start(sq, 0).Distance2D(At(10, 10)), 0.5, 1e-3);
    // Page Down turns back by the same arc at the corner of the box now
    // around the turned square.
    const double r2 = Box().m_origBox.Center().Distance2D(Box().m_origBox.min);
    view->OnKeyDown(VK_NEXT);
    // The box around the turned square is larger, with half a diagonal of about 14.63 in place of
    // 14.14. The same arc is therefore a slightly smaller angle, 0.0342, and Page Down does not
    // quite bring the square back.
    const double a1 = a0 - 0.5 / (r2 + 0.0005);
    EXPECT_POINT(Start(sq, 0), 20 + r * std::cos(a1), 20 + r * std::sin(a1), 1e-6);
}

TEST_F(SelectionBox, RubberBandSelectsWhatLiesInsideAndToggles)
{
    VCadContour* inside = Square(10, 10, 20, 20);
    // A contour counts by its elements: one line across the border is not taken.
    VCadContour* across = Polyline({At(25, 15), At(60, 15)});
    VCadGroup* g = Group("G", {Square(30, 30, 35, 35), Square(36, 30, 40, 35)});
    CDrawing::refpnt ref;
    ref.point = At(15, 40);
    doc->m_Drawing.AddRefPoint(ref);
    // The band runs from the press point to the cursor, here (5, 5) to (45, 45). They are set
    // directly, so no mouse handling takes part. The line called across ends at x = 60, outside
    // the band.
    view->pressPoint = At(5, 5);
    view->cursorPoint = At(45, 45);
    Box().SelectInRect();
    EXPECT_EQ(inside->selection, 1);
    EXPECT_EQ(across->selection, 0);
    // Both squares of the group lie inside, and the group itself becomes selected with them.
    EXPECT_EQ(g->selected, 1);
    EXPECT_EQ(g->contours[1]->selection, 1);
    EXPECT_TRUE(doc->m_Drawing.m_RefPoints[0].selected);
    EXPECT_EQ(view->firstSelectedGroup, g);
    // Again: everything inside turns off.
    Box().SelectInRect();
    EXPECT_EQ(inside->selection, 0);
    EXPECT_EQ(g->selected, 0);
    EXPECT_FALSE(doc->m_Drawing.m_RefPoints[0].selected);
    EXPECT_EQ(view->lastDeselectedContour, inside);
}

TEST_F(SelectionBox, PressesPickContoursAndGroupsStartTheBandOrShowTheBox)
{
    VCadContour* sq = Square(10, 10, 20, 20);
    VCadContour* inner = Square(40, 10, 45, 15);
    VCadContour* other = Square(50, 10, 55, 15);
    VCadGroup* innerGroup = Group("inner", {inner});
    // Made after innerGroup, so it comes second in the list of groups of inner. The picks below
    // are expected to bring this one, the outermost.
    VCadGroup* outer = Group("outer", {inner, other});
    (void)innerGroup;

    // Empty space without Shift: the band starts and the selection goes.
    Select(sq);
    Click(At(80, 40));
    EXPECT_EQ(sq->selection, 0);
    EXPECT_FALSE(view->rubberBandActive);  // ended by the release
    // A press is taken apart here because Click releases at once, and the band exists only between
    // press and release.
    const CPoint empty = Client(At(80, 40));
    view->OnMouseMove(0, empty.x, empty.y);
    view->OnLButtonDown(0, empty.x, empty.y);
    EXPECT_TRUE(view->rubberBandActive);
    view->OnLButtonUp(0, empty.x, empty.y);
    // With Shift: no band, the selection stays.
    Select(sq);
    view->OnMouseMove(MK_SHIFT, empty.x, empty.y);
    view->OnLButtonDown(MK_SHIFT, empty.x, empty.y);
    EXPECT_FALSE(view->rubberBandActive);
    view->OnLButtonUp(MK_SHIFT, empty.x, empty.y);
    EXPECT_EQ(sq->selection, 1);

    // A grouped contour brings its outermost group, shown in the property pane.
    Click(At(42, 10));
    EXPECT_EQ(outer->selected, 1);
    // This square was not touched. It is selected because it belongs to the picked group, while sq
    // lost its selection as the click came without Shift.
    EXPECT_EQ(other->selection, 1);
    EXPECT_EQ(inner->selection, 1);
    EXPECT_EQ(sq->selection, 0);
    EXPECT_EQ(host.shownGroup, outer);
    // Pressed again: the box shows, and the picked group is the common one.
    host.shownGroup = nullptr;
    Click(At(42, 10));
    EXPECT_TRUE(view->selectionBoxActive);
    EXPECT_EQ(host.shownGroup, outer);
    // A press away from the grips hides the box and does nothing else.
    Click(At(80, 40));
    // The first press outside the grips only closes the box. The group stays selected, although
    // the same click without a box cleared the selection above.
    EXPECT_FALSE(view->selectionBoxActive);
    EXPECT_EQ(outer->selected, 1);
    // Shift on a selected contour deselects it with its group.
    Click(At(42, 10), MK_SHIFT);
    EXPECT_EQ(outer->selected, 0);
    EXPECT_EQ(other->selection, 0);
    // A plain contour, then a second with Shift: both stay selected.
    Click(At(15, 10));
    Click(At(52, 10), MK_SHIFT);
    EXPECT_EQ(sq->selection, 1);
    EXPECT_EQ(other->selection, 1);
}

TEST_F(SelectionBox, EscAndSpaceKeepAStartedCurveOfMoreThanOnePoint)
{
    // The key, the number of points set so far, and what remains. A curve of one point is dropped
    // and one of three is filed as a contour. Esc goes back to mode 0, while Space stays in mode
    // 2, ready for the next curve.
    struct Case {
        UINT vk;
        int points;
        int wantContours;
        int wantMode;
    } cases[] = {
        {VK_ESCAPE, 1, 0, 0}, {VK_ESCAPE, 3, 1, 0}, {VK_SPACE, 1, 0, 2}, {VK_SPACE, 3, 1, 2}};
    for (const Case& k : cases) {
        doc = std::make_unique<CPlumoDoc>();
        doc->m_ToolMode = 2;
        doc->m_pToolObject->Reset(VCadObject::bezier);
        for (int i = 0; i < k.points; ++i) doc->OnToolPoint(At(10 + 10 * i, 10 + 5 * (i % 2)));
        view->OnKeyDown(k.vk);
        EXPECT_EQ(doc->m_Drawing.GetContourCount(), k.wantContours) << k.vk << " " << k.points;
        EXPECT_EQ(doc->m_ToolMode, k.wantMode) << k.vk << " " << k.points;
        // The tool's points are cleared in each case, whether the curve was kept or dropped.
        EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0) << k.vk << " " << k.points;
    }
}

// Deletes in four situations and counts what is left of two squares and one reference point. The
// undo counter may rise only when something was deleted.
TEST_F(SelectionBox, DeleteTakesASnapshotOnlyWhenSomethingGoes)
{
    enum What { kNothing, kContours, kRefUnderCursor, kMesh };
    struct Case {
        const char* what;
        What kind;
        bool deleted;
        int contoursLeft;
        size_t refsLeft;
    } cases[] = {
        {"nothing selected", kNothing, false, 2, 1},
        {"selected contours", kContours, true, 1, 1},
        {"a reference point under the cursor", kRefUnderCursor, true, 2, 0},
        {"a mesh group", kMesh, true, 2, 1},
    };
    for (const Case& k : cases) {
        doc = std::make_unique<CPlumoDoc>();
        VCadContour* a = Square(10, 10, 20, 20);
        Square(30, 10, 40, 20);
        CDrawing::refpnt ref;
        ref.point = At(50, 40);
        doc->m_Drawing.AddRefPoint(ref);
        VCadGroup* g = nullptr;
        if (k.kind == kContours) Select(a);
        // Nothing is selected in this case, so the point under the cursor is what goes. The view
        // keeps this cursor for the mesh case after it, where the point must survive because a
        // selection comes first.
        if (k.kind == kRefUnderCursor) view->cursorPoint = At(50, 40);
        if (k.kind == kMesh) {
            g = Group("M", {a});
            // Deleting a selected mesh group takes its mesh and its outline flag but leaves the
            // contours, which is why two are still expected.
            g->solid.solidMode = 2;
            g->hasOutline = true;
            g->solidVertices = {At(0, 0), At(1, 0), At(0, 1)};
            Select(g);
        }
        const int undo = doc->m_UndoCounter;
        EXPECT_EQ(view->DeleteSelection(), k.deleted) << k.what;
        EXPECT_EQ(doc->m_UndoCounter, undo + (k.deleted ? 1 : 0)) << k.what;
        EXPECT_EQ(doc->m_Drawing.GetContourCount(), k.contoursLeft) << k.what;
        EXPECT_EQ(doc->m_Drawing.m_RefPoints.size(), k.refsLeft) << k.what;
        if (g) {
            EXPECT_TRUE(g->solidVertices.empty()) << k.what;
            EXPECT_FALSE(g->hasOutline) << k.what;
        }
    }
}

// Shift+Delete is the frame's Cut.
TEST_F(SelectionBox, DeleteWithShiftLeavesTheSelection)
{
    VCadContour* a = Square(10, 10, 20, 20);
    Select(a);
    view->shiftDown = true;
    // With Shift the key must leave the contour for Cut. The same key without Shift then deletes
    // it, which shows that the selection was there all along.
    view->OnKeyDown(VK_DELETE);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 1);
    view->shiftDown = false;
    view->OnKeyDown(VK_DELETE);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 0);
}

// The DXF reader repaints while it fills the drawing: the mouse edits nothing then.
TEST_F(SelectionBox, WhileADxfFileIsReadTheMouseEditsNothing)
{
    VCadContour* a = Square(10, 10, 20, 20);
    doc->m_bImportBusy = TRUE;
    // A place that no click here would produce, so any handling of the mouse during the import
    // would show as a changed cursor point.
    view->cursorPoint = At(-5, -5);
    Click(At(10, 15));
    EXPECT_EQ(a->selection, 0);
    EXPECT_FALSE(view->rubberBandActive);
    EXPECT_POINT(view->cursorPoint, -5, -5, 0.0);
    doc->m_bImportBusy = FALSE;
    // The same click works once the flag is off, so it was the import that held it back and not a
    // miss.
    Click(At(10, 15));
    EXPECT_EQ(a->selection, 1);
}

}  // namespace

namespace {

// The selection box fixture with node editing switched on, and a helper that drags a node through
// the view's mouse handlers with a chosen duration.
class NodeDrag : public SelectionBox {
protected:
    void SetUp() override
    {
        SelectionBox::SetUp();
        view->nodeEditing = true;
    }
    // Press at from, then (after ms) move through the points and release at the last.
    void DragNode(const GLPoint& from, std::initializer_list<GLPoint> moves, unsigned long ms,
                  UINT flags = 0)
    {
        const CPoint a = Client(from);
        // The hover is what picks the node. The press then acts on nodePicked, so the assertion
        // stops the helper when the test aims beside it.
        view->OnMouseMove(0, a.x, a.y);
        ASSERT_TRUE(view->nodePicked);
        view->OnLButtonDown(flags, a.x, a.y);
        // Moves the host's clock on, which decides between a click and a drag. Without moves the
        // release falls on the press point.
        host.now += ms;
        CPoint last = a;
        for (const GLPoint& m : moves) {
            last = Client(m);
            view->OnMouseMove(flags | MK_LBUTTON, last.x, last.y);
        }
        view->OnLButtonUp(flags, last.x, last.y);
    }
};

TEST_F(NodeDrag, TheStartNodeOfAClosedContourKeepsItClosed)
{
    VCadContour* sq = Square(0, 0, 20, 20);
    Select(sq);
    const int undo = doc->m_UndoCounter;
    // The start node of a closed contour is also the end of its last element, so both have to
    // arrive at (3, -4). The targets fall on whole pixels, which allows the tight tolerance.
    DragNode(At(0, 0), {At(1, -1), At(3, -4)}, 200);
    EXPECT_FALSE(view->nodeDragging);
    ASSERT_EQ(doc->m_Drawing.GetContourCount(), 1);
    // Fetched again, as the contour in the drawing after the drag need not be the object that was
    // built above.
    sq = doc->m_Drawing.GetContour(0);
    EXPECT_TRUE(sq->IsClosed());
    EXPECT_POINT(sq->GetStartPoint(), 3, -4, 1e-9);
    EXPECT_POINT(sq->GetEndPoint(), 3, -4, 1e-9);
    // One snapshot for the whole drag.
    EXPECT_EQ(doc->m_UndoCounter, undo + 1);
}

TEST_F(NodeDrag, APressShorterThanATenthOfASecondIsAClickAndTakesNoSnapshot)
{
    VCadContour* sq = Square(0, 0, 20, 20);
    Select(sq);
    const int undo = doc->m_UndoCounter;
    // 50 ms and no moves: the press must neither take a snapshot nor shift the corner, hence the
    // tolerance of 0.
    DragNode(At(0, 0), {}, 50);
    EXPECT_FALSE(view->nodeDragging);
    EXPECT_EQ(doc->m_UndoCounter, undo);
    EXPECT_POINT(sq->GetStartPoint(), 0, 0, 0.0);
    EXPECT_TRUE(sq->IsClosed());
}

TEST_F(NodeDrag, ADraggedEndJoinsATouchingContourAtTheReleaseOrAtOnceWithCtrl)
{
    // With Ctrl held during the move the two contours are joined at once, leaving one before the
    // release. Without it there are still two until the button goes up.
    for (bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl);
        doc = std::make_unique<CPlumoDoc>();
        VCadContour* a = Polyline({At(40, 0), At(50, 0)});
        Polyline({At(60, 0), At(70, 5)});
        // The ends' index, as a loaded or new drawing has it.
        doc->OnResetAll();
        Select(a);
        const CPoint from = Client(At(50, 0));
        view->OnMouseMove(0, from.x, from.y);
        ASSERT_TRUE(view->nodePicked);
        const UINT flags = ctrl ? MK_CONTROL : 0;
        view->ctrlDown = false;
        // The press itself has no Ctrl: that would pan.
        view->OnLButtonDown(0, from.x, from.y);
        host.now += 200;
        // Within 8 pixels the other contour's start catches the node.
        const CPoint to = Client(At(60.3, 0.2));
        view->OnMouseMove(flags | MK_LBUTTON, to.x, to.y);
        EXPECT_EQ(doc->m_Drawing.GetContourCount(), ctrl ? 1 : 2);
        view->OnLButtonUp(flags, to.x, to.y);
        ASSERT_EQ(doc->m_Drawing.GetContourCount(), 1);
        VCadContour* joined = doc->m_Drawing.GetContour(0);
        // Both lines are now elements of one contour. The dragged end sits exactly on (60, 0), the
        // other contour's start, although the cursor was 3 pixels right of it and 2 above.
        EXPECT_EQ(joined->GetCount(), 2);
        EXPECT_POINT(joined->GetObject(0)->GetPoint(1), 60, 0, 1e-9);
    }
}

// A straight curve with nodes at x = 3 and 6, their markers one unit above.
TEST_F(NodeDrag, ASplineNodeTurnsItsHandlesFromWhereTheyStoodAtThePress)
{
    std::vector<GLPoint> straight;
    for (int i = 0; i < 10; ++i) straight.emplace_back(i, 0);
    auto* c = new VCadContour;
    auto* curve = new VCadObject;
    curve->SetBezier(straight);
    c->AddObject(curve, false, false);
    doc->m_Drawing.AddContour(c, false);
    Select(c);
    // Ten control points make three cubic pieces, so there are two inner nodes, at points 3 and 6.
    // The handles of the first are points 2 and 4.
    ASSERT_EQ(curve->spline.GetNodeCount(), 2);
    const GLPoint marker = curve->spline.GetNode(0).m_Marker;
    ASSERT_NEAR(marker.x, 3, 1e-6);
    ASSERT_NEAR(marker.y, 1, 1e-6);
    // The marker goes from one unit above the anchor to two units right of it: a quarter turn
    // clockwise at double the distance. The handle at (2, 0) therefore ends near (3, 2). Were the
    // turns added up from move to move, the stop at (4, 0.5) would spoil the result.
    DragNode(marker, {At(4, 0.5), At(5, 0)}, 200);
    ASSERT_EQ(doc->m_Drawing.GetContourCount(), 1);
    curve = doc->m_Drawing.GetContour(0)->GetObject(0);
    // A quarter turn clockwise, about a unit further out (the cursor lands
    // on a pixel): both handles stand straight above and below the anchor.
    const GLPoint in = curve->GetPoint(2), out = curve->GetPoint(4);
    EXPECT_POINT(in, 3, 2, 0.15);
    EXPECT_NEAR(in.x, 3, 1e-6);
    // The outgoing handle mirrors the other about the anchor at (3, 0), so its height is the
    // negative of the first one's.
    EXPECT_POINT(out, 3, -in.y, 1e-6);
    EXPECT_POINT(curve->GetPoint(3), 3, 0, 1e-9);
}

}  // namespace

namespace {

// Clicks once with each tool mode of the table and checks whether the point was taken. Modes 0, 3
// and 13 must leave the tool empty.
TEST_F(SelectionBox, EachDrawingToolTakesThePressedPointAndSelectionTrimAndFilletDoNot)
{
    struct Case {
        int mode;
        int kind;
        bool takes;
    } cases[] = {
        {0, VCadObject::none, false},        {1, VCadObject::line, true},
        {2, VCadObject::bezier, true},       {3, VCadObject::none, false},
        {4, VCadObject::refPoint, true},     {5, VCadObject::arcKind, true},
        {6, VCadObject::circleCentre, true}, {7, VCadObject::circle3Point, true},
        {8, VCadObject::boxKind, true},      {9, VCadObject::ruler, true},
        {10, VCadObject::spiral, true},      {11, VCadObject::vine, true},
        {13, VCadObject::none, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        doc = std::make_unique<CPlumoDoc>();
        doc->m_ToolMode = k.mode;
        doc->m_pToolObject->Reset(k.kind);
        // A point away from everything (no grid step chosen).
        Click(At(33.3, 22.3));
        // The reference point tool may file its point in the drawing at once, while others collect
        // it in the tool object, so either place counts as taken.
        const bool took =
            doc->m_pToolObject->GetPointCount() > 0 || !doc->m_Drawing.m_RefPoints.empty();
        EXPECT_EQ(took, k.takes);
        if (!took) continue;
        const GLPoint p = doc->m_Drawing.m_RefPoints.empty() ? doc->m_pToolObject->GetFirstPoint()
                                                             : doc->m_Drawing.m_RefPoints[0].point;
        EXPECT_POINT(p, 33.3, 22.3, 0.1);  // within the pixel
    }
}

}  // namespace

namespace {

TEST_F(SelectionBox, ARightClickOpensTheRadialMenuOrWithCtrlOnAnElementAddNode)
{
    VCadContour* line = Polyline({At(10, 10), At(30, 10)});
    // The sideways movement between press and release separates a click from a pan: 2 pixels still
    // open a menu and 4 do not. Ctrl on the line, 5 pixels off it here, asks for the node menu
    // instead.
    struct Case {
        const char* what;
        int panPixels;
        UINT flags;
        GLPoint at;
        int wantRadial;
        bool wantNodeMenu;
    } cases[] = {
        {"2 pixels of pan", 2, 0, At(60, 40), 1, false},
        {"4 pixels of pan", 4, 0, At(60, 40), 0, false},
        {"Ctrl on a point of the line", 0, MK_CONTROL, At(14, 10.5), 0, true},
        {"Ctrl in empty space", 0, MK_CONTROL, At(60, 40), 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        platform::ClearPopupScripts();
        // Answers the popup as if the user had chosen "Add Node", so no real menu has to open.
        platform::ScriptPopupMenu(IDR_VIEW_NODE_MENU, ID_ADD_NODE);
        host.radialOpens = 0;
        const int elements = line->GetCount();
        const CPoint c = Client(k.at);
        view->OnMouseMove(k.flags, c.x, c.y);
        view->OnRButtonDown(k.flags, c.x, c.y);
        view->OnMouseMove(k.flags | MK_RBUTTON, c.x + k.panPixels, c.y);
        view->OnRButtonUp(k.flags, c.x + k.panPixels, c.y);
        EXPECT_EQ(host.radialOpens, k.wantRadial);
        const bool nodeMenu = !platform::PopupRequests().empty();
        EXPECT_EQ(nodeMenu, k.wantNodeMenu);
        if (nodeMenu) {
            EXPECT_EQ(platform::PopupRequests()[0].menuId, IDR_VIEW_NODE_MENU);
            ASSERT_EQ(platform::PopupRequests()[0].items.size(), 1u);
            EXPECT_EQ(platform::PopupRequests()[0].items[0].text, CString("Add Node"));
            // "Add Node" split the line at the click.
            EXPECT_EQ(line->GetCount(), elements + 1);
        }
        // The small drags pan the view. Putting the pan back keeps the client points of the next
        // case where they belong.
        view->pan = GLPoint();
        view->OnSize(-1, 0, 0);
    }
    // These are the items of the last case's menu, which opened after the line had been split.
    ASSERT_EQ(host.radialItems.size(), 7u);
    EXPECT_EQ(host.radialItems[6].text, CString("Undo/Redo"));
    // After "Add Node" took its snapshot: both undo and redo.
    EXPECT_EQ(host.radialItems[6].image, 5);
    // The last item's picture follows the two flags: 5 for both set, 6 and 7 for one of them, 8
    // for neither.
    EXPECT_EQ(CPlumoView::RadialMenuItems(true, false)[6].image, 6);
    EXPECT_EQ(CPlumoView::RadialMenuItems(false, true)[6].image, 7);
    EXPECT_EQ(CPlumoView::RadialMenuItems(false, false)[6].image, 8);
    // The scripts and the recorded requests are shared beyond this test, so they are cleared at
    // the end as well as before each case.
    platform::ClearPopupScripts();
}

}  // namespace
