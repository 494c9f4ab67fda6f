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

bool RunNewNameDialog(CString& name)
{
    const auto& run = GetPlumoDialogs().NewName;
    return run && run(name);
}

bool RunAddLinkageDialog(VCadGroup* group)
{
    const auto& run = GetPlumoDialogs().AddLinkage;
    return run && run(group);
}

bool RunViewOptionsDialog()
{
    const auto& run = GetPlumoDialogs().ViewOptions;
    return run && run();
}

bool RunGearNameDialog(const std::vector<CString>& names, int& selected)
{
    const auto& run = GetPlumoDialogs().GearName;
    selected = 0;
    return run && run(names, selected);
}

bool RunUnGroupDialog(int& choice)
{
    const auto& run = GetPlumoDialogs().UnGroup;
    choice = 0;
    return run && run(choice);
}

bool RunCircularArrayDialog(CircularArrayValues& values)
{
    const auto& run = GetPlumoDialogs().CircularArray;
    return run && run(values);
}

bool RunGridArrayDialog(GridArrayValues& values)
{
    const auto& run = GetPlumoDialogs().GridArray;
    return run && run(values);
}

bool RunMirrorDialog(MirrorValues& values)
{
    const auto& run = GetPlumoDialogs().Mirror;
    return run && run(values);
}

bool RunScaleDialog(ScaleValues& values)
{
    const auto& run = GetPlumoDialogs().Scale;
    return run && run(values);
}

bool RunSlotDialog(SlotValues& values)
{
    const auto& run = GetPlumoDialogs().Slots;
    return run && run(values);
}

bool RunNewProjectDialog(ProjectValues& values)
{
    const auto& run = GetPlumoDialogs().NewProject;
    return run && run(values);
}
