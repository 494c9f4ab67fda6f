#pragma once
// Divides an 8-bit grey picture into regions of similar brightness: a
// mean-shift smoothing pass, flood-fill labelling, fusion of similar
// neighbours, pruning of small regions, and the outline of every region (its
// outer border and each hole) as closed polylines in pixel columns and rows.
#include <vector>

#include "main/exchange/BorderTracer.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/Types.h"

class CPhotoSegmenter {
public:
    // All stages on the picture; the smoothed picture is written back into
    // image and one polyline per traced border appended to outlines.
    bool Run(BYTE* image, int width, int height, CPolylineList& outlines);

    std::vector<int> m_Labels;     // region of each pixel, during a run
    std::vector<BYTE> m_Filtered;  // the smoothed picture
    BYTE* m_pImage = nullptr;      // the caller's, not owned
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nSpatialRadius = 20;     // half the side of the smoothing window
    double m_dRangeRadius = 26.5;  // brightness tolerance
    int m_nMinRegion = 20;         // pixels; smaller regions are merged away
    int m_nRegionCount = 0;
    std::vector<int> m_BorderBitmap;  // (width + 2) x (height + 2), zero frame
    std::vector<TracedBorder> m_Borders;

private:
    void Smooth();
    void Label();
    // One pass of joining touching regions; false when the count stayed.
    bool Fuse();
    // One pass of joining small regions to their closest neighbour; false when
    // none was joined.
    bool Prune();
    void TraceOutlines(CPolylineList& outlines);

    // Touching regions (left-right or up-down), each list in the order found.
    std::vector<std::vector<int>> Neighbours() const;
    // Relabels by union-find roots, numbering in order of first appearance,
    // with count-weighted modes.
    void Merge(std::vector<int>& root);

    std::vector<int> m_Counts;
    std::vector<double> m_Modes;
};
