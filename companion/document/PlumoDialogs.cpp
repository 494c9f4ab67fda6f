#include "companion/document/PlumoDialogs.h"

PlumoDialogs& GetPlumoDialogs()
{
    static PlumoDialogs dialogs;
    return dialogs;
}

bool RunOffsetDialog(OffsetValues& values)
{
    const auto& run = GetPlumoDialogs().Offset;
    return run && run(values);
}
