#pragma once
// The view's seventeen tool-icon textures, made from the PNG icons of the
// resource folder when the view's context is created.
#include "platform/core/String.h"

class CTextureTable {
public:
    static constexpr int kSlots = 17;
    // The resource id of each slot; the icon is "<id>.png" in the icon folder.
    static const int kResources[kSlots];

    void Clear();
    // Deletes every texture made; the context must be current.
    void Release();
    // (Re)makes one slot; an icon that cannot be read leaves the slot's empty
    // texture name.
    void Load(int slot, int resourceId);
    void LoadAll();
    unsigned Get(int slot) const { return slot >= 0 && slot < kSlots ? m_names[slot] : 0; }

    static CString IconFolder();

    unsigned m_names[kSlots] = {};
};
