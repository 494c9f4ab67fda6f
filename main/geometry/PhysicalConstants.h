#pragma once
// The named physical constants a functional-gear formula may use.
#include "platform/core/Array.h"
#include "platform/core/String.h"

class CPhysicalConstants {
public:
    CPhysicalConstants();
    virtual ~CPhysicalConstants();
    CPhysicalConstants(const CPhysicalConstants&) = delete;
    CPhysicalConstants& operator=(const CPhysicalConstants&) = delete;

    // Index 0 is the empty name, 1 to 44 the constants, 45 the terminator "***";
    // any other index raises the invalid-argument exception.
    CString GetName(int index) const;
    // Case-insensitive; 0 for a text that names no constant.
    double GetValue(CString name) const;
    bool IsConstant(const CString& text) const;

private:
    CStringArray m_Names;
};
