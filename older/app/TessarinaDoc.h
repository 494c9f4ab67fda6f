#pragma once
// The older program's document: the project, the simulation flag and the
// commands that reach the active designer.
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Document.h"

constexpr UINT ID_ADD_PINION = 32771;
constexpr UINT ID_ADD_GEAR = 32772;
constexpr UINT ID_REGENERATE = 32828;

class CTessarinaDoc : public CDocument {
public:
    CTessarinaDoc();
    ~CTessarinaDoc() override;
    CTessarinaDoc(const CTessarinaDoc&) = delete;
    CTessarinaDoc& operator=(const CTessarinaDoc&) = delete;

    // The one document; null while none exists.
    static CTessarinaDoc* Current();

    // A designer setting changed: the simulation stops and the active
    // designer takes the setting.
    void OnDesignerSettingChanged();
    // By the ribbon's category: the designer rebuilds, adds its gear, its pinion.
    void OnRegenerate();
    void OnAddGear();
    void OnAddPinion();

    bool m_simulating = false;
    bool m_outputsOpen = false;
    double m_shaftDiameter = 5.0;

protected:
    DECLARE_MESSAGE_MAP()
};
