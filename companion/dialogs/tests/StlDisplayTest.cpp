// The preview's state without a window: the wheel's zoom steps and limits,
// the double click home, the orthographic box of a frame for a wide client,
// the unwrapped width, and the slice stack it indexes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "companion/dialogs/StlDisplay.h"
#include "companion/document/CadGroup.h"
#include "companion/exchange/StlSlicer.h"
#include "platform/core/File.h"

namespace {

// Each wheel call multiplies the zoom by 1.01 or 0.99: 0.8 becomes 0.808 or 0.792. At the ends the
// product is clamped: 0.0505 * 0.99 = 0.049995 is raised to 0.05, and 999 * 1.01 = 1008.99 is cut
// to 1000.
TEST(StlDisplay, WheelZoomsOnePercentWithinItsLimits)
{
    CStlDisplay d;
    EXPECT_DOUBLE_EQ(d.m_dZoom, 0.8);
    d.OnMouseWheel(120);
    EXPECT_DOUBLE_EQ(d.m_dZoom, 0.808);
    d.m_dZoom = 0.8;
    d.OnMouseWheel(-1200);  // one step whatever the delta
    EXPECT_DOUBLE_EQ(d.m_dZoom, 0.792);
    d.m_dZoom = 0.0505;
    d.OnMouseWheel(-120);
    EXPECT_DOUBLE_EQ(d.m_dZoom, 0.05);
    d.m_dZoom = 999.0;
    d.OnMouseWheel(120);
    EXPECT_DOUBLE_EQ(d.m_dZoom, 1000.0);
    // A turn of one radian about y, so that the double click has something to undo. A scalar part
    // of 1 afterwards means no rotation.
    d.m_Ball.SetRotation(unitquaternion(1.0f, vector3(0, 1, 0)));
    d.OnLButtonDblClk();
    EXPECT_DOUBLE_EQ(d.m_dZoom, 0.8);
    EXPECT_FLOAT_EQ(d.m_Ball.GetRotation().s, 1.0f);
}

TEST(StlDisplay, OrthographicBoxOfAWideClient)
{
    VCadGroup g;
    g.hasOutline = true;
    // Two opposite corners and the middle give a box of 20 by 10 by 4 around the origin.
    g.solidVertices = {GLPoint(-10, -5, -2, 0), GLPoint(10, 5, 2, 0), GLPoint(0, 0, 0, 0)};
    g.UpdateBounds();
    CStlDisplay d;
    EXPECT_EQ(d.FrameBox(300, 100).right, 0.0) << "no mesh, no box";
    d.m_pMeshGroup = &g;
    // The larger half extent, 10, sets the height, and the 3:1 client widens it to 10 / (1/3) =
    // 30. Near and far lie at twice the depth of 4.
    CStlDisplay::Box b = d.FrameBox(300, 100);
    EXPECT_DOUBLE_EQ(d.m_dAspectX, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(d.m_dAspectY, 1.0);
    EXPECT_DOUBLE_EQ(b.left, -30.0);
    EXPECT_DOUBLE_EQ(b.right, 30.0);
    EXPECT_DOUBLE_EQ(b.bottom, -10.0);
    EXPECT_DOUBLE_EQ(b.top, 10.0);
    EXPECT_DOUBLE_EQ(b.nearZ, 8.0);
    EXPECT_DOUBLE_EQ(b.farZ, -8.0);
    // Cylinder rings reach far in depth; unwrapped, the widest ring sets the width.
    d.m_bCylinderMode = 1;
    d.m_bShowUnwrapped = 1;
    // An unwrapped ring of radius 10 is about 62.8 wide, so the box reaches 31.4 to each side. The
    // client is now three times as high as wide, which makes the top 94.2. The depth of 8 grows by
    // 99 to 792.
    d.m_dMaxCircumference = 2 * std::numbers::pi * 10;
    b = d.FrameBox(100, 300);
    EXPECT_DOUBLE_EQ(d.m_dAspectY, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(b.right, std::numbers::pi * 10);
    EXPECT_DOUBLE_EQ(b.top, 3 * std::numbers::pi * 10);
    EXPECT_DOUBLE_EQ(b.nearZ, 4.0 * 2 * 99);
}

TEST(StlDisplay, LoadSlicesIndexesTheStack)
{
    std::filesystem::create_directories(
        std::filesystem::path(CStlSlicer::SliceFilePath().GetString()).parent_path());
    // A slice file is a run of records closed by a double of -999. A file with the marker alone is
    // a valid, empty stack.
    const double end = -999.0, z = 2.5;
    std::string bytes(reinterpret_cast<const char*>(&end), 8);
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CStlSlicer::SliceFilePath(), bytes));
    CStlDisplay d;
    // Set beforehand so that the test can see loading switch the cylinder mode off.
    d.m_bCylinderMode = 1;
    d.LoadSlices();
    EXPECT_EQ(d.m_bCylinderMode, 0);
    EXPECT_TRUE(d.m_SliceIndex.empty());
    EXPECT_EQ(d.m_nLayerCount, 0);
    EXPECT_TRUE(d.m_bListsDirty);

    const std::int32_t none = 0;
    bytes = std::string(reinterpret_cast<const char*>(&z), 8) +
            std::string(reinterpret_cast<const char*>(&none), 4);
    // The right side is built first, so the result is the 12-byte record twice and then the
    // marker, 32 bytes in all.
    bytes += bytes + std::string(reinterpret_cast<const char*>(&end), 8);
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CStlSlicer::SliceFilePath(), bytes));
    d.LoadSlices();
    ASSERT_EQ(d.m_SliceIndex.size(), 2u);
    EXPECT_EQ(d.m_SliceIndex[1], std::make_pair(2.5, 0));
    // Two slices give 1 and an empty stack gives 0, so this value is not the size of the index.
    EXPECT_EQ(d.m_nLayerCount, 1);
}

}  // namespace
