// The DXF half against dxflib: dxflib reads our ASCII files to the same
// entities and coordinates, and we read a file dxflib wrote.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>
#include <memory>

#include "older/pocket/tests/PocketDxfTesting.h"

namespace pockettest {
namespace {

// What dxflib reports, one "KIND x y ..." line per entity or vertex.
class Collect : public DL_CreationAdapter {
public:
    std::vector<std::string> seen;
    // The overrides are called by DL_Dxf::in as it parses, so the order of the strings is the
    // order in the file. Six significant digits hide the rounding of decimal text. Callbacks not
    // overridden here do nothing, so other records leave no trace.
    void addPoint(const DL_PointData& d) override { Add("POINT %.6g %.6g %.6g", d.x, d.y, d.z); }
    void addLine(const DL_LineData& d) override
    {
        Add("LINE %.6g %.6g %.6g %.6g", d.x1, d.y1, d.x2, d.y2);
    }
    void addArc(const DL_ArcData& d) override
    {
        Add("ARC %.6g %.6g %.6g %.6g %.6g", d.cx, d.cy, d.radius, d.angle1, d.angle2);
    }
    void addCircle(const DL_CircleData& d) override
    {
        Add("CIRCLE %.6g %.6g %.6g", d.cx, d.cy, d.radius);
    }
    // The vertices arrive afterwards through addVertex and follow as lines of their own.
    void addPolyline(const DL_PolylineData& d) override { Add("POLYLINE %d", d.flags); }
    void addVertex(const DL_VertexData& d) override
    {
        Add("VERTEX %.6g %.6g %.6g", d.x, d.y, d.bulge);
    }

private:
    // The format and the values must agree in number and type. The longest line has five numbers
    // of at most 13 characters each, which fits the buffer with room to spare.
    template <class... A>
    void Add(const char* format, A... values)
    {
        char text[160];
        std::snprintf(text, sizeof text, format, values...);
        seen.push_back(text);
    }
};

// Renders our entities with the same formats as Collect, so that the two vectors can be compared
// directly. A change to a format has to be made in both places.
std::vector<std::string> Ours(const PocketList* entities)
{
    std::vector<std::string> out;
    char text[160];
    for (PocketNode* n = PocketListHead(entities); n; n = n->next) {
        const auto* e = static_cast<const DxfEntity*>(n->item);
        // Reads the first occurrence, index 0, of a group code. Codes 10, 20 and 30 are the first
        // point, 11 and 21 the second, 40 the radius, 50 and 51 the angles and 42 the bulge.
        auto r = [e](int code) { return DxfEntityReal(e, code, 0); };
        switch (e->kind) {
            case DxfKindPoint:
                std::snprintf(text, sizeof text, "POINT %.6g %.6g %.6g", r(10), r(20), r(30));
                break;
            case DxfKindLine:
                std::snprintf(text, sizeof text, "LINE %.6g %.6g %.6g %.6g", r(10), r(20), r(11), r(21));
                break;
            case DxfKindArc:
                std::snprintf(text, sizeof text, "ARC %.6g %.6g %.6g %.6g %.6g", r(10), r(20), r(40),
                              r(50), r(51));
                break;
            case DxfKindCircle:
                std::snprintf(text, sizeof text, "CIRCLE %.6g %.6g %.6g", r(10), r(20), r(40));
                break;
            case DxfKindPolyline:
                std::snprintf(text, sizeof text, "POLYLINE %d", DxfEntityInt(e, 70, 0));
                // The polyline's own line goes in before those of its vertices, as dxflib reports
                // them. The continue skips the shared push_back below, which would add the
                // polyline a second time.
                out.push_back(text);
                for (const std::string& v : Ours(DxfEntityChildren(e))) out.push_back(v);
                continue;
            case DxfKindVertex:
                std::snprintf(text, sizeof text, "VERTEX %.6g %.6g %.6g", r(10), r(20), r(42));
                break;
            default:
                continue;
        }
        out.push_back(text);
    }
    return out;
}

class PocketDxfDxflibTest : public PocketTest {
protected:
    DxfScratch scratch_;
};

TEST_F(PocketDxfDxflibTest, DxflibReadsOurAsciiFilesToTheSameEntities)
{
    // The coordinates are sums of powers of two with few digits, so they print exactly in six
    // significant digits.
    const double a[3] = {1.5, -2.25, 0.5}, b[3] = {4, 8.125, 0}, c[3] = {-3, 2, 0};
    for (int release : {10, 11}) {
        const std::string path = scratch_.File("r" + std::to_string(release) + ".dxf");
        DxfFile* f = DxfOpen(path.c_str(), DxfWrite | DxfAscii);
        DxfSetRelease(f, release);
        PocketList* list = PocketNewList();
        PocketListAppend(list, DxfNewPoint(f, a));
        PocketListAppend(list, DxfNewLine(f, a, b));
        PocketListAppend(list, DxfNewArc(f, c, 2.5, 30, 300));
        PocketListAppend(list, DxfNewCircle(f, b, 0.75));
        DxfEntity* polyline = DxfNewPolyline(f, 1, 0);
        // Bulges 0.5, 0 and -1 cover a counter-clockwise arc, a straight segment and a clockwise
        // half circle.
        DxfPolylineAddVertex(f, polyline, a, 0.5, 0);
        DxfPolylineAddVertex(f, polyline, b, 0.0, 0);
        DxfPolylineAddVertex(f, polyline, c, -1.0, 0);
        PocketListAppend(list, polyline);
        ASSERT_TRUE(DxfWriteEntities(f, list));
        // Our file has to be closed before dxflib opens the same path. The entities outlive it and
        // are still needed for the comparison.
        ASSERT_TRUE(DxfClose(f));

        Collect collect;
        DL_Dxf dxf;
        ASSERT_TRUE(dxf.in(path, &collect)) << path;
        EXPECT_EQ(collect.seen, Ours(list)) << path;
        // Point, line, arc, circle, polyline and three vertices make eight. The count catches the
        // case where both sides leave out the same entity and still compare equal.
        EXPECT_EQ(collect.seen.size(), 8u);
        PocketFreeList(list, DxfFreeEntityItem);
    }
}

TEST_F(PocketDxfDxflibTest, AFileDxflibWroteIsRead)
{
    const std::string path = scratch_.File("dxflib.dxf");
    {
        DL_Dxf dxf;
        // The caller owns the writer that out() returns. The inner scope ends its life before our
        // reader opens the file.
        std::unique_ptr<DL_WriterA> dw(dxf.out(path.c_str(), DL_Codes::AC1009));
        ASSERT_NE(dw, nullptr);
        // Layer PARTS, with colour 256 meaning by layer, and the linetype by layer as well.
        const DL_Attributes attributes("PARTS", 256, -1, "BYLAYER", 1.0);
        // writeHeader leaves its section open, so the sectionEnd that follows belongs to it.
        dxf.writeHeader(*dw);
        dw->sectionEnd();
        dw->sectionEntities();
        dxf.writeLine(*dw, DL_LineData(1.5, 2.5, 0, 3, 4, 0), attributes);
        dxf.writeCircle(*dw, DL_CircleData(-1, 2, 0, 0.5), attributes);
        dxf.writeArc(*dw, DL_ArcData(0, 0, 0, 2, 45, 135), attributes);
        dxf.writePoint(*dw, DL_PointData(7, 8, 9), attributes);
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    DxfFile* f = DxfOpen(path.c_str(), DxfRead);
    ASSERT_NE(f, nullptr);
    PocketList* list = PocketNewList();
    // A null block name selects the ENTITIES section.
    EXPECT_TRUE(DxfReadEntities(f, nullptr, list));
    DxfClose(f);
    // The entities come back in the order they were written. The z values of the line are not part
    // of its string, while the point shows its 9.
    EXPECT_EQ(Ours(list), (std::vector<std::string>{"LINE 1.5 2.5 3 4", "CIRCLE -1 2 0.5",
                                                    "ARC 0 0 2 45 135", "POINT 7 8 9"}));
    // Group 8 is the layer name.
    for (PocketNode* n = PocketListHead(list); n; n = n->next)
        EXPECT_STREQ(DxfEntityText(static_cast<DxfEntity*>(n->item), 8, 0), "PARTS");
    PocketFreeList(list, DxfFreeEntityItem);
}

}  // namespace
}  // namespace pockettest
