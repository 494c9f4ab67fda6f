#pragma once
// A named layer of the drawing; an element's layer field indexes the
// drawing's layer list.
#include "platform/core/String.h"

class CLayer {
public:
    CLayer() = default;
    explicit CLayer(const CString& name) : m_Name(name) {}

    bool m_bEnabled = true;
    CString m_Name = "None";
    // Kept with the layer in the file; nothing else reads it.
    int m_Value = 0;
};
