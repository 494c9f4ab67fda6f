#pragma once
// Run-time class records of the companion's serialisable objects: a class
// name and schema as an archive names them, and a factory that makes a
// default instance, so a reader can create an object from its stored name.
#include "platform/core/Types.h"

class CArchive;

namespace zarn {

class SerialObject;

struct RuntimeClass {
    // Records are static objects; each files itself in the registry as it is built.
    RuntimeClass(const char* className, UINT schema, SerialObject* (*create)());
    RuntimeClass(const RuntimeClass&) = delete;
    RuntimeClass& operator=(const RuntimeClass&) = delete;

    // A new default instance, owned by the caller; null for a class without a factory.
    SerialObject* CreateObject() const;
    // The class filed under that exact name, null when none is.
    static const RuntimeClass* FromName(const char* className);

    const char* m_lpszClassName;
    UINT m_wSchema;
    SerialObject* (*m_pfnCreateObject)();
};

// Base of the objects that carry a run-time class and read and write their
// own archive block.
class SerialObject {
public:
    virtual const RuntimeClass* GetRuntimeClass() const = 0;
    virtual ~SerialObject() = default;
    virtual void Serialize(CArchive& ar) = 0;
};

}  // namespace zarn
