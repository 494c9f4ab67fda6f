#pragma once
// The items a control that its control object draws shows of its own (a
// tree's rows), so that the layout report can list them as it lists a native
// tree's.
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {

struct ShownItem {
    CString label;
    // In the control's client coordinates.
    CRect box;
    bool selected = false;
};

class ShowsItems {
public:
    virtual ~ShowsItems() = default;
    // From the first shown row down, as they lie now.
    virtual std::vector<ShownItem> ShownItems() const = 0;
};

}  // namespace platform
