#pragma once
// The dialogs the drawing model opens, one call each: it fills in the values
// and answers true for OK, false for Cancel. The dialog layer's windows fill
// these in; left empty a dialog counts as cancelled, so nothing runs without
// a user's answer. Tests script them.
#include <functional>
#include <vector>

#include "platform/core/String.h"

class VCadGroup;

// "Offset" (resource 386).
struct OffsetValues {
    int direction = 0;  // 0 inside, 1 outside
    int corners = 0;    // 0 round, 1 square, 2 mitred
    double distance = 0.0;
    int openEnds = 0;  // 0 closed, 1 butt, 2 square, 3 round
};

struct PlumoDialogs {
    std::function<bool(OffsetValues&)> Offset;
    // "New Name": the name to edit in place.
    std::function<bool(CString&)> NewName;
    // "Add Linkage" for the group: adds the links the user chose.
    std::function<bool(VCadGroup*)> AddLinkage;
    // The editing view's "Options".
    std::function<bool()> ViewOptions;
    // "Select Gear Name": the main program's names in its order; the index of
    // the one chosen (the first is chosen when the list opens).
    std::function<bool(const std::vector<CString>& names, int& selected)> GearName;
};

PlumoDialogs& GetPlumoDialogs();
bool RunOffsetDialog(OffsetValues& values);
bool RunNewNameDialog(CString& name);
bool RunAddLinkageDialog(VCadGroup* group);
bool RunViewOptionsDialog();
bool RunGearNameDialog(const std::vector<CString>& names, int& selected);
