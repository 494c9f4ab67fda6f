/*
 * Checks what the view produces besides its normal picture: JPEG snapshots, depth bitmaps, AVI
 * recordings, and the compass and rotation circles in the corner. Requests are only noted by the
 * view and carried out while it draws, so each test makes a request, lets Shoot draw frames, and
 * then opens the resulting file or compares pictures. Files go to the fixture's sandbox home, and
 * success or failure is also read from the view's message list.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "main/viewwin/tests/ViewGuiFixture.h"
#include "platform/core/File.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"

namespace {

using viewtest::g_db;
using viewtest::kH;
using viewtest::kW;

// A plate of 2 * h in x and y at height z.
C3DObject* MakePlate(double h, double z)
{
    auto* o = new C3DObject;
    const GLPoint c[4] = {{-h, -h, z, 0}, {h, -h, z, 0}, {h, h, z, 0}, {-h, h, z, 0}};
    // Stores six vertices in drawing order, corners 0 and 2 twice, instead of four with an index
    // list.
    for (int i : {0, 1, 2, 0, 2, 3}) o->m_Vertices.Add(c[i]);
    o->m_Material = 4;
    o->m_Opaque = 1;
    return o;
}

class TTViewOutputsGui : public viewtest::ViewGuiFixture {
protected:
    platform::Image Shoot(int frames = 2) { return WaitFrames(frames); }
    void AddPlate()
    {
        C3DObject* o = MakePlate(20, 5);
        o->m_Name = "Plate";
        db.AddObject(o);
    }
    CString LastMessage() const
    {
        const auto& m = view->m_InfoDisplay.m_Messages;
        // An empty list gives an empty string, so a missing message fails a comparison instead of
        // reading index -1.
        return m.GetSize() ? m[m.GetSize() - 1].m_Text : CString();
    }
    // Pixels of a GL-window rectangle (x, y from the bottom) that differ between two pictures.
    static int Changed(const platform::Image& a, const platform::Image& b, int x0, int y0, int w,
                       int h)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // Image rows count from the top, GL rows from the bottom: at a height of 300, y =
                // 0 is row 299.
                const BYTE* p = a.Pixel(x, a.height - 1 - y);
                const BYTE* q = b.Pixel(x, b.height - 1 - y);
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
            }
        return n;
    }
};

}  // namespace

TEST_F(TTViewOutputsGui, SnapshotIsAJpegOfTheViewsPixels)
{
    AddPlate();
    Open();
    const CString path = home.File("Snapshot1.jpg");
    view->RequestSnapshot(path);
    const platform::Image screen = Shoot();
    EXPECT_FALSE(view->m_bSnapshotPending);
    EXPECT_EQ(LastMessage(), CString("Snapshot recorded in projects folder."));
    platform::Image shot;
    ASSERT_TRUE(platform::LoadImage(path, shot, 3)) << "a valid JPEG";
    ASSERT_EQ(shot.width, screen.width);
    ASSERT_EQ(shot.height, screen.height);
    long total = 0;
    // JPEG is lossy, so the bytes are compared by their mean difference and single pixels only
    // within 12. The sum is at most 400 * 300 * 3 * 255, about 92 million, and fits a 32-bit long.
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        total += std::abs(shot.pixels[i] - screen.pixels[i]);
    EXPECT_LT(total / static_cast<double>(shot.pixels.size()), 4.0) << "mean difference";
    // The plate in the middle and the gradient at the edge, the right way up.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shot.Pixel(kW / 2, kH / 2)[i], screen.Pixel(kW / 2, kH / 2)[i], 12);
        EXPECT_NEAR(shot.Pixel(3, 3)[i], screen.Pixel(3, 3)[i], 12);
        // Rows 3 and kH - 4 are equally far from the top and bottom edges. The gradient differs
        // between them, so an upside-down file would fail.
        EXPECT_NEAR(shot.Pixel(3, kH - 4)[i], screen.Pixel(3, kH - 4)[i], 12);
    }
}

TEST_F(TTViewOutputsGui, DepthAndJpegInOneFrameEachGetTheirFile)
{
    AddPlate();
    C3DObject* top = MakePlate(4, 8);  // a second depth: the grey scale has a span
    top->m_Name = "Top";
    db.AddObject(top);
    Open();
    // The box now spans z from -10 to 10, with the plates at 5 and 8 inside it.
    tessarin::MechSettings().sceneMin[2] = -10;  // the depth frame spans the box's z only
    const platform::Image screen = Shoot();
    const CString jpeg = home.File("Snapshot2.jpg"), depth = home.File("Depth2.bmp");
    // Both requests are pending before the next frame, which forces the view to choose an order:
    // the depth picture comes first.
    view->m_SnapshotFileName = jpeg;
    view->m_bSnapshotPending = true;
    view->RequestDepthSnapshot(depth, false);
    Shoot(1);
    EXPECT_FALSE(view->m_bDepthSnapshotPending);
    Shoot(2);  // the JPEG waits for a frame drawn normally
    EXPECT_FALSE(view->m_bSnapshotPending);

    platform::Image grey;
    ASSERT_TRUE(platform::LoadImage(depth, grey, 3));
    std::string head;
    ASSERT_TRUE(platform::ReadWholeFile(depth, head));
    // "BM" is the signature every Windows bitmap file starts with.
    EXPECT_EQ(head.substr(0, 2), "BM");
    EXPECT_GT(grey.Pixel(kW / 2, kH / 2)[0], 200) << "the nearest plate";
    EXPECT_EQ(grey.Pixel(3, 3)[0], 0) << "background";

    platform::Image colour;
    ASSERT_TRUE(platform::LoadImage(jpeg, colour, 3));
    // The corner shows the gradient in a normal frame but is black in the depth frame, so it tells
    // which of the two was saved.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(colour.Pixel(3, 3)[i], screen.Pixel(3, 3)[i], 12)
            << "not the black depth frame";
    EXPECT_EQ(LastMessage(), CString("Snapshot recorded in projects folder."));
}

TEST_F(TTViewOutputsGui, FailedSnapshotIsToldNotAnnounced)
{
    Open();
    // The directory "missing" is never created, so the file cannot be opened for writing.
    const CString path = home.File("missing/Snapshot3.jpg");
    view->RequestSnapshot(path);
    Shoot();
    // The request is dropped on failure too; otherwise every later frame would try again.
    EXPECT_FALSE(view->m_bSnapshotPending);
    const auto& m = view->m_InfoDisplay.m_Messages;
    ASSERT_GT(m.GetSize(), 0);
    EXPECT_EQ(m[m.GetSize() - 1].m_Text, "Could not write the snapshot file " + path + ".");
    EXPECT_EQ(m[m.GetSize() - 1].m_Colour, 0x8F);
}

TEST_F(TTViewOutputsGui, RecordingWritesFramesOfTheMovieSize)
{
    int lastRange = 0;
    // Keeps only the latest range: 300 once recording has started and -1 after it has stopped.
    tessarin::GetViewServices().showProgress = [&](int, int range) { lastRange = range; };
    AddPlate();
    Open();
    const CString path = home.File("Video1.avi");
    ASSERT_TRUE(view->StartVideoRecording(path));
    EXPECT_FALSE(view->StartVideoRecording(path)) << "one at a time";
    EXPECT_EQ(lastRange, 300);
    Shoot(3);
    // Starting a recording also starts the simulation, though the test never asks for it.
    EXPECT_TRUE(view->m_bSimulating);
    ASSERT_TRUE(view->StopVideoRecording());
    EXPECT_FALSE(view->IsRecording());
    EXPECT_EQ(lastRange, -1);
    const platform::AviInfo info = platform::ReadAviInfo(path);
    ASSERT_TRUE(info.valid);
    // The movie has its own size, independent of the 400 x 300 view.
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    // Rate divided by scale is the number of frames per second; the max guards against dividing by
    // zero.
    EXPECT_EQ(info.rate / std::max(1, info.scale), 20);
    EXPECT_GE(info.totalFrames, 3);
    EXPECT_TRUE(info.framesAreJpeg);
}

TEST_F(TTViewOutputsGui, EscapeCancelsTheRecordingAndKeepsTheMovie)
{
    Open();
    const CString path = home.File("Video2.avi");
    ASSERT_TRUE(view->StartVideoRecording(path));
    Shoot(2);
    EXPECT_TRUE(view->OnKeyDown(WXK_ESCAPE));
    EXPECT_FALSE(view->IsRecording());
    // The whole list is searched because the message need not be the last one.
    bool told = false;
    for (int i = 0; i < view->m_InfoDisplay.m_Messages.GetSize(); ++i)
        told |= view->m_InfoDisplay.m_Messages[i].m_Text == "Video Canceled.";
    EXPECT_TRUE(told);
    // A cancelled recording must still be closed properly, or the file would not read as a valid
    // movie with its frames.
    const platform::AviInfo info = platform::ReadAviInfo(path);
    ASSERT_TRUE(info.valid);
    EXPECT_GE(info.totalFrames, 2);
}

TEST_F(TTViewOutputsGui, GizmoWhileRotatingAndCompassInTheCorner)
{
    // Installed before Open, because the view already has to hold its compass when Open returns.
    tessarin::GetViewServices().loadCompass = [] {
        C3DObject* c = MakePlate(5, 0);
        c->m_Axis = GLPoint(0, 0, 1, 0);
        c->m_Material = 24;
        c->m_BoundsMin = GLPoint(-5, -5, 9999, 0);
        c->m_BoundsMax = GLPoint(5, 5, -9999, 0);
        return c;
    };
    Open();
    ASSERT_NE(view->m_pCompass, nullptr);
    // Inset of 300 high: f = 0.75, s = 60; compass (0, 240, 60, 60), circles (48, 240, 60, 50).
    const platform::Image withCompass = Shoot();
    // Forbidding rotation hides the compass, which gives a picture without it to compare against.
    view->m_bRotationAllowed = false;
    const platform::Image plain = Shoot();
    EXPECT_GT(Changed(withCompass, plain, 0, 240, 60, 60), 600) << "compass";
    // Equal counts for the whole view and for the corner mean that no pixel outside the corner
    // changed.
    EXPECT_EQ(Changed(withCompass, plain, 0, 0, kW, kH),
              Changed(withCompass, plain, 0, 240, 60, 60))
        << "compass outside its corner";

    view->m_bRotationAllowed = true;
    // Pressed without a move, so the view does not turn and the circles are the only difference.
    view->OnMButtonDown(kW / 2, kH / 2);
    const platform::Image rotating = Shoot();
    view->OnMButtonUp(kW / 2, kH / 2);
    const platform::Image released = Shoot();
    EXPECT_GT(Changed(rotating, withCompass, 48, 240, 60, 50), 40) << "circles while dragging";
    EXPECT_EQ(Changed(rotating, withCompass, 0, 0, kW, kH),
              Changed(rotating, withCompass, 48, 240, 60, 50))
        << "circles outside their corner";
    EXPECT_EQ(Changed(released, withCompass, 0, 0, kW, kH), 0) << "gone after the release";
}
