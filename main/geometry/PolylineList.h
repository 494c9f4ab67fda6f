#pragma once
// An owned list of polylines: contours and holes of mechanism objects, slice
// and decoration results, outlines from the companion program.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class CPolylineList {
public:
    CPolylineList() = default;
    CPolylineList(const CPolylineList&) = delete;
    CPolylineList& operator=(const CPolylineList&) = delete;
    virtual ~CPolylineList();

    int GetSize() const { return m_List.GetSize(); }
    // The polyline at index; appends empty polylines until it exists. A negative
    // index raises CInvalidArgException.
    CArray<GLPoint>* GetPolyline(int index);
    // Deletes every polyline; the list stays usable.
    void RemoveAll();
    // With two or more polylines, drops every empty one (a lone empty polyline stays).
    void RemoveEmpty();
    // Deletes the polyline at index; outside the list raises CInvalidArgException.
    void RemoveAt(int index);

private:
    CArray<CArray<GLPoint>*> m_List;
};
