#pragma once
// The material table of the mechanism objects (rows 0-24 named in the property
// dialog, row 25 the selection highlight) and the colours of the marker lines.

namespace tessarin {

struct MaterialRow {
    const char* name;
    double ambient[3];
    double diffuse[3];
    double specular[3];
    double shininess;  // a fraction; times 128 for the graphics library
};

constexpr int kMaterialCount = 26;
constexpr int kHighlightMaterial = 25;
// Untextured reliefs: "Grey" is matte enough that the view's three lights leave its flat
// parts below white, so the shape reads from the shading.
constexpr int kReliefMaterial = 24;
extern const MaterialRow kMaterials[kMaterialCount];

constexpr int kMarkerColourCount = 15;
extern const double kMarkerColours[kMarkerColourCount][3];

}  // namespace tessarin
