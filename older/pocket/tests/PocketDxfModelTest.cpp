// The DXF entity model: kinds, buffer layouts, defaults, text slots,
// curve conversion, application templates and the filter.
#include <cmath>
#include <cstring>

#include "older/pocket/PocketPolyline.h"
#include "older/pocket/tests/PocketDxfTesting.h"

namespace pockettest {
namespace {

// Many tests pass a null file and work on entities alone. Those that need a file call File(),
// which opens it on first use.
class PocketDxfModelTest : public PocketTest {
protected:
    void TearDown() override
    {
        DxfDiscard(file_);
        PocketTest::TearDown();
    }
    DxfFile* File()
    {
        // Later calls return the same handle, so a release, an application or an error bit set
        // through one call is seen through the next within a test.
        if (!file_) file_ = DxfOpen(scratch_.File("model.dxf").c_str(), DxfWrite | DxfAscii);
        return file_;
    }
    DxfScratch scratch_;
    DxfFile* file_ = nullptr;
};

TEST_F(PocketDxfModelTest, KindNamesAreExactAndCaseSensitive)
{
    EXPECT_EQ(DxfKindOfName("ARC"), DxfKindArc);
    // Kinds are single bits, which lets a filter combine them into a mask. An unknown or null name
    // gives 0, which is no kind, and a combination such as 16 | 4 has no name.
    EXPECT_EQ(DxfKindArc, 16);
    EXPECT_STREQ(DxfNameOfKind(16), "ARC");
    EXPECT_EQ(DxfKindOfName("arc"), 0);
    EXPECT_EQ(DxfKindOfName(nullptr), 0);
    EXPECT_EQ(DxfNameOfKind(16 | 4), nullptr);
    // Relies on the kinds filling the bits from 1 up to DxfKindViewport without a gap: a missing
    // one would have a null name, map back to 0 and fail. A kind added above the viewport would
    // need a new upper limit.
    for (int kind = 1; kind <= DxfKindViewport; kind <<= 1)
        EXPECT_EQ(DxfKindOfName(DxfNameOfKind(kind)), kind) << kind;
}

TEST_F(PocketDxfModelTest, BufferSizesFollowTheTemplates)
{
    // A template is a list of marks and group codes from which the size and the slot positions of
    // a buffer are worked out. For a line, release 11 needs four bytes more than release 10.
    const int* line11 = DxfTemplateOf(DxfKindLine, 11);
    EXPECT_EQ(DxfBufferSize(line11), 184);
    EXPECT_EQ(DxfBufferSize(DxfTemplateOf(DxfKindLine, 10)), 180);
    unsigned char* b = DxfNewBuffer(line11);
    ASSERT_NE(b, nullptr);
    // The first point of a line starts at byte 136. The template has group 10 once, so asking for
    // a second occurrence, index 1, gives null.
    EXPECT_EQ(DxfGroupSlot(b, line11, 10, 0) - b, 136);
    EXPECT_EQ(DxfGroupSlot(b, line11, 10, 1), nullptr);
    DxfFreeBuffer(b, line11);
    EXPECT_EQ(DxfBufferSize(DxfBlockTemplateOf(11)), 744);
    // A null template gives -1, which cannot be mistaken for the size of a buffer. A solid has the
    // very same template in both releases.
    EXPECT_EQ(DxfBufferSize(nullptr), -1);
    EXPECT_EQ(DxfTemplateOf(DxfKindSolid, 10), DxfTemplateOf(DxfKindSolid, 11));
}

TEST_F(PocketDxfModelTest, NewEntitiesCarryTheDefaultsOfTheirMarkers)
{
    DxfEntity* line = DxfNewEntity(DxfKindLine, nullptr);
    ASSERT_NE(line, nullptr);
    // Nothing has been set yet: colour 15 is the default, and both by-layer flags start at 1.
    EXPECT_EQ(DxfEntityInt(line, 62, 0), 15);
    EXPECT_EQ(line->linetypeByLayer, 1);
    EXPECT_EQ(line->colourByLayer, 1);
    EXPECT_EQ(line->position, -1);
    DxfFreeEntity(line);

    DxfEntity* text = DxfNewText(nullptr, nullptr, 2.0, "hi", 0.0, 1.0, nullptr);
    ASSERT_NE(text, nullptr);
    // A null style name is replaced by STANDARD.
    EXPECT_STREQ(DxfEntityText(text, 7, 0), "STANDARD");
    EXPECT_EQ(DxfEntityReal(text, 41, 0), 1.0);
    DxfFreeEntity(text);

    DxfEntity* vertex = DxfNewVertex(nullptr, nullptr, 0.25, 0);
    ASSERT_NE(vertex, nullptr);
    // Group 40 of a vertex is a width; it starts at -1, which no real width can be, so an unset
    // one stays recognisable. The bulge argument goes to group 42.
    EXPECT_EQ(DxfEntityReal(vertex, 40, 0), -1.0);
    EXPECT_EQ(DxfEntityReal(vertex, 42, 0), 0.25);
    DxfFreeEntity(vertex);

    DxfEntity* polyline = DxfNewPolyline(nullptr, 0, 0);
    ASSERT_NE(polyline, nullptr);
    // Group 66 announces that vertices follow, and it is 1 even while the polyline has none.
    EXPECT_EQ(DxfEntityInt(polyline, 66, 0), 1);
    DxfFreeEntity(polyline);
}

TEST_F(PocketDxfModelTest, AViewportHasNoReleaseTenTemplate)
{
    // The template is chosen by the release of the file, so the release has to be set before the
    // entity is created. The refusal gives null and leaves its reason as a bit in the file's
    // errors.
    DxfSetRelease(File(), 10);
    EXPECT_EQ(DxfNewEntity(DxfKindViewport, File()), nullptr);
    EXPECT_EQ(File()->errors & DxfErrorNoTemplate, DxfErrorNoTemplate);
    EXPECT_EQ(DxfNewEntity(0, nullptr), nullptr);
}

TEST_F(PocketDxfModelTest, LongTextsAreCutToTheirSlotWithATerminatingZero)
{
    DxfEntity* line = DxfNewLine(nullptr, nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    const std::string forty(40, 'L');
    // Cutting the text counts as success. The layer slot takes 32 bytes, so 31 of the 40 letters
    // remain, followed by the zero.
    ASSERT_TRUE(DxfEntitySet(line, 8, 0, forty.c_str()));
    EXPECT_EQ(std::string(DxfEntityText(line, 8, 0)), std::string(31, 'L'));
    EXPECT_STREQ(DxfEntityText(line, 5, 0), "");  // the next slot is untouched
    DxfFreeEntity(line);

    DxfEntity* text = DxfNewText(nullptr, nullptr, 1.0, std::string(600, 't').c_str(), 0, 1, "");
    ASSERT_NE(text, nullptr);
    // The main text slot takes 512 bytes, so 511 of the 600 letters remain.
    EXPECT_EQ(std::strlen(DxfEntityText(text, 1, 0)), 511u);
    DxfFreeEntity(text);
}

TEST_F(PocketDxfModelTest, ClosedAndOpenCurvesBecomePolylines)
{
    // The closed curve repeats its first point at the end; the polyline drops that repetition and
    // sets flag 1 instead, so four points give three vertices. The open curve keeps four, and a
    // bulge adds flag 2.
    const PocketPoint closed[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 0}};
    const PocketPoint open[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        const PocketPoint* points;
        double bulge0;
        int vertices;
        int flags;
    } cases[] = {{closed, 0.0, 3, 1}, {open, 0.0, 4, 0}, {open, 0.5, 4, 2}};
    for (const Case& c : cases) {
        PocketPolylineGeom* curve = PocketPolylineGeomFromPoints(c.points, 4);
        ASSERT_NE(curve, nullptr);
        // The curve stores x, y and bulge in turn, so index 2 is the bulge of the first vertex.
        curve->main.vertices[2] = c.bulge0;
        // Four points bound three segments, so the parameters 0 to 3 cover the whole curve.
        DxfEntity* e = DxfPolylineFromCurve(nullptr, curve, 0.0, 3.0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(DxfEntityInt(e, 70, 0), c.flags);
        const PocketList* vertices = DxfEntityChildren(e);
        ASSERT_EQ(PocketListCount(vertices), c.vertices);
        const auto* first = static_cast<const DxfEntity*>(PocketListFirstItem(vertices));
        const auto* last = static_cast<const DxfEntity*>(PocketListLastItem(vertices));
        EXPECT_EQ(DxfEntityReal(first, 42, 0), c.bulge0);
        // In the open cases the last vertex starts no segment; in the closed case it starts the
        // straight one back to (0, 0). Its bulge is 0 either way.
        EXPECT_EQ(DxfEntityReal(last, 42, 0), 0.0);
        // The last vertex is points[2] = (2, 2) for the closed curve and points[3] = (0, 2) for
        // the open ones.
        EXPECT_EQ(DxfEntityReal(last, 10, 0), c.points[c.vertices - 1].x);
        EXPECT_EQ(DxfEntityReal(last, 20, 0), c.points[c.vertices - 1].y);
        DxfFreeEntity(e);
        PocketPolylineGeomFree(curve);
    }
    EXPECT_EQ(DxfLiveHandleCount(), 0);
}

TEST_F(PocketDxfModelTest, PartOfACurveIsCutOutFirst)
{
    const PocketPoint open[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    PocketPolylineGeom* curve = PocketPolylineGeomFromPoints(open, 4);
    // Parameter 0.5 is the middle of the first segment, (1, 0), and 2.0 is the third point. With
    // (2, 0) between them, three vertices remain.
    DxfEntity* e = DxfPolylineFromCurve(nullptr, curve, 0.5, 2.0);
    ASSERT_NE(e, nullptr);
    const PocketList* vertices = DxfEntityChildren(e);
    ASSERT_EQ(PocketListCount(vertices), 3);
    const auto* first = static_cast<const DxfEntity*>(PocketListFirstItem(vertices));
    EXPECT_NEAR(DxfEntityReal(first, 10, 0), 1.0, 1e-12);
    DxfFreeEntity(e);
    PocketPolylineGeomFree(curve);
}

TEST_F(PocketDxfModelTest, ArcElementsBecomeArcsCirclesOrLines)
{
    const double d = M_PI / 180.0;
    const PocketPoint a = {std::cos(30 * d), std::sin(30 * d)};
    const PocketPoint b = {std::cos(-30 * d), std::sin(-30 * d)};
    // Runs clockwise from 30 to -30 degrees, a sweep of 60, so the bulge is -tan(15 degrees),
    // about -0.268. A DXF arc always runs counter-clockwise, so the ends change places: 330 to 30.
    PocketElement* clockwise = ArcElement(a, b, -std::tan(60 * d / 4));
    DxfEntity* arc = DxfEntityFromElement(nullptr, clockwise);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->kind, DxfKindArc);
    EXPECT_NEAR(DxfEntityReal(arc, 50, 0), 330.0, 1e-9);
    EXPECT_NEAR(DxfEntityReal(arc, 51, 0), 30.0, 1e-9);
    EXPECT_NEAR(DxfEntityReal(arc, 40, 0), 1.0, 1e-9);
    DxfFreeEntity(arc);

    PocketElement* counter = ArcElement(b, a, std::tan(60 * d / 4));
    arc = DxfEntityFromElement(nullptr, counter);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(DxfEntityReal(arc, 50, 0), 330.0, 1e-9);
    // The same arc travelled the other way. Its end angle may come out as 390 instead of 30, which
    // fmod makes equal.
    EXPECT_NEAR(std::fmod(DxfEntityReal(arc, 51, 0), 360.0), 30.0, 1e-9);
    DxfFreeEntity(arc);

    // The same end points and bulge, but a parameter range up to 2 makes it a full turn, and so a
    // circle around the origin.
    PocketElement* full = ArcElement(a, b, -std::tan(60 * d / 4), 0.0, 2.0);
    DxfEntity* circle = DxfEntityFromElement(nullptr, full);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->kind, DxfKindCircle);
    EXPECT_NEAR(DxfEntityReal(circle, 10, 0), 0.0, 1e-9);
    DxfFreeEntity(circle);

    const PocketPoint p0 = {1, 2}, p1 = {3, 5};
    PocketElement* segment = PocketNewLine(&p0, &p1);
    DxfEntity* line = DxfEntityFromElement(nullptr, segment);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, DxfKindLine);
    EXPECT_EQ(DxfEntityReal(line, 21, 0), 5.0);
    DxfFreeEntity(line);

    for (PocketElement* e : {clockwise, counter, full, segment}) PocketFreeElement(e);
}

TEST_F(PocketDxfModelTest, ARepeatedApplicationGroupEntersTheRepeatListOnce)
{
    // Groups can be added only to a registered application, which is why the unknown name NONE is
    // refused.
    ASSERT_NE(DxfRegisterApp(File(), "TESS"), nullptr);
    EXPECT_FALSE(DxfAppAddGroup(File(), "NONE", 1040));
    ASSERT_TRUE(DxfAppAddGroup(File(), "TESS", 1001));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(DxfAppAddGroup(File(), "TESS", 1040));
    const int* t = DxfAppTemplate(File(), "TESS");
    // The repeat list comes first, with its mark, its length 1 and the code 1040. Then come the
    // groups in the order they were added, with 1040 three times, and the end mark.
    const int expected[] = {DxfMarkRepeat, 1, 1040, 1001, 1040, 1040, 1040, DxfMarkEnd};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), t));
    // The template grows past its first 32 entries.
    for (int k = 0; k < 40; ++k) ASSERT_TRUE(DxfAppAddGroup(File(), "TESS", 1070));
    // 32 bytes for the name in group 1001, 8 for each of the three reals and 4 for each of the 40
    // integers, 216 in total; the repeat list takes no room. The template is fetched again because
    // growing may have moved it, so t is no longer used.
    EXPECT_EQ(DxfBufferSize(DxfAppTemplate(File(), "TESS")), 32 + 3 * 8 + 40 * 4);
}

TEST_F(PocketDxfModelTest, TheFilterMatchesAndDropsUnnamedApplicationData)
{
    for (const char* app : {"KEEP", "DROP"}) {
        DxfRegisterApp(File(), app);
        DxfAppAddGroup(File(), app, 1001);
        DxfAppAddGroup(File(), app, 1040);
    }
    DxfEntity* line = DxfNewLine(File(), nullptr, nullptr);
    DxfEntitySet(line, 8, 0, "PARTS");
    DxfEntitySetInt(line, 62, 0, 3);
    line->appData = PocketNewList();
    PocketListAppend(line->appData, DxfNewAppData(File(), "KEEP"));
    PocketListAppend(line->appData, DxfNewAppData(File(), "DROP"));
    const double v = 2.5;
    // The value is passed by address, because its type depends on the group code.
    EXPECT_TRUE(DxfEntitySetAppValue(line, "KEEP", 1040, 0, &v));
    EXPECT_EQ(DxfSlotGetReal(DxfEntityAppSlot(line, "KEEP", 1040, 0)), 2.5);

    DxfFilter* filter = DxfNewFilter();
    struct Case {
        int mask;
        // An empty layer and colour 15 match anything: the line has colour 3 and still passes the
        // first row. The other rows fail by kind, by layer or by colour.
        const char* layer;
        int colour;
        bool match;
    } cases[] = {{DxfKindAll, "", 15, true},       {DxfKindArc, "", 15, false},
                 {DxfKindLine, "PARTS", 3, true},  {DxfKindAll, "OTHER", 15, false},
                 {DxfKindAll, "", 4, false}};
    // Matching also removes application data that the filter does not name. Keeping all
    // applications leaves both entries in place through the five matches.
    DxfFilterAllApps(filter);
    for (const Case& c : cases) {
        filter->mask = c.mask;
        std::strcpy(filter->layer, c.layer);
        filter->colour = c.colour;
        EXPECT_EQ(DxfFilterMatch(line, filter) != 0, c.match) << c.mask << c.layer << c.colour;
    }
    EXPECT_EQ(PocketListCount(line->appData), 2);

    // After this call with a null name the filter no longer keeps every application. KEEP is then
    // added twice but listed once.
    DxfFilterRemoveApp(filter, nullptr);
    DxfFilterAddApp(filter, "KEEP");
    DxfFilterAddApp(filter, "KEEP");
    EXPECT_EQ(PocketListCount(filter->apps), 1);
    filter->mask = DxfKindArc;
    EXPECT_FALSE(DxfFilterMatch(line, filter));  // dropped whatever the result
    EXPECT_EQ(PocketListCount(line->appData), 1);
    EXPECT_NE(DxfEntityFindApp(line, "KEEP"), nullptr);
    EXPECT_EQ(DxfEntityFindApp(line, "DROP"), nullptr);
    DxfFreeFilter(filter);
    DxfFreeEntity(line);
}

TEST_F(PocketDxfModelTest, ChildListsAndLayerNamesAreFreedWithTheirEntity)
{
    const int before = DxfLiveHandleCount();
    DxfEntity* polyline = DxfNewPolyline(nullptr, 0, 0);
    const double p[3] = {1, 2, 0};
    ASSERT_NE(DxfPolylineAddVertex(nullptr, polyline, p, 0.0, 1), nullptr);
    ASSERT_NE(DxfPolylineAddVertex(nullptr, polyline, p, 0.0, 8), nullptr);
    // Vertex flags 1 and 8 mark vertices added by fitting, and they raise bits 2 and 4 in the
    // polyline: 2 + 4 = 6.
    EXPECT_EQ(DxfEntityInt(polyline, 70, 0), 6);
    DxfEntity* insert = DxfNewInsert(nullptr, "B", nullptr, 1.0, 0.0, 1, 1, 0.0, 0.0);
    EXPECT_EQ(DxfEntityInt(insert, 66, 0), 0);
    // Returns the insert and not the new attribute. Group 66 changes from 0 to 1 with the first
    // attribute.
    ASSERT_EQ(DxfInsertAddAttrib(nullptr, insert, p, 1.0, "v", "T", 0, 0, 0.0, 1.0, ""), insert);
    EXPECT_EQ(DxfEntityInt(insert, 66, 0), 1);
    DxfEntity* viewport = DxfNewViewport(nullptr, p, 10, 5, 1, 2, nullptr, nullptr);
    ASSERT_EQ(DxfViewportAddLayer(viewport, "HIDDEN"), viewport);
    EXPECT_EQ(PocketListCount(DxfViewportLayers(viewport)), 1);
    // Layer names can be added to a viewport alone; another kind gives null.
    EXPECT_EQ(DxfViewportAddLayer(insert, "X"), nullptr);
    EXPECT_STREQ(DxfEntityText(viewport, 1002, 3), "}");
    EXPECT_EQ(DxfEntityInt(viewport, 1070, 0), 16);
    // One handle for each of the three entities' lists, however many children a list has. Freeing
    // the entities must bring the count back to where it began.
    EXPECT_EQ(DxfLiveHandleCount(), before + 3);
    for (DxfEntity* e : {polyline, insert, viewport}) DxfFreeEntity(e);
    EXPECT_EQ(DxfLiveHandleCount(), before);
}

TEST_F(PocketDxfModelTest, ArbitraryAxisOfTheWorldZIsTheWorldFrame)
{
    double n[3] = {0, 0, 0}, x[3], y[3];
    DxfArbitraryAxis(n, x, y);
    // A normal of length zero is replaced in place by the z axis.
    EXPECT_EQ(n[2], 1.0);
    EXPECT_NEAR(x[0], 1.0, 1e-15);
    EXPECT_NEAR(y[1], 1.0, 1e-15);
    double m[3] = {1, 0, 0};
    DxfArbitraryAxis(m, x, y);
    EXPECT_NEAR(x[1], 1.0, 1e-15);  // z crossed with the normal
    EXPECT_NEAR(y[2], 1.0, 1e-15);
}

TEST_F(PocketDxfModelTest, AFailedAllocationGivesNullAndTheErrorBit)
{
    // Opens the file before the gate is armed, so that its own allocations are not the ones to
    // fail.
    ASSERT_NE(File(), nullptr);
    for (int n = 1; n <= 3; ++n) {
        // Moving n on puts the failure at a different step of building the polyline and its first
        // vertex.
        AllocGate::Arm(n);
        DxfEntity* polyline = DxfNewPolyline(File(), 0, 0);
        const double p[3] = {0, 0, 0};
        DxfEntity* v = polyline ? DxfPolylineAddVertex(File(), polyline, p, 0, 0) : nullptr;
        // Disarmed before the checks and the release, so that they run with working allocation.
        AllocGate::Disarm();
        if (!polyline) {
            EXPECT_EQ(File()->errors & DxfErrorAlloc, DxfErrorAlloc);
        } else if (!v) {
            // A vertex that could not be completed must not remain in the polyline's list.
            EXPECT_LE(PocketListCount(DxfEntityChildren(polyline)), 0);
        }
        DxfFreeEntity(polyline);
    }
}

}  // namespace
}  // namespace pockettest
