#pragma once
// A control whose text may hold the user's decimal separator: data exchange
// reads its numbers from the text it gives with '.' in place of it.
#include "platform/core/String.h"

namespace platform {

class DecimalTextSource {
public:
    virtual ~DecimalTextSource() = default;
    virtual CString DecimalText(const CString& text) const = 0;
};

}  // namespace platform
