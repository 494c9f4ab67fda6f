#pragma once
// What the Tool Crib shows its turning tool through. The preview window of the 3-axis bench
// installs a factory that makes one over the dialog's hidden place; until then the Tool Crib
// gets this one, which keeps the object it was handed and draws nothing.
#include <memory>

class C3DObject;
class CWnd;

namespace tessarin {

class ToolPreview {
public:
    virtual ~ToolPreview() = default;
    // The window over control placeId of the dialog.
    virtual void Create(CWnd& /*dialog*/, int /*placeId*/) {}
    virtual void SetObject(C3DObject* object) { m_pObject = object; }
    C3DObject* Object() const { return m_pObject; }
    virtual void Repaint() {}

private:
    C3DObject* m_pObject = nullptr;
};

using ToolPreviewFactory = std::unique_ptr<ToolPreview> (*)();
// Returns the factory before; null goes back to the one that draws nothing.
ToolPreviewFactory SetToolPreviewFactory(ToolPreviewFactory factory);
std::unique_ptr<ToolPreview> MakeToolPreview();

}  // namespace tessarin
