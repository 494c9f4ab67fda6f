#pragma once
// A frame's accelerator table: keys with their modifiers, each running a
// command through the frame's route.
#include <vector>

#include "platform/core/Types.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key;    // 'A'..'Z' or a virtual key (VK_INSERT ...)
    WORD cmd;
};

namespace platform {

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
    // The command of the key with exactly these modifiers, 0 when none.
    UINT Find(UINT key, bool ctrl, bool alt, bool shift) const
    {
        const BYTE want =
            static_cast<BYTE>((ctrl ? FCONTROL : 0) | (alt ? FALT : 0) | (shift ? FSHIFT : 0));
        for (const ACCEL& a : m_entries)
            if (a.key == key && (a.fVirt & (FCONTROL | FALT | FSHIFT)) == want) return a.cmd;
        return 0;
    }
    const std::vector<ACCEL>& Entries() const { return m_entries; }

private:
    std::vector<ACCEL> m_entries;
};

}  // namespace platform
