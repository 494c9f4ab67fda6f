/*
 * Writes a contour with its elements to an archive or reads it back; both branches must keep one
 * field order: version, group numbers, layer, element count, elements, selection. Writing also
 * brings the contour's and elements' indices up to date on the way. Reading appends to the lists
 * without clearing them, so it expects an empty contour, with its drawing already set if the group
 * numbers are to resolve.
 */
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RawBlocks.h"
#include "platform/core/Archive.h"

void VCadContour::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // UpdateIndices, with its pass over the elements folded into the one
        // below: a large contour's elements are long out of the cache.
        if (CDrawing* d = drawing ? drawing : DocumentDrawing()) {
            const int at = d->IndexOfContour(this);
            if (at != index) index = at;
        }
        ar << kStreamVersion << static_cast<int>(groups.size());
        for (const VCadGroup* g : groups) ar << (drawing ? drawing->IndexOfGroup(g) : -1);
        ar << layer << GetCount();
        for (int j = 0; j < GetCount(); ++j) {
            VCadObject* e = elements[j];
            PrefetchToRead(j);
            if (e->owner != this) e->owner = this;
            if (e->elementIndex != j) e->elementIndex = j;
            if (e->contourIndex != index) e->contourIndex = index;
            e->Serialize(ar);
        }
        ar << selection;
        return;
    }

    int version;
    ar >> version;
    // From version 999 on, a stream goes straight to the layer, with no group list.
    if (version < 999) {
        const int groupCount = drawing ? static_cast<int>(drawing->m_Groups.size()) : 0;
        for (int i = zarn::ReadCount(ar, 4); i > 0; --i) {
            int id;
            ar >> id;
            groupIds.push_back(id);
            if (id >= 0 && id < groupCount)
                groups.push_back(drawing->m_Groups[static_cast<size_t>(id)]);
        }
    }
    ar >> layer;
    const int count = zarn::ReadCount(ar, VCadObject::kMinStreamBytes);
    for (int i = 0; i < count; ++i) {
        // Held by unique_ptr so that an exception while reading frees the element; the list takes
        // ownership last.
        auto e = std::make_unique<VCadObject>();
        e->elementIndex = i;
        e->contourIndex = index;
        e->owner = this;
        e->Serialize(ar);
        e->RepairAndCheckLoaded();
        elements.Add(e.release());
    }
    ar >> selection;
}
