// The image engraving module without a display, by control id: loading (as
// grey, with the file's own channel count, and keeping the picture on a cancel
// or a failure), histograms, the transfer curves and their order with invert,
// rotation and mirroring, the limit and size couplings, Apply and Reset Size,
// the settings and their repairs, the BMP export whatever extension is typed,
// the textured plate and the laser job with its refusals.
#include "main/exchange/ImageSpect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/exchange/LaserJob.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"

using exchangetest::Overlay;

namespace {

using Picture = std::vector<BYTE>;

// Base of the module tests. Each test gets a fresh module built from the same dialog template,
// then drives it as a user would, by control id, and reads the result from public members, control
// texts, the overlay and the recording host. File dialogs and questions are answered by a script,
// so an answer has to be queued before the click that asks for it.
class ImageSpectTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The tests expect the module's defaults, such as 250 by 200 for the output size. Values
        // left in this section by an earlier save would be read back in their place.
        platform::SettingsStore::Current().DeleteSection("Settings");
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::ImageSpectTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    // A grey picture file in the test folder.
    std::string WritePicture(const std::string& name, int w, int h,
                             const std::function<BYTE(int, int)>& grey)
    {
        // Pixels are appended row by row from the top, so pixel (x, y) ends up at index y * w + x.
        // The checks on m_Source rely on this order.
        platform::Image img;
        img.width = w;
        img.height = h;
        img.channels = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.pixels.push_back(grey(x, y));
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns a string.
        EXPECT_TRUE(platform::SaveImage(CString(Path(name).c_str()), img));
        return Path(name);
    }
    void Load(const std::string& path)
    {
        // The path is queued first because the click on the load button opens the file chooser and
        // takes the answer within the same call.
        prompts.ChooseFilePath(CString(path.c_str()));
        m.UserClick(1258);
    }
    // A 640 x 480 gradient, loaded.
    void LoadPhoto()
    {
        // PNG keeps the grey values exactly, so tests may compare single pixels with (x + y) %
        // 256.
        Load(WritePicture("photo.png", 640, 480, [](int x, int y) { return BYTE((x + y) % 256); }));
        // A fatal failure in a helper only leaves the helper. The calling test runs on, so a
        // failed load can bring further failures after this one.
        ASSERT_EQ(m.m_nWidth, 640);
    }
    void LoadSmall(int w, int h, const Picture& p)
    {
        // p must hold w * h values in row order. It is captured by reference, which is fine here
        // because the picture is written before the call returns.
        Load(WritePicture("small.png", w, h, [&](int x, int y) { return p[y * w + x]; }));
        ASSERT_EQ(m.m_Source, p);
    }
    void Limits(int white, int black)
    {
        // Positions are set without a notification, so the coupling between the two limits does
        // not run. A test can therefore set up pairs that the user could not reach, such as white
        // 100 with black 150.
        m.m_WhiteSlider.SetPos(white);
        m.m_BlackSlider.SetPos(black);
    }
    CString Text(int id) const { return m.Control(id).text; }
    // An empty overlay gives an empty string, so a missing message shows up as a failed comparison
    // and not as a read from an empty list.
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }

    // Declared before the module, so it is built first and destroyed last, and the scripted
    // answers are there for the module's whole life.
    platform::ScriptedPrompts prompts;
    ImageSpect m;
};

TEST_F(ImageSpectTest, LoadingShowsThePictureAndItsSizeAndKeepsItOnACancelOrAFailure)
{
    EXPECT_EQ(Last(), "Load Image to begin.");
    EXPECT_EQ(Text(1247), "250");
    EXPECT_EQ(Text(1248), "200");
    EXPECT_EQ(m.m_WhiteSlider.GetPos(), 255);
    EXPECT_EQ(m.m_BlackSlider.GetPos(), 0);
    LoadPhoto();
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    const platform::FileChoice& ask = prompts.FileRequests()[0];
    EXPECT_EQ(ask.filter,
              "BMP Files(*.BMP)|*.BMP|JPEG Files(*.JPG)|*.JPG|GIF Files(*.GIF)|*.GIF|"
              "All Files(*.*)|*.*|");
    EXPECT_EQ(ask.filterIndex, 3);
    EXPECT_EQ(ask.initialFolder, ".");
    EXPECT_EQ(m.m_nHeight, 480);
    EXPECT_EQ(m.m_Source.size(), 640u * 480u);
    // Index 641 is 1 * 640 + 1, the pixel at (1, 1), whose grey is 1 + 1 = 2. A wrong row length
    // would give another value.
    EXPECT_EQ(m.m_Source[641], 2);
    EXPECT_EQ(m.m_Working, m.m_Source);
    EXPECT_TRUE(m.m_bImageLoaded);
    // Loading writes the pixel size into both pairs of fields: 1167 and 1168 tell the picture's
    // size, 1247 and 1248 hold the output size. The output therefore starts out in pixels, which
    // the plate and laser commands later refuse.
    for (int id : {1167, 1247}) EXPECT_EQ(Text(id), "640") << id;
    for (int id : {1168, 1248}) EXPECT_EQ(Text(id), "480") << id;
    EXPECT_EQ(GetProfileInt("Settings", "LastImageType", 0), 3u);
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir", ""), ".");
    EXPECT_EQ(host.defaultViews, 1);

    // A cancel and an unreadable file leave the picture as it was.
    const Picture before = m.m_Working;
    prompts.CancelFileChooser();
    m.UserClick(1258);
    EXPECT_EQ(Last(), "File load canceled.");
    // The extension is a picture's but the content is plain text, so the file is chosen normally
    // and the failure comes from reading it.
    platform::WriteWholeFileAtomic(Path("broken.png").c_str(), "not a picture");
    Load(Path("broken.png"));
    EXPECT_EQ(Last(), "File load failed.");
    EXPECT_EQ(m.m_Working, before);
    EXPECT_EQ(m.m_nWidth, 640);
    EXPECT_EQ(Text(1247), "640");
    EXPECT_TRUE(m.m_bImageLoaded);
}

TEST_F(ImageSpectTest, APictureIsReadAsGreyAndKeepsTheFilesOwnChannelCount)
{
    // One file for each channel count from 1 to 4. The two kinds with alpha are PNG files.
    const struct {
        const char* name;
        int channels;
    } files[] = {
        {"grey.png", 1}, {"grey-alpha.png", 2}, {"colour.bmp", 3}, {"colour-alpha.png", 4}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        platform::Image img;
        img.width = 2;
        img.height = 1;
        img.channels = f.channels;
        // A left pixel darker than the right one in every channel.
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < f.channels; ++c) img.pixels.push_back(BYTE(x ? 200 : 50));
        ASSERT_TRUE(platform::SaveImage(CString(Path(f.name).c_str()), img));
        Load(Path(f.name));
        EXPECT_EQ(m.m_nChannels, f.channels);
        // Two pixels make two bytes whatever the channel count. The four-channel file holds 8
        // bytes of pixels, yet the source keeps one grey value for each pixel.
        ASSERT_EQ(m.m_Source.size(), 2u);
        // Only the order is checked. The exact grey depends on how the channels are weighted, and
        // this test does not fix that.
        EXPECT_LT(m.m_Source[0], m.m_Source[1]);
    }
}

TEST_F(ImageSpectTest, HistogramsCountEveryBinButTheEndsNeverSetTheMaximum)
{
    // 40 pixels for an 8 x 5 picture: 20 of grey 0, 16 of 255, three of 100 and one of 7.
    Picture p(40, 0);
    for (int i = 20; i < 36; ++i) p[static_cast<size_t>(i)] = 255;
    for (int i = 36; i < 39; ++i) p[static_cast<size_t>(i)] = 100;
    p[39] = 7;
    LoadSmall(8, 5, p);
    const tessarin::GreyHistogram& h = m.m_SourceHistogram;
    EXPECT_EQ(h.counts[0], 20);
    EXPECT_EQ(h.counts[255], 16);
    EXPECT_EQ(h.counts[100], 3);
    EXPECT_EQ(h.counts[7], 1);
    // Bins 0 and 255 hold 20 and 16, but the maximum comes from the bins between them, here the 3
    // of grey 100.
    EXPECT_EQ(h.maximum, 3);
    m.UserClick(1327);  // invert: the working histogram follows
    EXPECT_EQ(m.m_WorkingHistogram.counts[255], 20);
    // Inverting moves grey 100 to 255 - 100 = 155 and the 20 black pixels to bin 255, while the
    // source histogram keeps its counts.
    EXPECT_EQ(m.m_WorkingHistogram.counts[155], 3);
    EXPECT_EQ(m.m_SourceHistogram.counts[0], 20);
}

TEST_F(ImageSpectTest, TransferCurvesMapTheSourceBetweenTheLimits)
{
    // The values sit on and right beside the limits 50 and 200 (49, 50, 200, 201), at both ends of
    // the range and in between, so a comparison that is off by one changes a result.
    const Picture p = {0, 49, 50, 100, 200, 201, 255, 128};
    LoadSmall(4, 2, p);
    struct Case {
        int button;
        Picture want;
    } cases[] = {
        {1325, {0, 0, 0, 85, 255, 255, 255, 133}},      // linear expansion
        {1326, {0, 0, 0, 16, 143, 255, 255, 39}},       // exponential
        {1328, {0, 0, 0, 97, 235, 255, 255, 146}},      // sinusoidal
        {1333, {0, 0, 128, 128, 128, 255, 255, 128}},   // midband reject
        {1329, {50, 78, 79, 108, 167, 168, 200, 125}},  // linear contraction
        {1330, {50, 56, 56, 73, 142, 143, 200, 88}},    // exponential
        {1331, {50, 94, 95, 136, 191, 191, 200, 156}},  // sinusoidal
    };
    // With white 200 and black 50, linear expansion takes 100 to (100 - 50) * 255 / 150 = 85, and
    // 128 to 132.6, expected as 133. Greys below black become 0 and greys above white 255. The
    // contractions squeeze the whole range into 50 to 200 instead: the linear one takes 49 to 50 +
    // 49 * 150 / 255 = 78.8, expected as 78, so it drops the fraction where expansion rounds.
    Limits(200, 50);
    for (const Case& c : cases) {
        // Nothing is reset between the buttons. Each curve has to start from the source, or the
        // result of the one before would show in the next.
        m.UserClick(c.button);
        EXPECT_EQ(m.m_Working, c.want) << c.button;
        EXPECT_EQ(m.m_Source, p) << "the source stays as loaded";
    }
    // At the widest limits the linear curves give the picture back.
    Limits(255, 0);
    for (int button : {1325, 1329}) {
        // Inverting first makes the working picture differ from p, so a button that did nothing
        // would fail the comparison.
        m.UserClick(1327);
        m.UserClick(button);
        EXPECT_EQ(m.m_Working, p) << button;
    }
}

TEST_F(ImageSpectTest, InvertActsOnTheWorkingPictureAndACurveStartsAgainFromTheSource)
{
    const Picture p = {0, 60, 120, 250};
    LoadSmall(2, 2, p);
    Limits(200, 50);
    m.UserClick(1325);
    // Expansion gives 0, 17, 119, 255: for example (60 - 50) * 255 / 150 = 17. Inverting that
    // gives 255, 238, 136, 0.
    const Picture expanded = m.m_Working;
    m.UserClick(1327);
    Picture both = expanded;
    for (BYTE& v : both) v = static_cast<BYTE>(255 - v);
    EXPECT_EQ(m.m_Working, both) << "expansion, then invert: both";
    m.UserClick(1325);
    EXPECT_EQ(m.m_Working, expanded) << "invert, then expansion: the inversion is lost";
}

TEST_F(ImageSpectTest, RotationAndFlipsTurnTheSourceAndStartTheWorkingPictureAgain)
{
    // 3 x 2: a b c / d e f
    LoadSmall(3, 2, {1, 2, 3, 4, 5, 6});
    m.SetDlgItemText(1247, "30");
    // The inversion is there to be lost: after the turn the working picture has to equal the
    // turned source again.
    m.UserClick(1327);
    // A clockwise turn reads each column from the bottom up, so a b c / d e f becomes d a / e b /
    // f c.
    m.UserClick(1015);
    EXPECT_EQ(m.m_nWidth, 2);
    EXPECT_EQ(m.m_nHeight, 3);
    EXPECT_EQ(m.m_Source, (Picture{4, 1, 5, 2, 6, 3}));  // clockwise
    EXPECT_EQ(m.m_Working, m.m_Source) << "the inversion went with the turn";
    EXPECT_EQ(Text(1167), "2");
    EXPECT_EQ(Text(1168), "3");
    EXPECT_EQ(Text(1247), "30") << "the output size stays";
    // 1016 mirrors left to right: each row of two swaps its values, so 4 1 becomes 1 4.
    m.UserClick(1016);
    EXPECT_EQ(m.m_Source, (Picture{1, 4, 2, 5, 3, 6}));
    // 1017 mirrors top to bottom: the rows 1 4, 2 5, 3 6 come out in reverse order with their
    // values unswapped.
    m.UserClick(1017);
    EXPECT_EQ(m.m_Source, (Picture{3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(m.m_Working, m.m_Source);

    // 640 x 480 turns into 480 x 640.
    LoadPhoto();
    m.UserClick(1015);
    EXPECT_EQ(m.m_nWidth, 480);
    EXPECT_EQ(m.m_nHeight, 640);
    EXPECT_EQ(m.m_Working.size(), 480u * 640u);
}

TEST_F(ImageSpectTest, WithoutAPictureTheImageCommandsChangeNothing)
{
    for (int button : {1015, 1016, 1017, 1325, 1333, 1329, 1327}) m.UserClick(button);
    EXPECT_TRUE(m.m_Working.empty());
    EXPECT_TRUE(m.m_Source.empty());
    // The one entry is the message shown at the start, so none of these clicks added another.
    EXPECT_EQ(Overlay().size(), 1u);
}

TEST_F(ImageSpectTest, TheWhiteLimitStaysAboveTheBlackLimit)
{
    struct Case {
        // moved is the id of the slider being dragged, 1262 for white and 1263 for black, and to
        // is where it is dropped. White stays at least one above black, and the dragged slider
        // pushes the other one out of its way: black moved to 200 puts white at 201. The ranges 1
        // to 255 and 0 to 254 leave the other slider that one step.
        int white, black, moved, to;
        int wantWhite, wantBlack;
    } cases[] = {
        {200, 50, 1262, 0, 1, 50},       // white never below 1
        {200, 50, 1263, 255, 200, 254},  // black never above 254
        {200, 150, 1262, 100, 100, 99},  // white below black pushes black
        {180, 50, 1263, 200, 201, 200},  // black above white pushes white
        {180, 50, 1263, 180, 181, 180}, {180, 50, 1262, 120, 120, 50},  // apart: nothing else moves
    };
    for (const Case& c : cases) {
        Limits(c.white, c.black);
        (c.moved == 1262 ? m.m_WhiteSlider : m.m_BlackSlider).SetPos(c.to);
        // Moving the slider does nothing by itself; the limits are brought into order when the
        // change notification is handled.
        m.UserNotify(c.moved, CSliderGdiCtrl::kChanged);
        EXPECT_EQ(m.m_WhiteSlider.GetPos(), c.wantWhite) << c.moved << " to " << c.to;
        EXPECT_EQ(m.m_BlackSlider.GetPos(), c.wantBlack) << c.moved << " to " << c.to;
        EXPECT_EQ(m.m_nActiveSlider, c.moved == 1262 ? 0 : 1);
    }
    // The end of a drag is no change.
    Limits(100, 150);
    m.UserNotify(1262, CSliderGdiCtrl::kReleased);
    EXPECT_EQ(m.m_BlackSlider.GetPos(), 150);
}

TEST_F(ImageSpectTest, TheOutputSizeKeepsThePicturesAspectOnlyWhileOneIsLoaded)
{
    m.UserSetText(1247, "100");
    EXPECT_EQ(Text(1248), "200") << "no picture: no aspect to keep";
    LoadPhoto();
    m.UserSetText(1247, "100");
    // 100 * 480 / 640 = 75, written with two decimals. The other way round, a height of 30 gives
    // 30 * 640 / 480 = 40.00.
    EXPECT_EQ(Text(1248), "75.00");
    m.UserSetText(1248, "30");
    EXPECT_EQ(Text(1247), "40.00");
    m.UserSetText(1247, "abc");
    // Text that is no number leaves the other field alone. That field still reads 30 and not
    // 30.00, since only the computed field is formatted.
    EXPECT_EQ(Text(1248), "30");
}

TEST_F(ImageSpectTest, ApplySetsTheSegmenterAndResetSizeTheDefaultSize)
{
    m.SendMessage(WM_COMMAND, 1023, 0);
    EXPECT_EQ(Last(), "No Data loaded.");
    EXPECT_TRUE(m.m_bApplied);

    LoadPhoto();
    EXPECT_FALSE(m.m_bApplied);
    // Puts a point into the first region so that the emptied list after Apply means something.
    m.m_Regions.GetPolyline(0)->Add(GLPoint(1, 1, 0, 0));
    Limits(200, 50);
    // Loading may have reported progress as well; clearing it makes the last entry one that Apply
    // sent.
    host.progress.clear();
    m.SendMessage(WM_COMMAND, 1023, 0);
    EXPECT_TRUE(m.m_bApplied);
    EXPECT_EQ(m.m_Regions.GetSize(), 0);
    EXPECT_DOUBLE_EQ(m.m_Segmenter.m_dRangeRadius, 50.0);
    // The black limit becomes the range radius directly. The white limit is taken as a percentage
    // of the picture's width: 200 * 640 / 100 = 1280.
    EXPECT_EQ(m.m_Segmenter.m_nSpatialRadius, 200 * 640 / 100);
    EXPECT_EQ(host.progress.back(), std::make_pair(0, -1));

    // Reset Size goes back to the fixed default for the unit system and not to the picture's
    // aspect: 640 x 480 at a width of 250 would give 187.50, not 200.
    m.SendMessage(WM_COMMAND, 1249, 0);
    EXPECT_EQ(Text(1247), "250");
    EXPECT_EQ(Text(1248), "200");
    g_bMetric = 0;
    m.SendMessage(WM_COMMAND, 1249, 0);
    EXPECT_EQ(Text(1247), "10");
    EXPECT_EQ(Text(1248), "8");
}

TEST_F(ImageSpectTest, SavedSettingsRepairNonPositiveValuesForTheUnitSystem)
{
    // Each unit system has its own keys, those for metric ending in M, and its own replacement
    // sizes: 100 x 50 in metric, 5 x 2 in inches.
    struct Case {
        BYTE metric;
        const char *width, *height, *step, *ramp;
        double wantWidth, wantHeight, wantStep;
    } cases[] = {
        {1, "ShadowWidthM", "ShadowHeightM", "ShadowStepM", "ShadowRampM", 100, 50, 0.1},
        {0, "ShadowWidth", "ShadowHeight", "ShadowStep", "ShadowRamp", 5, 2, 0.1},
    };
    for (const Case& c : cases) {
        g_bMetric = c.metric;
        m.SetDlgItemText(1247, "0");
        m.SetDlgItemText(1248, "-3");
        m.SetDlgItemText(1147, "0");
        // The ramp is valid and has to come through unchanged, so the repair works value by value.
        m.SetDlgItemText(1148, "7.5");
        m.UserClick(1056);
        Limits(201, 33);
        m.SaveSettings();
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble(c.width, 0), c.wantWidth);
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble(c.height, 0), c.wantHeight);
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble(c.step, 0), c.wantStep);
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble(c.ramp, 0), 7.5);
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble("SpecSlide0", 0), 201);
        EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble("SpecSlide1", 0), 33);
        EXPECT_EQ(g_ProfileSettings.GetInt("LaserType", 0), 2);
        EXPECT_EQ(Text(1147), "0.1") << "the fields show what was kept";
    }
    // A new module reads them back for its unit system.
    ImageSpect again;
    // The loop ended with g_bMetric at 0, so this module reads the inch keys: width 5 and not 100.
    ASSERT_TRUE(
        again.Create("", nullptr, TRUE, tessarin::ImageSpectTemplate(), WS_CHILD | WS_VISIBLE, 2));
    again.InitModule();
    EXPECT_EQ(again.Control(1247).text, "5");
    EXPECT_EQ(again.Control(1148).text, "7.5");
    EXPECT_EQ(again.Control(1056).check, 1);
}

TEST_F(ImageSpectTest, TheBitmapHoldsTheWorkingGreyInAllThreeBytes)
{
    m.UserClick(1298);
    EXPECT_EQ(Last(), "No Image to Save.");
    // The refusal comes before the file dialog, so nothing was asked.
    EXPECT_TRUE(prompts.FileRequests().empty());

    LoadSmall(3, 2, {0, 40, 80, 120, 160, 250});
    // Inverting makes the working picture differ from the source, so saving the wrong one of the
    // two would be noticed.
    m.UserClick(1327);
    const std::string out = Path("photo.bmp");
    prompts.ChooseFilePath(CString(out.c_str()));
    m.UserClick(1298);
    const platform::FileChoice& ask = prompts.FileRequests().back();
    EXPECT_EQ(ask.filter, "Bitmap Files(*.bmp)|*.bmp||");
    EXPECT_EQ(ask.initialName, "photo");
    platform::Image back;
    ASSERT_TRUE(platform::LoadImage(CString(out.c_str()), back, 0));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    ASSERT_EQ(back.channels, 3);
    // Three pixels of three bytes make a row of 9 bytes, which BMP pads to 12. A mistake in the
    // padding would shift the second row.
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(back.pixels[static_cast<size_t>(i * 3 + k)],
                      m.m_Working[static_cast<size_t>(i)])
                << i;
    // The place is remembered without its extension.
    EXPECT_EQ(g_ProfileSettings.GetString("ImageDefLoc", ""), CString(Path("photo").c_str()));

    // A file that cannot be written is said, and the last good place kept.
    prompts.ChooseFilePath(CString(Path("missing/other.bmp").c_str()));
    m.UserClick(1298);
    EXPECT_EQ(Last(), "Bitmap file write failed.");
    EXPECT_EQ(g_ProfileSettings.GetString("ImageDefLoc", ""), CString(Path("photo").c_str()));
}

TEST_F(ImageSpectTest, ABitmapNamedWithAnotherExtensionIsStillABitmap)
{
    LoadSmall(3, 2, {0, 40, 80, 120, 160, 250});
    // Unless the typed name already ends in bmp, in either case, .bmp is added after the whole
    // name. An answer of 0 means that no question is expected.
    const struct {
        const char *typed, *written;
        bool existing;  // the bitmap's name is taken already
        int answer;
    } cases[] = {{"shot.png", "shot.png.bmp", false, 0},
                 {"upper.BMP", "upper.BMP", false, 0},
                 {"kept.jpg", "kept.jpg.bmp", true, IDNO},
                 {"replaced.jpg", "replaced.jpg.bmp", true, IDYES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string written = Path(c.written);
        // The old content begins with "ol" and a bitmap with "BM", so the first two bytes tell
        // whether the file was replaced.
        if (c.existing) platform::WriteWholeFileAtomic(written.c_str(), "older");
        if (c.answer) prompts.Answer(c.answer);
        prompts.ChooseFilePath(CString(Path(c.typed).c_str()));
        m.UserClick(1298);
        // The file must not appear under the typed name. Wrapping one side in std::string compares
        // the characters and not the two pointers.
        if (c.typed != std::string(c.written)) EXPECT_FALSE(std::filesystem::exists(Path(c.typed)));
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(written.c_str(), bytes));
        EXPECT_EQ(bytes.substr(0, 2), c.answer == IDNO ? "ol" : "BM");
        // Find giving 0 means that the question opens with the name really written, extension
        // included, and not with the name as typed.
        if (c.existing) EXPECT_EQ(prompts.LastText().Find(c.written), 0);
    }
}

TEST_F(ImageSpectTest, NGraveObjAddsAPhotoPlateAfterAnUndoSnapshot)
{
    m.UserClick(1299);
    EXPECT_EQ(Last(), "No Image to process.");
    LoadPhoto();
    // Loading has just set the output size to 640 x 480, the pixel size, and this is taken as a
    // size the user has not chosen yet. The refusal leaves neither an object nor an undo snapshot.
    m.UserClick(1299);
    EXPECT_EQ(Last(), "Change size of output from pixels to inches or mm's.");
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
    EXPECT_EQ(host.undoSnapshots, 0);

    m.UserSetText(1247, "100");
    m.UserClick(1327);
    m.UserClick(1299);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    EXPECT_EQ(host.undoSnapshots, 1);
    const C3DObject& o = *host.db.m_Objects[0];
    EXPECT_EQ(o.m_Name, "Photo");
    EXPECT_EQ(o.m_Type, 28);
    EXPECT_EQ(o.m_ImageKind, 29);
    EXPECT_EQ(o.m_ImageWidth, 640);
    EXPECT_EQ(o.m_ImageHeight, 480);
    ASSERT_EQ(o.m_PixelBytes, 640 * 480);
    ASSERT_NE(o.m_pPixels, nullptr);
    EXPECT_EQ(Picture(o.m_pPixels, o.m_pPixels + o.m_PixelBytes), m.m_Working);
    // The plate has pixels of its own, so later changes to the working picture do not reach it.
    EXPECT_NE(o.m_pPixels, m.m_Working.data());
    // The database measures the plate from its mesh: the output size, 2 thick.
    EXPECT_DOUBLE_EQ(o.m_BoundsMin.x, -50);
    EXPECT_DOUBLE_EQ(o.m_BoundsMax.y, 37.5);
    EXPECT_DOUBLE_EQ(o.m_BoundsMax.z - o.m_BoundsMin.z, 2.0);
    EXPECT_DOUBLE_EQ(o.m_Thickness, 2.0);
    EXPECT_EQ(o.m_Material, 3);
    ASSERT_EQ(o.m_Outline.GetSize(), 4);
    EXPECT_FALSE(o.m_Outline[0] != GLPoint(-50, 37.5, 0, 0));
    EXPECT_FALSE(o.m_Outline[2] != GLPoint(50, -37.5, 0, 0));
    EXPECT_GT(o.m_Vertices.GetSize(), 0) << "extruded";
    EXPECT_FALSE(o.m_Indices.IsEmpty());
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
    // Making a plate also saves the settings.
    EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble("ShadowWidthM", 0), 100);

    // In inches the plate is 0.1 thick.
    g_bMetric = 0;
    m.UserClick(1299);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 2);
    const C3DObject& inch = *host.db.m_Objects[1];
    EXPECT_EQ(inch.m_Name, "Photo-1");
    EXPECT_DOUBLE_EQ(inch.m_Thickness, 0.1);
    EXPECT_NEAR(inch.m_BoundsMax.z - inch.m_BoundsMin.z, 0.1, 1e-12);
    EXPECT_EQ(host.undoSnapshots, 2);
}

class LaserJobModuleTest : public ImageSpectTest {
protected:
    // A w x h gradient, X typed as 100 (Y follows the aspect), step-over 0.2,
    // ramp 10, RasterXY.
    void Prepare(int w, int h)
    {
        Load(WritePicture("job.png", w, h, [](int x, int y) { return BYTE((x * 3 + y) % 256); }));
        ASSERT_EQ(m.m_nWidth, w);
        // This has to follow the load, which writes the pixel size into both fields. Typing the
        // width then sets the height by the aspect: 50 for a picture of 200 x 100.
        m.UserSetText(1247, "100");
        m.SetDlgItemText(1147, "0.2");
        m.SetDlgItemText(1148, "10");
        m.UserClick(1332);
    }
};

TEST_F(LaserJobModuleTest, AJobIsAMotionFileWithCrLfAndItsImageFile)
{
    Prepare(200, 100);  // 100 x 50
    prompts.ChooseFilePath(CString(Path("job.nc").c_str()));
    m.UserClick(1297);
    EXPECT_EQ(Last(), "Success. Engraving project created.");
    const platform::FileChoice& ask = prompts.FileRequests().back();
    EXPECT_EQ(ask.filter, "Project Folder(*.*)|*.*||");
    EXPECT_EQ(ask.initialFolder, tessarin::DataFolder());
    EXPECT_EQ(g_ProfileSettings.GetString("Kelvo4DefLoc", ""), CString(Path("job").c_str()));
    const std::string tap = Read("job.tap");
    // The passes overrun the width by the ramp of 10 at either end, so X runs from -10 to 110. The
    // direction changes with each row.
    const std::string head = "G1X-10.000\r\nY 0.00  \r\nG1X110.000\r\nY 0.20  \r\nG1X-10.000\r\n";
    // The last of the 250 rows is at 249 * 0.2 = 49.80. Even rows run to the right and odd ones to
    // the left, so row 249 ends at -10.
    const std::string tail = "Y 49.80  \r\nG1X-10.000\r\nM5M30 \r\n";
    ASSERT_GT(tap.size(), head.size() + tail.size());
    EXPECT_EQ(tap.substr(0, head.size()), head);
    EXPECT_EQ(tap.substr(tap.size() - tail.size()), tail);
    const std::string dim = Read("job.dim");
    ASSERT_EQ(dim.size(), 36u + 200u * 100u);
    EXPECT_EQ(dim.substr(0, 36), tessarin::DimFileBytes(nullptr, 200, 100, 100.0, 50.0, 0));
    EXPECT_EQ(dim.substr(36), std::string(m.m_Working.begin(), m.m_Working.end()));
    // The typed extension is dropped; only the stem is used to name the .tap and .dim files.
    EXPECT_FALSE(std::filesystem::exists(Path("job.nc")));

    // The next job starts where this one went; a cancel ends it silently.
    prompts.CancelFileChooser();
    // Removes the success message of the first job, so any entry found afterwards would come from
    // the cancelled one.
    Overlay().clear();
    m.UserClick(1297);
    EXPECT_EQ(prompts.FileRequests().back().initialFolder, CString(Path("job").c_str()));
    EXPECT_TRUE(Overlay().empty());

    // 640 x 480 pixels make an image file of 36 + 307200 bytes.
    Prepare(640, 480);
    m.UserClick(1056);
    prompts.ChooseFilePath(CString(Path("big").c_str()));
    m.UserClick(1297);
    EXPECT_EQ(Read("big.dim").size(), 307236u);
    EXPECT_EQ(Read("big.dim").substr(0, 36),
              tessarin::DimFileBytes(nullptr, 640, 480, 100.0, 75.0, 2));
}

TEST_F(LaserJobModuleTest, RefusalsLeaveNoFilesAndAMissingImageFileIsReported)
{
    m.UserClick(1297);
    EXPECT_EQ(Last(), "No Image to process.");
    LoadPhoto();
    m.UserClick(1297);
    EXPECT_EQ(Last(), "Change size of output from pixels to inches or mm's.");
    Prepare(40, 20);
    // No pattern button: refused before the file dialog.
    for (int id : {1332, 1055, 1056, 1081}) m.CheckDlgButton(id, 0);
    const size_t asked = prompts.FileRequests().size();
    m.UserClick(1297);
    EXPECT_EQ(Last(), "Select a Laser File Type.");
    EXPECT_EQ(prompts.FileRequests().size(), asked);

    m.UserClick(1081);
    prompts.ChooseFilePath(CString(Path("missing/job").c_str()));
    m.UserClick(1297);
    EXPECT_EQ(Last(), "Creating of GCode failed. Close file.");
    // The motion file is written first, and when that fails no image file is made.
    EXPECT_FALSE(std::filesystem::exists(Path("missing/job.dim")));

    // The image file's place is taken by a folder: the motion file stays, and it is said.
    std::filesystem::create_directory(Path("busy.dim"));
    prompts.ChooseFilePath(CString(Path("busy.tap").c_str()));
    m.UserClick(1297);
    EXPECT_EQ(Last(), "Creating of image file failed.");
    EXPECT_TRUE(std::filesystem::exists(Path("busy.tap")));
}

}  // namespace
