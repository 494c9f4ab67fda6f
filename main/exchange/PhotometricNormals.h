#pragma once
// Uncalibrated photometric stereo over four grey photos lit from the right, top, left and
// bottom: principal components of all pixels' brightness vectors, each grid cell's vector
// projected onto them. The first component is the facing term, the second the left-right
// slope, the third the top-bottom slope.
#include <Eigen/Dense>
#include <array>
#include <functional>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Types.h"

namespace tessarin {

struct ComponentSigns {
    bool flipRight = false;  // the left-right component weighs photo 1 above photo 3
    bool flipTop = false;    // the top-bottom component weighs photo 4 above photo 2
};
// The projection onto the principal components V (columns) of the photos: V's inverse,
// with the facing component turned so that it adds the four photos up.
Eigen::Matrix4d ProjectionFromComponents(Eigen::Matrix4d v, ComponentSigns& signs);

// Four W x H photos, one byte per pixel, row 0 the top of the picture.
using PhotoSet = std::array<const BYTE*, 4>;

struct GridSize {
    int width = 0;
    int height = 0;
};
// FullRes keeps the photo size; LowRes is 150 cells wide at the photo's aspect.
GridSize ProcessingGrid(int photoW, int photoH, bool fullRes);

struct NormalOptions {
    bool ambient = true;      // take half the darkest of the four off every pixel
    bool zeroNoise = true;    // drop steep cells instead of damping them
    double threshold = 10.0;  // "Noise Thresh"
    double fisheyeX = 0.0;    // "Fisheye Corr." sliders, 0 to 100
    double fisheyeY = 0.0;
};

// Progress as (done, total); called now and then, never required.
using ProgressFn = std::function<void(int, int)>;

struct GradientField {
    std::vector<GLPoint> records;  // (left-right slope, top-bottom slope, weight, 0) per cell
    std::vector<BYTE> shading;     // length of the projected brightness vector per cell
};

GradientField ComputeGradientField(const PhotoSet& photos, int photoW, int photoH, GridSize grid,
                                   const NormalOptions& options,
                                   const ProgressFn& progress = nullptr);

// Maps 1 to 4 (negative x, positive y, positive x, negative y of the normalised records),
// each stretched so that its brightest pixel is 255; a map no record reaches stays black.
std::array<std::vector<BYTE>, 4> MakeNormalMapPixels(const std::vector<GLPoint>& records);

// Mean distance between the brightness of photos 1, 2 and 3 over all pixels; 0 when the
// lighting did not differ at all.
double PhotoConsistency(const PhotoSet& photos, int photoW, int photoH);

}  // namespace tessarin
