// The photometric module without a display, by control id: start-up, photos from files,
// saving them, a scripted camera, and the relief from normals to the project object.
#include "main/exchange/PhotoMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "main/exchange/BmpImage.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/LitDome.h"
#include "main/mechanism/Materials.h"
#include "main/view/ViewServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"

namespace {

using exchangetest::Overlay;

// A camera driven by the test: what it reports and what was asked of it.
struct ScriptedCapture : CVideoCapture {
    // Counts the calls the module makes on its camera. It is kept apart from the capture because
    // the module takes that over from the factory, while the test still reads the counts
    // afterwards.
    struct Log {
        int runs = 0, stops = 0, pages = 0;
        std::vector<std::pair<int, int>> selected;
    };
    // Not owned; it must outlive the capture.
    Log* log;
    std::vector<std::pair<double, double>> sizes;  // per format of every device
    explicit ScriptedCapture(Log* l, std::vector<std::pair<double, double>> s)
        : log(l), sizes(std::move(s))
    {
    }
    bool GraphComplete() const override { return true; }
    int GetDeviceCount() const override { return 2; }
    CString GetDeviceName(int d) const override { return d == 0 ? "Desk Cam" : "USB Cam"; }
    // The prefix follows the device, "YUY2 320 x 240" on device 0 and "RGB24 320 x 240" on device
    // 1, so a test can tell whose formats a list shows. With no sizes the list is empty.
    std::vector<CString> ListFormats(int d) override
    {
        std::vector<CString> f;
        for (auto [w, h] : sizes) {
            CString t;
            t.Format("%s %.0f x %.0f", d == 0 ? "YUY2" : "RGB24", w, h);
            f.push_back(t);
        }
        return f;
    }
    // Reports the chosen format's size as the frame size, which the module then accepts or
    // refuses. The index is not checked, so f must be below the number of sizes.
    void SelectDevice(int d, int f) override
    {
        log->selected.emplace_back(d, f);
        m_dFrameWidth = sizes[static_cast<size_t>(f)].first;
        m_dFrameHeight = sizes[static_cast<size_t>(f)].second;
    }
    void Run() override { ++log->runs; }
    void Stop() override { ++log->stops; }
    // The clock stands still, so tests with this camera must not wait for time to pass.
    double GetClockSeconds() const override { return 1.0; }
    void ShowPropertyPages() override { ++log->pages; }
};

// Drives one module through its control ids. Tests that need a camera put their factory in place
// before Open, because the module asks for its capture while it opens.
class PhotoMetricsTest : public exchangetest::ExchangeTest {
protected:
    void Open()
    {
        // A failed ASSERT in here leaves only this helper, and the test goes on after the call.
        ASSERT_TRUE(m.Create("", nullptr, TRUE, tessarin::PhotoMetricsTemplate(),
                             WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    // Photos written as the stb BMP writer stores them, bottom row first.
    std::string WritePhoto(const std::string& name, int w, int h, const BYTE* grey)
    {
        // grey holds w * h bytes with the picture's top row first.
        platform::Image img;
        img.width = w;
        img.height = h;
        img.channels = 1;
        img.pixels.assign(grey, grey + static_cast<size_t>(w) * h);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(platform::SaveImage(CString(Path(name).c_str()), img));
        return Path(name);
    }
    std::vector<CString> WriteDome(int w, int h)
    {
        // The photo's index goes into the file name, so the paths come back in the order of the
        // dome's photos, which the module relies on when it loads them.
        const exchangetest::LitDome d = exchangetest::MakeLitDome(w, h);
        std::vector<CString> paths;
        for (size_t k = 0; k < 4; ++k)
            paths.emplace_back(
                WritePhoto("dome" + std::to_string(k) + ".bmp", w, h, d.photos[k].data()).c_str());
        return paths;
    }
    void Load(std::vector<CString> paths)
    {
        // The answer is queued before the click, since the click itself asks for the files.
        prompts.ChooseFilePaths(std::move(paths));
        m.UserClick(1406);
    }
    double MiddleZ() const
    {
        // Vertices lie row by row, so on a 150 x 112 grid the middle is 56 * 150 + 75 = 8475. This
        // holds only for a full grid, after "Create 3D" and before decimating.
        const int w = static_cast<int>(m.m_dGridW), h = static_cast<int>(m.m_dGridH);
        return m.m_Sculpture.m_Vertices[(h / 2) * w + w / 2].z;
    }
    double CornerZ() const { return m.m_Sculpture.m_Vertices[0].z; }
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }
    // Searches all messages since the overlay was last cleared, for a text that later ones may
    // have followed; Last sees only the newest.
    bool Shown(const char* text) const
    {
        for (const auto& s : Overlay())
            if (s.text == text) return true;
        return false;
    }

    // Declared before the module, so it exists for the module's whole life, destruction included.
    platform::ScriptedPrompts prompts;
    ScriptedCapture::Log captureLog;  // outlives the module, which stops its camera last
    CPhotoMetrics m;
};

TEST_F(PhotoMetricsTest, StartsWithItsSlidersListsAndNoCamera)
{
    Open();
    // One slider with the range and the start value expected of it.
    struct Slider {
        CSliderGdiCtrl* s;
        double lo, hi, value;
    } sliders[] = {{&m.m_ScaleSlider, 1, 20, 10},
                   {&m.m_FlashSlider, 0, 0.25, 0},
                   {&m.m_FisheyeXSlider, 0, 100, 0},
                   {&m.m_FisheyeYSlider, 0, 100, 0},
                   {&m.m_ThresholdSlider, 0.1, 10, 10}};
    for (const Slider& s : sliders) {
        EXPECT_DOUBLE_EQ(s.s->GetPos(), s.value);
        EXPECT_DOUBLE_EQ(s.s->GetMin(), s.lo);
        EXPECT_DOUBLE_EQ(s.s->GetMax(), s.hi);
    }
    EXPECT_EQ(m.Control(1385).items.size(), 6u);
    // The fourth entry is preselected.
    EXPECT_EQ(m.Control(1385).sel, 3);
    EXPECT_TRUE(m.Control(1386).items.empty());
    // Stops here if nothing was said, as the next lines read the first message.
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages()[0].text, "No CaptureDevices Found on your system.");
    EXPECT_EQ(prompts.Messages()[0].caption, " Problem!");
    // Adding to the project and saving the depth map both need a relief, so their buttons stay
    // disabled until the first one is made.
    EXPECT_FALSE(m.Control(1393).enabled);
    EXPECT_FALSE(m.Control(1399).enabled);
    EXPECT_EQ(m.Control(1407).check, 1);
    EXPECT_EQ(m.Control(1409).check, 1);
    EXPECT_EQ(m.Control(1281).check, 1);
    EXPECT_EQ(g_pPhotoMetrics, &m);
}

TEST_F(PhotoMetricsTest, LoadsFourSameSizePhotosUprightAndKeepsTheOldOnesOtherwise)
{
    Open();
    const int w = 48, h = 36;
    // A bright top row over a darker rest shows whether a photo was loaded upside down.
    std::vector<BYTE> top(static_cast<size_t>(w) * h, 50);
    std::fill(top.begin(), top.begin() + w, 200);  // the picture's top row
    std::vector<CString> files;
    for (int k = 0; k < 4; ++k)
        files.emplace_back(WritePhoto("p" + std::to_string(k) + ".bmp", w, h, top.data()).c_str());
    const std::vector<BYTE> other(static_cast<size_t>(30) * 20, 90);
    const CString small = WritePhoto("small.bmp", 30, 20, other.data()).c_str();
    const CString broken = Path("broken.bmp").c_str();
    // Starts with the two signature letters of a BMP, but no valid header follows them.
    platform::WriteWholeFileAtomic(broken.GetString(), "BM not a bitmap");

    // A fifth file is ignored, even one of another size.
    std::vector<CString> five = files;
    five.push_back(small);
    Load(five);
    ASSERT_TRUE(m.m_bPhotosComplete);
    EXPECT_EQ(m.m_dPhotoW, w);
    EXPECT_EQ(m.m_dPhotoH, h);
    EXPECT_EQ(m.m_pPhotos[3]->m_pPixels[0], 200);
    // The first pixel of the bottom row, at 48 * 35 = 1680.
    EXPECT_EQ(m.m_pPhotos[3]->m_pPixels[static_cast<size_t>(w) * (h - 1)], 50);
    EXPECT_TRUE(m.m_bNormalsReady);
    // Four identical photos agree perfectly.
    EXPECT_EQ(m.m_dConfidence, 0.0);
    EXPECT_EQ(prompts.FileRequests().back().filter, "BMP Files(*.BMP)|*.BMP|");
    EXPECT_TRUE(prompts.FileRequests().back().multiSelect);

    // In the last two cases good files come before the bad one, so the module may not give up its
    // old photos until all four have been read and compared.
    struct Case {
        const char* what;
        std::vector<CString> paths;
    } refused[] = {{"three files", {files[0], files[1], files[2]}},
                   {"unequal sizes", {files[0], files[1], small, files[3]}},
                   {"a broken file", {files[0], broken, files[2], files[3]}}};
    for (const Case& c : refused) {
        // Cleared so that the message checked below can only come from this load.
        Overlay().clear();
        Load(c.paths);
        EXPECT_EQ(Last(), " 4 same size files required, nothing loaded.") << c.what;
        EXPECT_EQ(m.m_dPhotoW, w) << c.what;
        EXPECT_EQ(m.m_pPhotos[0]->m_pPixels[0], 200) << c.what;
        // A refused load keeps the photos but drops the normals made from them; they have to be
        // calculated again.
        EXPECT_FALSE(m.m_bNormalsReady) << c.what;
    }
}

TEST_F(PhotoMetricsTest, WorksOnPhotosFromFilesWhenNoCameraCanBeMade)
{
    // The factory returns no capture at all, which is a different case from a capture that reports
    // no devices.
    tessarin::CaptureFactory old =
        tessarin::SetCaptureFactory([] { return std::unique_ptr<CVideoCapture>(); });
    Open();
    // The factory is global, so it is put back for the tests that follow. Open has already used it
    // by now, and a failed ASSERT inside Open would not skip this line.
    tessarin::SetCaptureFactory(old);
    EXPECT_TRUE(m.Control(1386).items.empty());
    Load(WriteDome(32, 24));
    EXPECT_TRUE(m.m_bPhotosComplete);
    EXPECT_TRUE(m.m_bNormalsReady);
}

TEST_F(PhotoMetricsTest, ADeviceWithoutFormatsListsNonSelectable)
{
    tessarin::CaptureFactory old = tessarin::SetCaptureFactory([this] {
        // Two devices but no sizes, so ListFormats returns an empty list for both.
        return std::make_unique<ScriptedCapture>(&captureLog, std::vector<std::pair<double, double>>{});
    });
    Open();
    tessarin::SetCaptureFactory(old);
    ASSERT_EQ(m.Control(1386).items.size(), 2u);
    // A placeholder entry stands in the empty list and is selected.
    EXPECT_EQ(m.Control(1396).items, std::vector<CString>{"Non Selectable"});
    EXPECT_EQ(m.Control(1396).sel, 0);
}

TEST_F(PhotoMetricsTest, SavesPhotosUnderTheClocksNames)
{
    Open();
    m.UserClick(1405);
    EXPECT_EQ(Last(), "Not saved. No Data.");
    Load(WriteDome(40, 30));
    // A fixed clock makes the file names predictable: day 5 at 14:03:09 becomes "05-14.03.09".
    // Month and year stay unset because the names do not contain them.
    m.m_Clock = [] {
        std::tm t{};
        t.tm_mday = 5;
        t.tm_hour = 14;
        t.tm_min = 3;
        t.tm_sec = 9;
        return t;
    };
    m.UserClick(1405);
    EXPECT_EQ(Last(), "Photos saved. ");
    for (const char* name : {"Photo1-Right05-14.03.09.bmp", "Photo2-Top05-14.03.09.bmp",
                             "Photo3-Left05-14.03.09.bmp", "Photo4-Bottom05-14.03.09.bmp"}) {
        // Read back with the exchange code's own BMP reader, independently of the module's
        // loading.
        auto back = ReadBmpFile(Path(name).c_str());
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->width, 40);
    }
    // Saved photos load back as they were.
    const std::vector<BYTE> before(m.m_pPhotos[1]->m_pPixels, m.m_pPhotos[1]->m_pPixels + 1200);
    Load({Path("Photo1-Right05-14.03.09.bmp").c_str(), Path("Photo2-Top05-14.03.09.bmp").c_str(),
          Path("Photo3-Left05-14.03.09.bmp").c_str(),
          Path("Photo4-Bottom05-14.03.09.bmp").c_str()});
    // All 40 * 30 = 1200 bytes must match exactly. Photo 1 is the "Top" one, so a change in the
    // order of names or of loading shows up as well.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.m_pPhotos[1]->m_pPixels));
}

TEST_F(PhotoMetricsTest, ScriptedCameraSelectsStreamsAndRefusesAnOversizedFrame)
{
    ScriptedCapture::Log& log = captureLog;
    tessarin::CaptureFactory old = tessarin::SetCaptureFactory([&log] {
        // One size for each outcome: 320 x 240 is taken, 2400 x 1800 is refused, and 800 x 700 is
        // taken after a warning.
        return std::make_unique<ScriptedCapture>(
            &log, std::vector<std::pair<double, double>>{{320, 240}, {2400, 1800}, {800, 700}});
    });
    Open();
    tessarin::SetCaptureFactory(old);
    ASSERT_EQ(m.Control(1386).items.size(), 2u);
    EXPECT_EQ(m.Control(1386).items[1], "USB Cam");
    EXPECT_EQ(m.Control(1396).items.size(), 3u);
    EXPECT_TRUE(prompts.Messages().empty());

    m.UserClick(1382);
    EXPECT_EQ(Last(), "Select Device First.");
    // The streaming button springs back when there is no device to stream from.
    EXPECT_EQ(m.Control(1382).check, 0);

    // Choosing a device refills the format list, here with the second device's "RGB24" entries,
    // but does not select it yet.
    m.UserSelect(1386, 1);
    EXPECT_EQ(m.Control(1396).items[0], "RGB24 320 x 240");
    m.UserClick(1354);
    // Exactly one selection, so only the "Select" click reached the camera.
    ASSERT_EQ(log.selected.size(), 1u);
    EXPECT_EQ(log.selected[0], std::make_pair(1, 0));
    EXPECT_EQ(Last(), "Video Device Selected and Initialized.");
    EXPECT_TRUE(m.m_bDeviceSelected);
    EXPECT_EQ(m.m_dPhotoW, 320);
    EXPECT_EQ(m.m_pPhotos[0]->m_PixelBytes, 320 * 240);
    // The relief's grid is 150 wide and keeps the photo's proportions: 150 * 240 / 320 = 112.5,
    // which becomes 112.
    EXPECT_EQ(m.m_dGridH, 112);

    m.UserClick(1382);
    EXPECT_EQ(log.runs, 1);
    EXPECT_EQ(Last(), "Video Activated. May take a few seconds.");
    m.UserClick(1355);
    EXPECT_EQ(log.pages, 1);

    // 2400 pixels wide: the stream stops and the old photo size stays.
    const int stopsBefore = log.stops;
    // With a device selected, choosing a format applies it at once, without another "Select".
    m.UserSelect(1396, 1);
    // Compared with the earlier count, since the test does not fix how many times the module stops
    // the graph.
    EXPECT_GT(log.stops, stopsBefore);
    EXPECT_FALSE(m.m_bDeviceSelected);
    EXPECT_FALSE(m.m_bStreaming);
    EXPECT_EQ(m.Control(1382).check, 0);
    EXPECT_EQ(m.m_dPhotoW, 320);
    EXPECT_EQ(m.m_pPhotos[0]->m_PixelBytes, 320 * 240);
    EXPECT_NE(Last().Find("refused"), -1);

    // Large but allowed, after the warning.
    m.UserSelect(1396, 2);
    // Choosing an allowed format is enough to recover from the refusal.
    EXPECT_TRUE(m.m_bDeviceSelected);
    EXPECT_EQ(prompts.LastText(),
              "Warning: This will make VERY large outputs and may overwhelm your system.");
    EXPECT_EQ(m.m_dPhotoW, 800);

    // The refusal ended the stream and the new selection did not restart it, so "Fire!!" asks for
    // it.
    m.UserClick(1297);
    EXPECT_EQ(prompts.LastText(), "Start Video stream first.");
}

// The module's states as the buttons move it between them, but for the capture of four
// photos: device selected, streaming, photos complete, normals ready and sculpture built.
TEST_F(PhotoMetricsTest, StatesFollowTheButtons)
{
    ScriptedCapture::Log& log = captureLog;
    tessarin::CaptureFactory old = tessarin::SetCaptureFactory([&log] {
        return std::make_unique<ScriptedCapture>(&log,
                                                 std::vector<std::pair<double, double>>{{40, 30}});
    });
    Open();
    tessarin::SetCaptureFactory(old);
    const std::vector<CString> dome = WriteDome(40, 30);
    // The flags as numbers, so a row of the table reads as one line and a failure can print them
    // side by side.
    struct State {
        int device, streaming, photos, normals, sculpture;
        bool operator==(const State&) const = default;
    };
    // A sculpture exists when it has vertices; the module is asked afresh at each call.
    auto now = [this] {
        return State{m.m_bDeviceSelected, m.m_bStreaming, m.m_bPhotosComplete, m.m_bNormalsReady,
                     !m.m_Sculpture.m_Vertices.IsEmpty()};
    };
    // The table below holds references to these functions, so they are named here and live as long
    // as it does.
    const std::function<void()> select = [this] { m.UserClick(1354); };
    const std::function<void()> stream = [this] { m.UserClick(1382); };  // switches it
    const std::function<void()> load = [this, &dome] { Load(dome); };
    const std::function<void()> save = [this] { m.UserClick(1405); };
    const std::function<void()> normals = [this] { m.UserClick(1091); };
    const std::function<void()> create = [this] { m.UserClick(1387); };
    // The steps form one sequence: each starts from the state the last one left, so inserting or
    // moving a row changes what the later rows must expect.
    struct Step {
        const char* what;
        const std::function<void()>& act;
        // What is derived falls with its source. "Calculate Normals" clears the sculpture built on
        // the old normals, and a second "Select" goes from 0 0 1 1 1 to 1 0 1 0 0, keeping the
        // photos but dropping normals and sculpture. "Load Photos" also gives up the device, while
        // "Save Photos" only ends the stream.
        State after;
        // Checked only where it is true; the other rows say nothing about stops.
        bool stopsTheGraph = false;
    } steps[] = {
        {"Select", select, {1, 0, 0, 0, 0}},
        {"streaming on", stream, {1, 1, 0, 0, 0}},
        {"Load Photos", load, {0, 0, 1, 1, 0}, true},
        {"Create 3D", create, {0, 0, 1, 1, 1}},
        {"Calculate Normals", normals, {0, 0, 1, 1, 0}},
        {"Create 3D again", create, {0, 0, 1, 1, 1}},
        {"Select", select, {1, 0, 1, 0, 0}},
        {"Create 3D without normals", create, {1, 0, 1, 0, 0}},
        {"Calculate Normals", normals, {1, 0, 1, 1, 0}},
        {"Create 3D", create, {1, 0, 1, 1, 1}},
        {"streaming on", stream, {1, 1, 1, 0, 0}},
        {"Save Photos", save, {1, 0, 1, 0, 0}, true},
        {"streaming on", stream, {1, 1, 1, 0, 0}},
        {"streaming off", stream, {1, 0, 1, 0, 0}, true},
    };
    EXPECT_EQ(now(), (State{0, 0, 0, 0, 0}));
    for (const Step& s : steps) {
        // Taken before the step, because the count grows over the whole test.
        const int stops = log.stops;
        s.act();
        const State got = now();
        EXPECT_EQ(got, s.after) << s.what << ": " << got.device << got.streaming << got.photos
                                << got.normals << got.sculpture;
        if (s.stopsTheGraph) EXPECT_GT(log.stops, stops) << s.what;
    }
    // Searched for in the whole overlay, as later steps have added messages since "Create 3D
    // without normals".
    EXPECT_TRUE(Shown("Make Normals First."));
}

TEST_F(PhotoMetricsTest, LitDomePhotosMakeARaisedReliefAndNegSinksIt)
{
    Open();
    m.UserClick(1387);
    EXPECT_EQ(Last(), "Make Normals First.");
    Load(WriteDome(160, 120));
    ASSERT_TRUE(m.m_bNormalsReady);
    // Lighting from four sides makes the photos differ, whereas four identical ones give exactly
    // 0.
    EXPECT_GT(m.m_dConfidence, 10.0);
    // The four maps and the shading are placed for review, each stretched to white.
    for (size_t k = 0; k < 4; ++k) {
        // Each map takes a quarter of the photo's width, 160 / 4 = 40, and they start at its
        // height of 120, so the row of four sits above the shading without covering it.
        EXPECT_DOUBLE_EQ(m.m_pNormalMaps[k]->m_Position.x, 40.0 * k);
        EXPECT_DOUBLE_EQ(m.m_pNormalMaps[k]->m_Position.y, 120.0);
        const BYTE* px = m.m_pNormalMaps[k]->m_pPixels;
        EXPECT_EQ(*std::max_element(px, px + m.m_pNormalMaps[k]->m_PixelBytes), 255) << k;
    }
    m.UserClick(1387);
    EXPECT_EQ(Last(), "3D sculpture Complete.");
    const int gridVertices = 150 * 112;
    ASSERT_EQ(m.m_Sculpture.m_Vertices.GetSize(), gridVertices);
    // The dome's middle stands above the first corner. Only the difference is compared, so the
    // relief's base height does not matter.
    EXPECT_GT(MiddleZ() - CornerZ(), 10.0);
    EXPECT_TRUE(m.Control(1393).enabled);
    EXPECT_TRUE(m.Control(1399).enabled);
    // The output width starts as the grid's 150, which still means pixels and not a real size.
    EXPECT_EQ(m.Control(1394).text, "150");

    // "Neg" takes effect at the next "Create 3D", from the same normals.
    m.UserClick(1275);
    m.UserClick(1387);
    EXPECT_LT(MiddleZ() - CornerZ(), -10.0);

    // Decimating halves the triangles; the next relief is the full grid again.
    const int triangles = m.m_Sculpture.m_Indices.GetSize() / 3;
    m.UserClick(1397);
    // The full grid has 2 * 149 * 111 = 33078 triangles, so at most 16541 may remain; the 2 leaves
    // room for where the decimating stops.
    EXPECT_LE(m.m_Sculpture.m_Indices.GetSize() / 3, triangles / 2 + 2);
    // Normals are kept per triangle corner and not per vertex, so they must be rebuilt with the
    // indices or the two would no longer match.
    EXPECT_EQ(m.m_Sculpture.m_Normals.GetSize(), m.m_Sculpture.m_Indices.GetSize());
    // The count on display follows the decimated mesh.
    EXPECT_EQ(m.Control(1398).text,
              CString(std::to_string(m.m_Sculpture.m_Vertices.GetSize()).c_str()));
    m.UserClick(1387);
    EXPECT_EQ(m.m_Sculpture.m_Vertices.GetSize(), gridVertices);
    EXPECT_EQ(m.m_Sculpture.m_Indices.GetSize() / 3, triangles);
}

TEST_F(PhotoMetricsTest, AddStlScalesToTheOutputSizeAndClosesThePedestal)
{
    Open();
    Load(WriteDome(640, 480));
    m.UserClick(1387);
    // The size still reads 150, the grid's own width, so nothing is added until the user gives a
    // real one.
    m.UserClick(1393);
    EXPECT_EQ(Last(), "Change size of output from pixels to inches or mm's.");
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0);

    m.UserSetText(1394, "100");
    // The height follows the width at the photo's proportions: 100 * 480 / 640 = 75.
    EXPECT_EQ(m.Control(1090).text, "75.00");
    // The depth of the relief: its heights are scaled to span 5, from -5 up to 0.
    m.UserSetText(1092, "5");
    // Only builds the object, which belongs to the test; the project stays empty until the button
    // adds one.
    const std::unique_ptr<C3DObject> o = m.MakeSculptureObject();
    EXPECT_EQ(o->m_Name, "BasRelief");
    EXPECT_EQ(o->m_Type, 28);
    EXPECT_EQ(o->m_ImageKind, 29);
    // The image has one pixel for each grid vertex, not the 640 x 480 of the photos.
    EXPECT_EQ(o->m_PixelBytes, 150 * 112);
    EXPECT_EQ(o->m_pPixels[0], m.m_pShading->m_pPixels[0]);
    // Centred on the origin in x and y, with the highest point at z = 0.
    EXPECT_DOUBLE_EQ(o->m_BoundsMin.x, -50);
    EXPECT_DOUBLE_EQ(o->m_BoundsMin.y, -37.5);
    EXPECT_DOUBLE_EQ(o->m_BoundsMin.z, -5);
    EXPECT_DOUBLE_EQ(o->m_BoundsMax.x, 50);
    EXPECT_DOUBLE_EQ(o->m_BoundsMax.y, 37.5);
    EXPECT_DOUBLE_EQ(o->m_BoundsMax.z, 0);
    EXPECT_DOUBLE_EQ(o->m_Position.z, -2.5);
    EXPECT_EQ(o->m_Vertices.GetSize(), 150 * 112);
    // A grid step is the size divided by the vertex count, 100 / 150, and not by the gaps between
    // them. The last vertex of a row therefore lies one step inside the edge, at about 49.33; the
    // last row likewise ends at 37.5 - 75 / 112, about 36.83.
    EXPECT_NEAR(o->m_Vertices[149].x, 50 - 100.0 / 150, 1e-9);
    EXPECT_NEAR(o->m_Vertices[150 * 111].y, 37.5 - 75.0 / 112, 1e-9);
    m.UserClick(1393);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    EXPECT_EQ(host.db.m_Objects[0]->m_Name, "BasRelief");

    m.UserClick(1400);
    m.UserClick(1393);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 2);
    const C3DObject* closed = host.db.m_Objects[1];
    // The vertices around the rim of the grid, 298 + 222 = 520, with each corner counted once.
    const int border = 2 * 149 + 2 * 111;
    EXPECT_EQ(m.m_BoundaryLoop.GetSize(), border);
    // Closing adds one vertex below each rim vertex: 16800 + 520 = 17320.
    EXPECT_EQ(closed->m_Vertices.GetSize(), 150 * 112 + border);
    // The relief's 33078 triangles, two for each of the 520 rim edges as walls, and 520 - 2 = 518
    // to fill the plate's outline: 34636 in all.
    EXPECT_EQ(closed->m_Indices.GetSize() / 3, 2 * 149 * 111 + 2 * border + border - 2);
    // Smooth normals for the relief's own corners, all facing up; walls and plate keep their
    // facets' normals.
    ASSERT_EQ(closed->m_Normals.GetSize(), 6 * 149 * 111);
    // The 6 per grid cell counted above are two triangles of three corners. A normal with z at or
    // below 0 would mean a wall's normal got in or a triangle is wound the wrong way.
    for (const GLPoint& n : closed->m_Normals) ASSERT_GT(n.z, 0.0);
    // The plate 2 mm under the lowest point, within the object's extents.
    const std::unique_ptr<C3DObject> solid = m.MakeSculptureObject();
    // The relief reaches down to -5 and the plate lies 2 lower.
    EXPECT_NEAR(solid->m_BoundsMin.z, -7.0, 1e-5);
    EXPECT_TRUE(prompts.Messages().size() == 1);  // only the start-up's
}

TEST_F(PhotoMetricsTest, ClipTextureAndDepthMapWorkOnTheLaidGrid)
{
    Open();
    Load(WriteDome(160, 120));
    m.UserClick(1387);
    // Half-way up the relief, so the ground is cut off and the dome's top stays.
    const double clip = (m.m_fHeightMax + m.m_fHeightMin) / 2.0;
    CString text;
    text.Format("%.3f", clip);
    m.UserSetText(1093, text);
    m.UserClick(1015);
    double lowest = 1e9;
    for (const GLPoint& v : m.m_Sculpture.m_Vertices) lowest = std::min(lowest, v.z);
    // The field holds three decimals, so the level read back can differ a little from clip.
    EXPECT_NEAR(lowest, clip, 1e-3);

    m.UserClick(1391);
    EXPECT_EQ(m.m_Sculpture.m_TextureOn, 1);
    // The texture brings its own material, and switching it off must restore the relief's.
    EXPECT_EQ(m.m_Sculpture.m_Material, 3);
    m.UserClick(1391);
    EXPECT_EQ(m.m_Sculpture.m_Material, tessarin::kReliefMaterial);

    m.UserClick(1397);  // the map keeps the grid whatever decimating did
    // Given without an extension: the file is written as "depth.bmp", while the setting checked at
    // the end keeps the path as chosen.
    prompts.ChooseFilePath(Path("depth").c_str());
    m.UserClick(1399);
    EXPECT_EQ(prompts.FileRequests().back().initialName, "photo");
    auto back = ReadBmpFile(Path("depth.bmp").c_str());
    ASSERT_TRUE(back);
    // The size must be right before pixels are picked by index.
    ASSERT_EQ(back->width, 150);
    ASSERT_EQ(back->height, 112);
    // Stored bottom row first: the middle is white-ish, the ground clipped half-way grey.
    const size_t middle = (static_cast<size_t>(56) * 150 + 75) * 3;
    // Pixel 56 * 150 + 75 = 8475 at three bytes each.
    EXPECT_GT(back->pixels[middle], 200);
    // Grey runs over the height range from before the clip, so ground raised to the half-way level
    // gives about 255 / 2. Measured from the clipped ground it would be black.
    EXPECT_NEAR(back->pixels[0], 127, 1);
    EXPECT_EQ(g_ProfileSettings.GetString("ImageDefLoc", ""), CString(Path("depth").c_str()));
}

TEST_F(PhotoMetricsTest, FlatPhotosGiveAFlatReliefAndABlackDepthMap)
{
    Open();
    // Equal grey everywhere gives no slope, so the relief has no height to scale by.
    const std::vector<BYTE> grey(static_cast<size_t>(64) * 48, 120);
    std::vector<CString> files;
    for (int k = 0; k < 4; ++k)
        files.emplace_back(
            WritePhoto("g" + std::to_string(k) + ".bmp", 64, 48, grey.data()).c_str());
    Load(files);
    m.UserClick(1387);
    // A range this close to zero must not be used as a divisor when heights are scaled to the
    // output or to grey levels.
    EXPECT_LT(m.m_dHeightRange, 1e-6);
    m.UserSetText(1394, "64");
    m.UserSetText(1090, "48");
    m.UserClick(1393);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    // Exactly 0, which also rules out NaN and rounding noise blown up by the scaling.
    for (const GLPoint& v : host.db.m_Objects[0]->m_Vertices) ASSERT_EQ(v.z, 0.0);
    // Here the extension is given, and the file keeps that name without a second one.
    prompts.ChooseFilePath(Path("flat.bmp").c_str());
    m.UserClick(1399);
    auto back = ReadBmpFile(Path("flat.bmp").c_str());
    ASSERT_TRUE(back);
    // Black throughout, as a flat relief has nothing above its lowest point.
    for (BYTE b : back->pixels) ASSERT_EQ(b, 0);
}

}  // namespace
