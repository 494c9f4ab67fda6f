#pragma once
// What the pulley and sprocket modules have in common: one working wheel, its
// tooth count and face width edits, the teeth handlers, the regeneration's
// first and last steps and the hand-over to the project. Each module keeps its
// own template, list, generator and message map.
#include "main/controls/NumericEdit.h"
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/DockablePane.h"

class CDriveWheelDlg : public CPaneDialog {
public:
    ~CDriveWheelDlg() override;
    CDriveWheelDlg(const CDriveWheelDlg&) = delete;
    CDriveWheelDlg& operator=(const CDriveWheelDlg&) = delete;

    virtual void Regenerate() = 0;

    void OnReGen();
    void OnChangeTeeth();
    void OnDeltaPosTeeth(NMHDR* hdr, LRESULT* result);

    C3DObject* m_pObject = nullptr;  // owned
    CMeshBuilder m_MeshBuilder;
    int m_Teeth = 10;
    CDecorate m_Decorate;
    CNumericEdit m_TeethEdit;
    CNumericEdit m_WidthEdit;

protected:
    struct Ids {
        int teethEdit;
        int widthEdit;
        const char* widthKey;  // metric
        const char* widthKeyInch;
    };
    explicit CDriveWheelDlg(const Ids& ids) : m_Ids(ids) {}

    // The controls into the members and back; the module adds its list.
    virtual void ReadControls();
    virtual void FillControls();
    // A fresh working wheel, the controls bound, the edits' decimals and the stored width.
    void StartLoading();
    // The wheel's kind fields and the tooth count raised to at least 4.
    C3DObject* BeginRegenerate(int type);
    // The decoration, the face width from its edit, the info display and a redraw.
    void FinishRegenerate(tessarin::DecorationSettings deco);
    // Hands the wheel over, the list's choice stored under key first.
    void AddToProject(const char* key, int choice);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    // Set while the dialog writes its own controls: those writes are no keystrokes.
    bool m_bFilling = false;

private:
    Ids m_Ids;
};
