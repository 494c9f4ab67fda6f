#include "main/view/ViewPresets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tessarin::ViewPreset;

vector3 Turn(const unitquaternion& q, const vector3& p)
{
    // The view applies the matrix as GL reads it (column-major array).
    matrix4 m = q.GetRotMatrix();
    return vector3(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z,
                   m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z,
                   m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z);
}

TEST(ViewPresets, NumbersAndRotations)
{
    EXPECT_EQ(tessarin::PresetNumber(ViewPreset::Default), 5);
    EXPECT_EQ(tessarin::PresetNumber(ViewPreset::Preset5B), 5);
    EXPECT_EQ(tessarin::PresetNumber(ViewPreset::Preset3B), 3);
    EXPECT_EQ(tessarin::PresetNumber(ViewPreset::Preset9), 9);
    unitquaternion d = tessarin::PresetRotation(ViewPreset::Default);
    EXPECT_FLOAT_EQ(d.w, 1.0f);
    // Preset 2 turns -90 degrees about X: +Y of the model points at the viewer... or away.
    vector3 y = Turn(tessarin::PresetRotation(ViewPreset::Preset2), g_vYAxis);
    EXPECT_NEAR(std::fabs(y.z), 1.0f, 1e-6);
    // Preset 0: Z 180 then X 180 = Y 180 in all: +X maps to -X, +Z to -Z.
    vector3 x = Turn(tessarin::PresetRotation(ViewPreset::Preset0), g_vXAxis);
    EXPECT_NEAR(x.x, -1.0f, 1e-6);
    for (int p = 0; p <= static_cast<int>(ViewPreset::Preset9); ++p) {
        unitquaternion q = tessarin::PresetRotation(static_cast<ViewPreset>(p));
        EXPECT_NEAR(q.Norm(), 1.0f, 1e-6) << p;
    }
}

TEST(ViewPresets, AlongNormal)
{
    unitquaternion q;
    EXPECT_FALSE(tessarin::AlongNormalRotation(0, 0, 1, false, q));  // default view, no flip
    EXPECT_FALSE(tessarin::AlongNormalRotation(0, 0, -1, false, q));
    ASSERT_TRUE(tessarin::AlongNormalRotation(0, 1, 0, true, q));  // flips 180 about X
    EXPECT_NEAR(q.w, 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(q.v.x), 1.0f, 1e-6);
    ASSERT_TRUE(tessarin::AlongNormalRotation(0, -1, 0, true, q));  // n = r: no turn
    EXPECT_NEAR(q.w, 1.0f, 1e-6);
    ASSERT_TRUE(tessarin::AlongNormalRotation(1, 0, 0, false, q));
    EXPECT_NEAR(q.w, std::cos(3.1415926538 / 4), 1e-6);
}

TEST(ViewPresets, AlongNormalClampsTheDotProduct)
{
    // Slightly longer than a unit vector, as a normal from float arithmetic can be:
    // the dot product leaves [-1, 1] while the cross product is not yet negligible.
    unitquaternion q;
    ASSERT_TRUE(tessarin::AlongNormalRotation(2e-4, 0, -1.0000003, false, q));
    EXPECT_TRUE(std::isfinite(q.w));
    EXPECT_NEAR(q.w, 1.0f, 1e-6);
    ASSERT_TRUE(tessarin::AlongNormalRotation(0, -1.0000003, 2e-4, true, q));
    EXPECT_TRUE(std::isfinite(q.w));
    EXPECT_TRUE(std::isfinite(q.v.x));
}

}  // namespace
