#pragma once
// A named layer of the drawing; an element's layer field indexes the
// drawing's layer list. Stored behind the archive's object tag "CLayer".
#include "companion/kernel/RuntimeClass.h"
#include "platform/core/String.h"

class CLayer : public zarn::SerialObject {
public:
    CLayer() = default;
    explicit CLayer(const CString& name) : m_Name(name) {}

    static const zarn::RuntimeClass classCLayer;
    const zarn::RuntimeClass* GetRuntimeClass() const override { return &classCLayer; }
    // Name, enabled flag and value; the object tag is the drawing's to write.
    void Serialize(CArchive& ar) override;

    bool m_bEnabled = true;
    CString m_Name = "None";
    // Kept with the layer in the file; nothing else reads it.
    int m_Value = 0;
};
