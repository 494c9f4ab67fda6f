#pragma once
// What the mechanism model takes from the subsystems above it. Each entry is
// filled by the subsystem that owns the service; left empty it does nothing,
// so the model runs on its own in tests and tools.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class C3DObject;

struct MechanismServices {
    // CTTView::ShowMessage on g_pView: a timed line in the 3D view's overlay.
    void (*ShowMessage)(const CString& text, COLORREF colour) = nullptr;
    // CTTView::Redraw on g_pView.
    void (*Redraw)(bool erase) = nullptr;
    // CPitchCurve::StoreToObject / CPitchCurve::LoadFromObject of the object's
    // m_PitchCurve (gear designers), around writing and reading type 31.
    void (*StorePitchCurve)(C3DObject& obj) = nullptr;
    void (*LoadPitchCurve)(C3DObject& obj) = nullptr;
    // C3DDatabase::DrawObjects of the database of g_pDoc.
    void (*DrawObjects)() = nullptr;
};

MechanismServices& GetMechanismServices();

// Calls that do nothing while the service is missing.
void ShowViewMessage(const CString& text, COLORREF colour);
void RedrawView(bool erase);

// The document's flags the model reads (set by the application shell).
extern BYTE g_bMetric;   // 1 millimetres, 0 inches
extern bool g_bLoading;  // set while a project's objects are being read
