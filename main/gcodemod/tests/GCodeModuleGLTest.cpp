// The module's frames in a real GL context: the frame after "POST CODE"
// writes the file, the frame after "Gen Paths" measures, the toolpath shows in
// its colours, and a turn of the blank is drawn as an arc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "main/app/FrameSettings.h"
#include "main/gcodemod/tests/GCodeModuleFixture.h"
#include "platform/core/File.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/testing/GCodeCheck.h"

namespace {

namespace f = tessarin::cutfields;
// The context, the viewport and the read-back share this size. With the default half of 40, one
// pixel covers 80 / 96, or about 0.83 units.
constexpr int kSize = 96;

class GCodeModuleFrames : public gcodetest::GCodeModuleTest {
protected:
    void SetUp() override
    {
        // ctx is a member, so it was built before SetUp ran; only what follows sees DISPLAY gone.
        unsetenv("DISPLAY");
        GCodeModuleTest::SetUp();
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
        // A global that outlives the test, and PostingRefusesWhatAMachineCannotRun sets it to 7,
        // so it is put back on both sides of each test.
        g_Home4th = 0;
    }
    void TearDown() override
    {
        g_Home4th = 0;
        GCodeModuleTest::TearDown();
    }
    // One preview frame seen from above (or from the front) over -half .. half.
    platform::Image Frame(double half = 40, bool front = false)
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // This turns z up the image and puts the side of negative y nearest to the eye.
        if (front) glRotated(-90, 1, 0, 0);
        m.DrawPreview();
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSize, kSize);
    }
    // All three channels must be less than 40 off, so blended edge pixels further from the colour
    // are left out.
    static int Count(const platform::Image& img, int r, int g, int b)
    {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const BYTE* p = img.Pixel(x, y);
                n += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
            }
        return n;
    }
    std::string Read(const CString& path)
    {
        // The result of the read is not checked; both callers assert first that the file exists.
        std::string bytes;
        platform::ReadWholeFile(path.GetString(), bytes);
        return bytes;
    }

    // Belongs to the derived class, so it is destroyed before the module m of the base fixture.
    platform::OffscreenContext ctx{kSize, kSize};
};

TEST_F(GCodeModuleFrames, TheFrameAfterPostCodeWritesWhatItDraws)
{
    Open(m);
    C3DObject* plate = Plate(10, 5);
    // A name that is awkward twice over. In the file name the first dot and the slash become
    // underscores, so it cannot climb out of the folder, while the parentheses stay. Inside the
    // G-code comment the parentheses become brackets, because the first closing one would end the
    // comment.
    plate->m_Name = "../Gear (big)";
    Select(plate);
    m.UserClick(1122);
    Frame();
    m.UserClick(1135);
    EXPECT_EQ(Said("File Post in progress....."), 1);
    const CString path = host.folder + "_._Gear (big).tap";
    EXPECT_FALSE(std::filesystem::exists(path.GetString())) << "written by the next frame";
    Frame();
    ASSERT_TRUE(std::filesystem::exists(path.GetString()));
    EXPECT_FALSE(m.m_bPosting);
    EXPECT_EQ(Said("File Post complete....."), 1);
    EXPECT_EQ(Said("File Post completed sucessfully.."), 1);
    const std::string bytes = Read(path);
    EXPECT_NE(bytes.find("(Object Name:  ../Gear [big] ) \r\n"), std::string::npos);
    const auto run = platform::testing::RunRs274(path.GetString());
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    // As many moves in the file as the frame drew.
    int moves = 0;
    // Only straight rapids and feeds are counted, so a motion of another kind in the file would
    // break the equality with the drawn list.
    for (const auto& c : run.motion)
        moves += c.name == "STRAIGHT_TRAVERSE" || c.name == "STRAIGHT_FEED";
    EXPECT_EQ(moves, static_cast<int>(m.m_Walk.m_Moves.size()));
}

// No click on "Gen Paths" is needed here: switching to the 4th axis already generates the tooth
// spaces, and the single frame after the post click both walks and writes them.
TEST_F(GCodeModuleFrames, FourthAxisPostNamesThePasses)
{
    Open(m);
    Select(DesignedGear(1061));
    m.UserClick(1116);
    ASSERT_EQ(m.m_Modality, CGCodeModule::kFourthAxis);
    m.UserClick(1135);
    Frame();
    const CString path = host.folder + m.m_pObject->m_Name + "-Rough-Fine.tap";
    ASSERT_TRUE(std::filesystem::exists(path.GetString())) << path.GetString();
    const std::string bytes = Read(path);
    EXPECT_NE(bytes.find("(Tangental shaving with straight flute.) \r\n"), std::string::npos);
    const auto run = platform::testing::RunRs274(path.GetString());
    EXPECT_EQ(run.exitCode, 0) << run.messages;
}

TEST_F(GCodeModuleFrames, PostingRefusesWhatAMachineCannotRun)
{
    Open(m);
    Select(DesignedGear(1061));
    m.UserClick(1122);
    struct Case {
        const char* feed;
        int home4th;
        bool fourth;
        const char* folder;
        const char* message;
    };
    // Each row spoils one setting and keeps the others usable. A null folder means the fixture's
    // own, and the chuck setting of 7 is paired with the 4th axis.
    const std::vector<Case> cases = {
        {"0", 0, false, nullptr, "Feedrate and Plunge Rate must be above 0: nothing posted."},
        {"-5", 0, false, nullptr, "Feedrate and Plunge Rate must be above 0: nothing posted."},
        {"500", 7, true, nullptr,
         "Global Settings \"Chuck Faces on the\" must be X++, X--, Y++ or Y--: nothing posted."},
        {"500", 0, false, "/no/such/folder/", "File Post Failed."},
    };
    // Kept because the loop overwrites host.folder; the search for stray files must look in the
    // real folder even when the post was sent to the missing one.
    const CString folder = host.folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        gcodetest::Overlay().clear();
        g_Home4th = c.home4th;
        host.folder = c.folder ? CString(c.folder) : folder;
        // Clicked in every round, since the module is shared by the cases: the last one has to
        // leave the 4th axis that the case before it chose.
        m.UserClick(c.fourth ? 1116 : 1114);
        // The frame posts the values "Gen Paths" took.
        m.UserSetText(1126, c.feed);
        m.UserClick(1122);
        m.UserClick(1135);
        Frame();
        EXPECT_EQ(Said(c.message), 1);
        EXPECT_EQ(Said("File Post completed sucessfully.."), 0);
        EXPECT_FALSE(m.m_bPosting);
        for (const auto& e : std::filesystem::directory_iterator(folder.GetString()))
            EXPECT_NE(e.path().extension(), ".tap") << "nothing written";
    }
    // The overlay is cleared in each round, so its last line comes from the last case. This check
    // therefore needs the missing folder to stay at the end of the table.
    EXPECT_EQ(gcodetest::Overlay().back(),
              CString("/no/such/folder/") + m.m_pObject->m_Name + ".tap");
}

TEST_F(GCodeModuleFrames, TheFrameAfterGenPathsMeasuresAndLaterFramesReuseTheList)
{
    Open(m);
    C3DObject* plate = Plate(10, 5);
    Select(plate);
    m.UserClick(1122);
    // Read after the click, so that only walks made by the frames count.
    const int walks = m.m_Walks;
    Frame();
    EXPECT_EQ(m.m_Walks, walks + 1);
    EXPECT_GT(f::PathLength(*plate), 60.0) << "four times round a 20 x 10 plate at least";
    EXPECT_GT(f::PathTime(*plate), 0.0);
    EXPECT_NEAR(f::PathLength(*plate), m.m_Walk.m_Length, 1e-9);
    // The zero serves as a marker: a later frame that measured again would overwrite it with the
    // real length.
    f::PathLength(*plate) = 0;
    Frame();
    Frame();
    EXPECT_EQ(m.m_Walks, walks + 1);
    EXPECT_EQ(f::PathLength(*plate), 0.0);
}

TEST_F(GCodeModuleFrames, TheToolpathShowsInItsThreeColours)
{
    Open(m);
    Select(Plate(10, 5));
    m.UserClick(3038);  // the corner origin: a rapid to X 0, Y 0 first
    m.UserClick(1122);
    const platform::Image top = Frame();
    EXPECT_GT(Count(top, 0, 255, 0), 100) << "feed";
    EXPECT_GT(Count(top, 255, 0, 0), 5) << "rapid";
    m.m_bRebuildList = true;
    // Plunges run along z and shrink to points when seen from above, so they are looked for from
    // the front.
    const platform::Image front = Frame(40, true);
    EXPECT_GT(Count(front, 255, 255, 0), 2) << "plunge";
}

TEST_F(GCodeModuleFrames, ATurnOfTheBlankAloneIsDrawnAsTenLines)
{
    Open(m);
    m.m_Modality = CGCodeModule::kFourthAxis;
    CArray<GLPoint> path;
    // Both points share x, y and z and differ only in the turn, by one radian, which makes a
    // single move with no straight travel.
    path.Add(GLPoint(0, 0, 0, 0.0));
    path.Add(GLPoint(0, 0, 0, 1.0));
    tessarin::GearCutJob job;
    job.fourth = true;
    job.blankRadius = 20;
    m.m_Walk.Walk4th(path, job);
    ASSERT_EQ(m.m_Walk.m_Moves.size(), 1u);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Feedback reports only what survives clipping, so the volume of 40 either way has to hold the
    // blank's radius of 20.
    glOrtho(-40, 40, -40, 40, -500, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(4096);
    // The buffer must be handed over before feedback mode is entered, otherwise GL raises an error
    // and records nothing.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    m.DrawMoves();
    // Leaving feedback mode returns the number of values written, or a negative number when the
    // buffer overflowed. The loop then never runs and the count of 0 fails the test.
    const GLint n = glRenderMode(GL_RENDER);
    int lines = 0;
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buffer[i]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            // A line record is its token and two corners of three coordinates, 7 values in all, so
            // ten lines fill 70 of the 4096.
            i += 1 + 2 * 3;
        } else {
            ++i;
        }
    }
    EXPECT_EQ(lines, 10);
}

TEST_F(GCodeModuleFrames, ThePartsPlacementDoesNotCarryOverToTheMoves)
{
    // In "4th axis " the part is drawn turned by half a pitch; the moves that
    // follow, and whatever the view draws after the frame, must not be.
    Open(m);
    Select(DesignedGear(1061));
    m.UserClick(1116);
    ASSERT_EQ(m.m_Modality, CGCodeModule::kFourthAxis);
    m.UserClick(1122);
    Frame();
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    // Frame loads the identity and, seen from above, adds no turn, so the identity must come back.
    // In the 4 x 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(after[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

}  // namespace
