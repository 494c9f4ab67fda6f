#pragma once
// "Load/Save Gear Settings": the circular-gear designer's parameter sets, one
// ".ttlib" file each, listed, saved, loaded back into the designer and deleted.
#include "main/cam/ParamLibrary.h"
#include "platform/ui/Dialog.h"

namespace tessarin {

// The one circular-gear designer, as the library dialog reaches it.
class GearParamDesigner {
public:
    virtual ~GearParamDesigner() = default;
    // Its values, the check boxes as their controls show them now.
    virtual GearParamSet CurrentParams() = 0;
    // A loaded set: ticks a box only for a stored 1, shows the values and
    // regenerates the gears.
    virtual void ApplyParams(const GearParamSet& set) = 0;
};

GearParamDesigner* GearDesigner();
void SetGearDesigner(GearParamDesigner* designer);

}  // namespace tessarin

class CLibrary : public CDialog {
public:
    enum { IDD = 347 };
    CLibrary();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnLoad();
    void OnDelete();
    void OnSave();

private:
    void FillList();
    CString SelectedName() const;
};
