#pragma once
// The slave list of a mechanism object. Links are resolved by name at every
// use; the index only records where the slave stood when the link was made.
#include "main/mechanism/ObjectName.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

struct CSlaveLink {
    CObjectName m_Name;
    int m_Kind = 0;    // 0 driven through its motion rule, 1 same shaft, 3 pin of a cage
    int m_Index = -1;  // index in the object list when written, or -1
};

class CSlaveLinkArray : public CArray<CSlaveLink> {
public:
    using CArray<CSlaveLink>::Add;
    int Add(const CString& name, int kind, int index)
    {
        CSlaveLink link;
        link.m_Name = name;
        link.m_Kind = kind;
        link.m_Index = index;
        return Add(link);
    }
};
