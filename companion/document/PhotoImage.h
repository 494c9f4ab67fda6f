#pragma once
// The picture a group may show: its pixels and the texture made from them.
// Loading and the texture upload come with the photo pipeline.
#include <vector>

#include "platform/core/Types.h"

class CPhotoImage {
public:
    std::vector<BYTE> pixels;  // width x height x bytes per pixel, rows top first
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    unsigned int textureName = 0;  // 0 while no texture was made
    bool shown = false;
};
