#pragma once
// The material a part is drawn with, in the layout the drawing code copies
// whole (136 bytes of floats and one int).
#include <cstdint>

struct GearMaterial {
    float m_unused0[8] = {};
    std::int32_t m_face = 1032;  // front and back
    float m_colour[3] = {};
    float m_ambient[3] = {};
    float m_specular[6] = {};
    float m_transparency = 0.0f;  // drawn alpha is 1 - transparency
    float m_shininess = 0.0f;
    float m_unused1[11] = {};
};
static_assert(sizeof(GearMaterial) == 136, "the material record is 136 bytes");
