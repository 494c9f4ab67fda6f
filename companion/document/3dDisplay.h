#pragma once
// Lights and draws a group's solid in the current GL context, compiling its
// mesh into a display list once and replaying it on later frames.
#include "companion/kernel/GLPoint.h"

class VCadGroup;

class C3dDisplay {
public:
    static constexpr int kSelectedMaterial = 15;
    static constexpr int kMaterialCount = 26;
    // Ambient, diffuse, specular (r, g, b each) and shininess as a fraction of 128.
    static const double kMaterials[kMaterialCount][10];

    void SetupLights();
    void SetLightAmbient(float r, float g, float b, float a);
    void SetLightDiffuse(float r, float g, float b, float a);
    void SetLightSpecular(float r, float g, float b, float a);
    void DrawSolid(VCadGroup* group);
    void OrientSolid(VCadGroup* group);
    void TriangleNormal(const GLPoint& a, const GLPoint& b, const GLPoint& c, GLPoint& out);
};
