/*
 * Stores a drawing as a version, groups, layers and contours, and reads such a record back.
 * Loading builds a separate CDrawing first and then moves its contents into the live one, so an
 * exception while reading leaves the live drawing as it was. Reading and storing must keep the
 * same field order, and m_bSerializing is set on the drawing being worked on for as long as either
 * runs.
 */
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/RawBlocks.h"
#include "platform/core/Archive.h"

namespace {

constexpr size_t kMinLayerBytes = 8;

zarn::SerialObject* CreateLayer()
{
    return new CLayer;
}

// Clears the flag however the record ends.
struct SerializingScope {
    explicit SerializingScope(CDrawing& d) : drawing(d) { drawing.m_bSerializing = true; }
    ~SerializingScope() { drawing.m_bSerializing = false; }
    CDrawing& drawing;
};

}  // namespace

const zarn::RuntimeClass CLayer::classCLayer("CLayer", 1, &CreateLayer);

void CLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_Name << m_bEnabled << m_Value;
    } else {
        ar >> m_Name >> m_bEnabled >> m_Value;
    }
}

void CDrawing::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        std::unique_ptr<CDrawing> loaded = ReadRecord(ar);
        Adopt(*loaded);
        return;
    }
    {
        SerializingScope scope(*this);
        MakeGroupNamesUnique();
        ar << kStreamVersion << static_cast<int>(m_Groups.size());
        for (VCadGroup* g : m_Groups) g->Serialize(ar);
        ar << static_cast<int>(m_Layers.size());
        for (CLayer* l : m_Layers) {
            ar.WriteObject(CLayer::classCLayer.m_lpszClassName, CLayer::classCLayer.m_wSchema);
            l->Serialize(ar);
        }
        ar << GetContourCount();
        for (int i = 0; i < GetContourCount(); ++i) {
            VCadContour* c = m_Contours[static_cast<size_t>(i)];
            // The stored index must equal the contour's position, because reading numbers contours
            // by position.
            if (c->index != i) c->index = i;
            c->Serialize(ar);
        }
    }
    MakeGroupNamesUnique();
}

std::unique_ptr<CDrawing> CDrawing::ReadRecord(CArchive& ar)
{
    auto d = std::make_unique<CDrawing>();
    SerializingScope scope(*d);
    int version;
    ar >> version;
    int groupCount = 0;
    // The version decides what precedes the layers: 331 has a count and group records, 332 a count
    // alone, 333 neither.
    if (version < 333) ar >> groupCount;
    if (version < 332) {
        // The negative test comes first, since the cast would turn such a count into a huge one.
        // Multiplying in 64 bits keeps the size check from wrapping.
        if (groupCount < 0 ||
            static_cast<ULONGLONG>(groupCount) * VCadGroup::kMinStreamBytes > ar.BytesLeft())
            zarn::ThrowDamaged();
        for (int i = 0; i < groupCount; ++i) {
            auto* g = new VCadGroup;
            d->m_Groups.push_back(g);
            g->Serialize(ar, static_cast<int>(d->m_Groups.size()));
        }
    }
    for (CLayer* l : d->m_Layers) delete l;
    d->m_Layers.clear();
    const int layers = zarn::ReadCount(ar, kMinLayerBytes);
    for (int i = 0; i < layers; ++i) {
        ar.ReadObject(CLayer::classCLayer.m_lpszClassName, CLayer::classCLayer.m_wSchema);
        auto layer = std::make_unique<CLayer>();
        layer->Serialize(ar);
        d->m_Layers.push_back(layer.release());
    }
    const int contours = zarn::ReadCount(ar, VCadContour::kMinStreamBytes);
    for (int i = 0; i < contours; ++i) {
        auto c = std::make_unique<VCadContour>();
        // The owner and index are set before the contour reads itself, and Rebuild waits until it
        // is in the list.
        c->drawing = d.get();
        c->index = i;
        c->Serialize(ar);
        c->selection = 0;
        d->m_Contours.push_back(c.release());
        d->m_Contours.back()->Rebuild(false);
    }
    return d;
}

void CDrawing::Adopt(CDrawing& loaded)
{
    {
        SerializingScope scope(*this);
        DeleteAllGroups();
        for (CLayer* l : m_Layers) delete l;
        // The swap hands the pointers just deleted to loaded, so its list is cleared at once to
        // keep them from being used again.
        m_Layers.swap(loaded.m_Layers);
        loaded.m_Layers.clear();
        m_Groups.swap(loaded.m_Groups);
        for (VCadContour* c : loaded.m_Contours) {
            c->drawing = this;
            // Taken before the push, the count is the new contour's position: after three contours
            // the next gets index 3.
            c->index = GetContourCount();
            m_Contours.push_back(c);
        }
        // Ownership has moved to this drawing, so the temporary one must forget the contours.
        loaded.m_Contours.clear();
        if (!m_Groups.empty()) RebuildGroupMembership();
    }
    RebuildSearchDatabases();
    MakeGroupNamesUnique();
}
