#pragma once
// An ordered chain of elements, owned by the contour; the drawing files its
// start, end and box centre in the contour index.
#include <vector>

#include "companion/document/CadObject.h"
#include "companion/kernel/IndexEntry.h"
#include "platform/core/Array.h"

class CDrawing;
class VCadGroup;

class VCadContour {
public:
    VCadContour() = default;
    VCadContour(const VCadContour&) = delete;
    VCadContour& operator=(const VCadContour&) = delete;
    // Leaves the contour index before the elements go.
    ~VCadContour();

    int GetCount() const { return elements.GetSize(); }
    VCadObject* GetObject(int i) const
    {
        return i >= 0 && i < elements.GetSize() ? elements[i] : nullptr;
    }
    GLPoint GetStartPoint() const;
    GLPoint GetEndPoint() const;
    // At the end, with no end matching.
    BOOL AppendObject(VCadObject* element);
    // Owners, element boxes and the contour's box.
    void Rebuild();

    CArray<VCadObject*> elements;
    CDrawing* drawing = nullptr;
    int selected = 0;
    std::vector<VCadGroup*> groups;
    std::vector<IndexEntry> indexEntries;
    GLBounds box;
    int index = -1;
    bool filed = false;
};
