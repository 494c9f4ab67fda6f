/*
 * Passes each dialog request on to a replaceable callback held in one shared table. A caller uses
 * a Run function, which looks up its slot at that moment, so a callback set or changed later takes
 * effect at the next call. An empty slot gives false, null or no action, and values passed by
 * reference go straight to the callback.
 */
#include "companion/document/PlumoDialogs.h"

PlumoDialogs& GetPlumoDialogs()
{
    // Built at the first call, so code running during static initialisation can already fill slots
    // in.
    static PlumoDialogs dialogs;
    return dialogs;
}

bool RunOffsetDialog(OffsetValues& values)
{
    const auto& run = GetPlumoDialogs().Offset;
    // The test comes first because calling an empty std::function throws bad_function_call.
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
    // Reset before the slot is tested: even a cancelled call overwrites the caller's index with 0.
    selected = 0;
    return run && run(names, selected);
}

bool RunUnGroupDialog(int& choice)
{
    const auto& run = GetPlumoDialogs().UnGroup;
    // The dialog starts from 0, ungrouping to the previous groups, whatever the caller passed in.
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

void RunPhotoSizeDialog(double& width, double& height)
{
    // With no callback both sizes keep the caller's values, and no result tells the caller so.
    if (const auto& run = GetPlumoDialogs().PhotoSize) run(width, height);
}

bool RunPlaneExtrudeDialog(double& depth)
{
    const auto& run = GetPlumoDialogs().PlaneExtrude;
    return run && run(depth);
}

bool RunScaleStlDialog(VCadGroup* group)
{
    const auto& run = GetPlumoDialogs().ScaleStl;
    return run && run(group);
}

void RunSlicerDialog(VCadGroup* group)
{
    if (const auto& run = GetPlumoDialogs().Slicer) run(group);
}

void RunSegmentImageDialog(VCadGroup* group)
{
    if (const auto& run = GetPlumoDialogs().SegmentImage) run(group);
}

CDialog* MakeGeneratorDialog(int slot)
{
    const auto& make = GetPlumoDialogs().Generator;
    // Null comes from an empty slot or from the callback itself, so callers must check before use.
    return make ? make(slot) : nullptr;
}

void RunCelticFillDialog()
{
    if (const auto& run = GetPlumoDialogs().CelticFill) run();
}

void RunFastPathDialog()
{
    if (const auto& run = GetPlumoDialogs().FastPath) run();
}

void RunTextToolDialog()
{
    if (const auto& run = GetPlumoDialogs().TextTool) run();
}

bool RunFilletRadiusDialog(double& radius)
{
    const auto& run = GetPlumoDialogs().FilletRadius;
    return run && run(radius);
}

bool RunModifyCircleDialog(CircleValues& values)
{
    const auto& run = GetPlumoDialogs().ModifyCircle;
    return run && run(values);
}

bool RunSpiralDialog(SpiralValues& values)
{
    const auto& run = GetPlumoDialogs().Spiral;
    // Changes the callback made to values remain even when this returns false.
    return run && run(values);
}
