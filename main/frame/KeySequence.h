#pragma once
// The frame's hidden shortcut: the last keys in a ring of five slots. Escape
// always goes to slot 0; any other key goes to the current slot, which wraps
// to 0 after slot 4. K, W, Q in slots 1 to 3 fire it and clear the ring.
#include "platform/core/Types.h"

namespace tessarin {

class KeySequence {
public:
    // Records one key; true when the sequence fired.
    bool Push(UINT key);
    void Clear();
    UINT Slot(int i) const { return m_keys[i]; }
    int Position() const { return m_pos; }

private:
    UINT m_keys[5] = {0, 0, 0, 0, 0};
    int m_pos = 0;
};

}  // namespace tessarin
