// The DXF export: header variables, tables and entities as written, every
// file through ezdxf's audit, and a round trip through the import.
#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/Layer.h"
#include "companion/document/PlumoExchange.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/DXFExport.h"
#include "companion/exchange/DXFReader.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/testing/OutsideCheck.h"

namespace {

using namespace zarn_test;

// Collects the texts passed to ShowMessage. It stands at namespace scope so that the handler set
// in SetUp needs no capture, and SetUp clears it so that a test sees only its own messages.
std::vector<CString> g_messages;

// The value stays text, so the expectations compare the spelling in the file: 10=0.0 does not
// equal 10=0.
struct Group {
    int code;
    std::string value;
};

// Takes the file two lines at a time, the code and then its value. A file that does not open gives
// an empty list, and a code line that is not a number makes stoi throw, which fails the test.
std::vector<Group> ReadGroups(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Group> out;
    std::string code, value;
    // Codes may be padded with blanks, and a CR can stay behind when getline splits at LF. Without
    // the trim neither the stoi input nor the compared values would be uniform.
    auto trim = [](std::string s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
        size_t i = 0;
        while (i < s.size() && s[i] == ' ') ++i;
        return s.substr(i);
    };
    // Both reads must succeed before a group is stored, so a last line without its partner is
    // dropped.
    while (std::getline(in, code) && std::getline(in, value))
        out.push_back({std::stoi(trim(code)), trim(value)});
    return out;
}

// A section's name is the value of the group right after 0/SECTION, which is why the loop stops
// one group before the end.
std::vector<std::string> Sections(const std::vector<Group>& g)
{
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < g.size(); ++i)
        if (g[i].code == 0 && g[i].value == "SECTION") out.push_back(g[i + 1].value);
    return out;
}

// The groups that follow a header variable, up to the next one, as "code=value".
std::string Variable(const std::vector<Group>& g, const std::string& name, int which = 0)
{
    for (size_t i = 0; i < g.size(); ++i) {
        // The order of the tests matters: which is counted down only when the name has matched.
        // With which = 1 the first match is passed over and the second one is used.
        if (g[i].code != 9 || g[i].value != name || which-- > 0) continue;
        std::string s;
        // Code 9 starts the next variable and code 0 the ENDSEC, so either one ends the value.
        for (size_t j = i + 1; j < g.size() && g[j].code != 9 && g[j].code != 0; ++j)
            s += (s.empty() ? "" : " ") + std::to_string(g[j].code) + "=" + g[j].value;
        return s;
    }
    // An absent variable gives a text that no expected value equals, so the failure message shows
    // what happened.
    return "missing";
}

// The entities of the ENTITIES section, each as its type and the groups
// asked for, "LINE 8=main 10=0.0 ...".
std::vector<std::string> Entities(const std::vector<Group>& g, const std::vector<int>& codes)
{
    std::vector<std::string> out;
    bool inside = false;
    for (size_t i = 0; i < g.size(); ++i) {
        // The group before must be SECTION, so that a name or text ENTITIES elsewhere in the file
        // does not switch the collecting on.
        if (g[i].code == 2 && g[i].value == "ENTITIES" && i > 0 && g[i - 1].value == "SECTION")
            inside = true;
        if (!inside || g[i].code != 0) continue;
        // Leaving here keeps what follows, such as the OBJECTS section, out of the result.
        if (g[i].value == "ENDSEC") break;
        std::string s = g[i].value;
        // The groups come out in the order of the file, not in that of codes, and a repeated code
        // is listed each time, as the knots of a SPLINE are. With no codes asked for, only the
        // type is left. VERTEX and SEQEND also begin with code 0 and so get entries of their own.
        for (size_t j = i + 1; j < g.size() && g[j].code != 0; ++j)
            for (int c : codes)
                if (g[j].code == c) s += " " + std::to_string(c) + "=" + g[j].value;
        out.push_back(s);
    }
    return out;
}

// The LAYER table's declared count and its entries' names.
std::string LayerTable(const std::vector<Group>& g)
{
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        if (g[i].code != 0 || g[i].value != "TABLE" || g[i + 1].value != "LAYER") continue;
        std::string s;
        for (size_t j = i + 2; j < g.size() && g[j].value != "ENDTAB"; ++j) {
            // The first 70 in the table is the declared count. Once s holds text, the 70 of a
            // layer entry, which carries its flags, is passed over.
            if (g[j].code == 70 && s.empty()) s = g[j].value + ":";
            if (g[j].code == 0 && g[j].value == "LAYER" && j + 1 < g.size()) {
                // An entry reaches to the next code 0, and its code 2 is the name. Count and names
                // together read like "2: main 0", so a count that does not match the entries shows
                // up in the expected text.
                for (size_t k = j + 1; k < g.size() && g[k].code != 0; ++k)
                    if (g[k].code == 2) s += " " + g[k].value;
            }
        }
        return s;
    }
    return "none";
}

// Exports the drawing d of the base fixture into a folder of its own. Export does the whole run
// and the audit; the tests that stop or fail midway drive CDXFExport directly.
class DxfExport : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        // Held from SetUp to TearDown because Export writes AcadType into the global profile
        // settings. TearDown lets go of it before the base fixture is taken down, the reverse of
        // the order here.
        m_settings =
            std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{"AcadType"});
        g_messages.clear();
        GetPlumoServices().ShowMessage = [](const CString& text) { g_messages.push_back(text); };
        // Only this folder is created. A path through a further folder below it, such as missing/,
        // therefore cannot be opened for writing.
        folder = std::string(g_PlumoWorkFolder.GetString()) + "/dxfout";
        platform::CreateFolders(folder.c_str());
    }
    void TearDown() override
    {
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // A contour of the elements as they are, joined end to end as given.
    VCadContour* Chain(std::vector<VCadObject*> elements, int layer = 0)
    {
        // The layer is an index into d.m_Layers: after SetLayers({"None", "Cut"}) a contour with
        // layer 1 is expected in the file on Cut.
        auto* c = new VCadContour;
        for (VCadObject* e : elements) c->AppendObject(e);
        c->layer = layer;
        return File(c);
    }
    static VCadObject* LineOf(GLPoint a, GLPoint b)
    {
        auto* e = new VCadObject;
        e->SetLine(a, b);
        return e;
    }
    // The order is start, centre, end. The sweep is in radians and stays positive for a clockwise
    // arc, where only ccw changes: three quarters clockwise is 1.5 * M_PI with false.
    static VCadObject* ArcOf(GLPoint s, GLPoint c, GLPoint end, double sweep, bool ccw)
    {
        auto* e = new VCadObject;
        e->SetArc(s, c, end, sweep, ccw);
        return e;
    }
    // Fills the points directly, so counts that make no whole cubic pieces can be built too. Point
    // i lies at x = i, with y and y + 1 in turn: for y = 10 the points are (0,10), (1,11), (2,10),
    // (3,11) and so on.
    static VCadObject* BezierOf(int count, double y)
    {
        auto* e = new VCadObject;
        e->kind = VCadObject::bezier;
        for (int i = 0; i < count; ++i) e->points.push_back({GLPoint(i, y + (i % 2), 0, 0), false});
        return e;
    }
    void SetLayers(std::vector<const char*> names)
    {
        // The list holds plain pointers, so the old layers are deleted before it is cleared.
        for (CLayer* l : d.m_Layers) delete l;
        d.m_Layers.clear();
        for (const char* n : names) d.m_Layers.push_back(new CLayer(n));
    }
    // Writes the selected contours as the command does, then audits the file.
    std::string Export(const char* name, int acadType)
    {
        // The version has to be set before the writing starts: 0 is expected to give AC1009 and 1
        // to give AC1015.
        g_ProfileSettings.SetInt("AcadType", acadType);
        const std::string path = folder + "/" + name;
        CDXFExport dxf;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(dxf.WriteFile(path.c_str(), &d));
        // The choice of contours is made here, not left to WriteContour: a contour with selection
        // 0 is never handed over.
        for (int i = 0; i < d.GetContourCount(); ++i)
            if (d.GetContour(i)->selection == 1) dxf.WriteContour(d.GetContour(i));
        // Must come before the audit. Until the export is finished, the path still holds the old
        // file or none.
        EXPECT_TRUE(dxf.Finish());
        const platform::testing::DxfAudit audit = platform::testing::AuditDxf(path);
        EXPECT_TRUE(audit.ok) << audit.report;
        EXPECT_EQ(audit.errors, 0) << audit.report;
        return path;
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    std::string folder;
};

TEST_F(DxfExport, SectionsUnitsAndLayerTablesByVersionAndDrawing)
{
    // In DXF, $INSUNITS 4 stands for millimetres and 1 for inches, and $MEASUREMENT 1 for metric.
    // AcadType 0 writes no TABLES section, hence the layer table "none". A drawing that has a
    // layer 0 itself must not get a second one, so case two declares two entries and case three
    // four.
    const struct {
        int acadType;
        bool metric;
        std::vector<const char*> layers;
        std::vector<std::string> sections;
        const char* measurement;
        const char* insunits;
        const char* layerTable;
    } cases[] = {
        {0, true, {"None"}, {"HEADER", "ENTITIES", "OBJECTS"}, "70=1", "70=4", "none"},
        {1,
         true,
         {"0"},
         {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"},
         "70=1",
         "70=4",
         "2: main 0"},
        {1,
         false,
         {"None", "Cut"},
         {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"},
         "70=0",
         "70=1",
         "4: 0 main None Cut"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.layerTable);
        g_bPlumoMetric = k.metric;
        SetLayers(k.layers);
        Square(0, 0, 10);
        const auto g = ReadGroups(Export("units.dxf", k.acadType));
        EXPECT_EQ(Sections(g), k.sections);
        EXPECT_EQ(Variable(g, "$ACADVER"), k.acadType ? "1=AC1015" : "1=AC1009");
        EXPECT_EQ(Variable(g, "$MEASUREMENT"), k.measurement);
        EXPECT_EQ(Variable(g, "$INSUNITS"), k.insunits);
        // This variable is expected twice in the header with different values, so both occurrences
        // are looked up by their index.
        EXPECT_EQ(Variable(g, "$UCSORTHOVIEW", 0), "70=1");
        EXPECT_EQ(Variable(g, "$UCSORTHOVIEW", 1), "70=0");
        EXPECT_EQ(Variable(g, "$SPLINETYPE"), "70=6");
        EXPECT_EQ(Variable(g, "$TEXTSTYLE"), "7=Standard");
        EXPECT_EQ(LayerTable(g), k.layerTable);
        // One square gives four LINE entities and nothing else; the empty code list leaves just
        // the types.
        EXPECT_EQ(Entities(g, {}), std::vector<std::string>(4, "LINE"));
        // Each case files a square of its own. Without this the next one would count eight lines.
        d.DeleteAll();
    }
}

TEST_F(DxfExport, EntitiesByKindWithTheirGroupCodes)
{
    g_bPlumoMetric = true;
    SetLayers({"None", "Cut"});
    const GLPoint o(0, 0, 0, 0), x(1, 0, 0, 0), y(0, 1, 0, 0);
    Chain({ArcOf(x, o, y, M_PI / 2, true)}, 1);
    // A DXF arc runs counterclockwise from code 50 to code 51. This one goes clockwise from 0
    // degrees to 90 by way of 270, so its ends are expected swapped: from 90 round to 0, again 270
    // degrees.
    Chain({ArcOf(x, o, y, 1.5 * M_PI, false)}, 0);
    // Seven points are two cubic pieces that share the fourth point. Two SPLINEs are expected, and
    // the joint (3,11) ends the first and begins the second.
    Chain({BezierOf(7, 10)});
    Chain({BezierOf(4, 20)});
    // Three points make no cubic piece, so the expected list has no entity at y = 30. The
    // reference point below leaves none either.
    Chain({BezierOf(3, 30)});
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(5, 5, 0, 0), 2.5);
    Chain({circle});
    auto* mark = new VCadObject;
    mark->kind = VCadObject::refPoint;
    mark->points.push_back({GLPoint(7, 7, 0, 0), false});
    Chain({mark});
    auto* poly = new VCadObject;
    // The last point repeats the first. The expected POLYLINE has the closed flag 70=1 and still
    // four vertices, the repeated one included.
    poly->SetPolyline(
        {GLPoint(0, 40, 0, 0), GLPoint(4, 40, 0, 0), GLPoint(4, 44, 0, 0), GLPoint(0, 40, 0, 0)});
    Chain({poly});
    // Not selected, so no LINE may appear among the entities.
    Square(100, 0, 1)->selection = 0;
    const auto g = ReadGroups(Export("kinds.dxf", 0));
    const std::vector<std::string> got = Entities(g, {8, 10, 20, 40, 50, 51, 70, 71, 72, 73});
    // The knots of one cubic piece: four zeros and four ones. Code 72 agrees with them, as four
    // control points plus degree three plus one make eight.
    const std::string kKnots = " 40=0.0 40=0.0 40=0.0 40=0.0 40=1.0 40=1.0 40=1.0 40=1.0";
    const std::vector<std::string> want = {
        "ARC 8=Cut 10=0.0 20=0.0 40=1.0 50=0.0 51=90.0",
        "ARC 8=None 10=0.0 20=0.0 40=1.0 50=90.0 51=0.0",
        "SPLINE 8=None 70=8 71=3 72=8 73=4" + kKnots +
            " 10=0.0 20=10.0 10=1.0 20=11.0 10=2.0 20=10.0 10=3.0 20=11.0",
        "SPLINE 8=None 70=8 71=3 72=8 73=4" + kKnots +
            " 10=3.0 20=11.0 10=4.0 20=10.0 10=5.0 20=11.0 10=6.0 20=10.0",
        "SPLINE 8=None 70=8 71=3 72=8 73=4" + kKnots +
            " 10=0.0 20=20.0 10=1.0 20=21.0 10=2.0 20=20.0 10=3.0 20=21.0",
        "CIRCLE 8=None 10=5.0 20=5.0 40=2.5",
        "POLYLINE 8=None 70=1 10=0.0 20=0.0",
        "VERTEX 8=None 10=0.0 20=40.0",
        "VERTEX 8=None 10=4.0 20=40.0",
        "VERTEX 8=None 10=4.0 20=44.0",
        "VERTEX 8=None 10=0.0 20=40.0",
        "SEQEND",
    };
    EXPECT_EQ(got, want);
}

TEST_F(DxfExport, ANearlyClosedContourIsWrittenClosedAndTheDrawingKeepsItsPoints)
{
    g_bPlumoMetric = true;
    // The end misses the start by 0.005, the hypotenuse of 0.003 and 0.004.
    const GLPoint a(0, 0, 0, 0), b(10, 0, 0, 0), c(10, 10, 0, 0), gap(0.003, 0.004, 0, 0);
    // The second line starts 0.001 away from the first one's end.
    VCadContour* contour =
        Chain({LineOf(a, b), LineOf(GLPoint(10.001, 0, 0, 0), c), LineOf(c, gap)});
    const auto g = ReadGroups(Export("closed.dxf", 1));
    // Each line starts exactly where the one before ends. The first takes the chain's last end
    // point (0.003,0.004) as its start, and the second starts at 10.0 instead of 10.001.
    EXPECT_EQ(Entities(g, {10, 20, 11, 21}),
              (std::vector<std::string>{"LINE 10=0.003 20=0.004 11=10.0 21=0.0",
                                        "LINE 10=10.0 20=0.0 11=10.0 21=10.0",
                                        "LINE 10=10.0 20=10.0 11=0.003 21=0.004"}));
    // Compared exactly: the joined points may exist only in the file, so even a tiny change in the
    // drawing is an error, and no undo step may be counted.
    EXPECT_EQ(contour->GetObject(0)->GetFirstPoint().x, 0.0) << "the drawing is left as it was";
    EXPECT_EQ(contour->GetObject(1)->GetFirstPoint().x, 10.001);
    EXPECT_EQ(m_doc.m_UndoCounter, 0);
}

TEST_F(DxfExport, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    const std::string path = folder + "/missing/part.dxf";
    CDXFExport dxf;
    // The failure has to show in three ways: the return value, IsOpen, and exactly one message
    // that names the path.
    EXPECT_FALSE(dxf.WriteFile(path.c_str(), &d));
    EXPECT_FALSE(dxf.IsOpen());
    EXPECT_EQ(g_messages,
              (std::vector<CString>{CString(("File : " + path + " - Failed to open.").c_str())}));
    EXPECT_FALSE(platform::FileExists(CString(path.c_str())));
}

TEST_F(DxfExport, AnUnfinishedExportLeavesTheOldFileAsItWas)
{
    const std::string path = folder + "/keep.dxf";
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path.c_str(), "old"));
    {
        // The block ends the exporter's life without a call to Finish, after a contour has already
        // been written. The old bytes must survive this, and the .part file beside them must be
        // gone.
        CDXFExport dxf;
        ASSERT_TRUE(dxf.WriteFile(path.c_str(), &d));
        dxf.WriteContour(Square(0, 0, 1));
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path.c_str(), bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_FALSE(platform::FileExists(CString((path + ".part").c_str())));
}

TEST_F(DxfExport, TheImportReadsBackTheSamePoints)
{
    for (const bool metric : {true, false}) {
        for (const int acadType : {0, 1}) {
            SCOPED_TRACE(acadType);
            g_bPlumoMetric = metric;
            // The centre is the middle of the two ends, (1.25 + 11.125) / 2 = 6.1875, and the
            // radius is 4.9375. All these values are exact in binary, so the input itself brings
            // no rounding error.
            const GLPoint a(1.25, 2.5, 0, 0), b(11.125, 2.5, 0, 0), c(6.1875, 2.5, 0, 0);
            Chain({LineOf(GLPoint(1.25, -3, 0, 0), a), ArcOf(a, c, b, M_PI, true),
                   LineOf(b, GLPoint(11.125, -3, 0, 0))});
            Chain({BezierOf(7, 10)});
            const std::string path = Export("trip.dxf", acadType);
            // The import turns degrees into radians with a nine-digit factor:
            // arc ends come back within a millionth of the radius, the rest
            // within 1e-9.
            std::vector<GLPoint> sent;
            // Runs parallel to sent, one limit for each point. For this arc the limit is
            // 4.9375e-6.
            std::vector<double> tolerance;
            for (int i = 0; i < d.GetContourCount(); ++i)
                for (int j = 0; j < d.GetContour(i)->GetCount(); ++j) {
                    const VCadObject* e = d.GetContour(i)->GetObject(j);
                    const bool arc = e->kind == VCadObject::arcKind;
                    for (int k = 0; k < e->GetPointCount(); ++k) {
                        // Point 1 of an arc is left out here and in the loop over the imported
                        // drawing, so that both lists hold the same kinds of points.
                        if (arc && k == 1) continue;
                        sent.push_back(e->GetPoint(k));
                        tolerance.push_back(arc ? 1e-6 * e->arc.radius : 1e-9);
                    }
                }
            CDrawing back;
            CDXFReader reader;
            // BeginImport gives the reader its target before dxflib calls it, and EndImport closes
            // the import before the contours are counted.
            reader.BeginImport(&back);
            DL_Dxf dxf;
            ASSERT_TRUE(dxf.in(path, &reader));
            reader.EndImport();
            std::vector<GLPoint> got;
            for (int i = 0; i < back.GetContourCount(); ++i)
                for (int j = 0; j < back.GetContour(i)->GetCount(); ++j) {
                    const VCadObject* e = back.GetContour(i)->GetObject(j);
                    for (int k = 0; k < e->GetPointCount(); ++k)
                        if (e->kind != VCadObject::arcKind || k != 1) got.push_back(e->GetPoint(k));
                }
            // The import splits the two-piece Bezier at its joint: the same
            // points, the joint twice.
            EXPECT_EQ(got.size(), sent.size() + 1);
            // The import may return elements in another order or direction, so points are matched
            // by distance and not by index. An empty list gives 1e300 and fails the comparison.
            auto nearest = [](const GLPoint& p, const std::vector<GLPoint>& in) {
                double best = 1e300;
                for (const GLPoint& q : in) best = std::min(best, p.Distance2D(q));
                return best;
            };
            for (size_t i = 0; i < sent.size(); ++i)
                EXPECT_LT(nearest(sent[i], got), tolerance[i]) << sent[i].x << " " << sent[i].y;
            // The check in the other direction finds stray points that the import would have
            // added. Its limit of 1e-5 lies above the widest one used for the sent points.
            for (const GLPoint& p : got) EXPECT_LT(nearest(p, sent), 1e-5) << p.x << " " << p.y;
            d.DeleteAll();
        }
    }
}

}  // namespace
