#pragma once
// The gear-cutting G-code module (dialog 335, module type 22): one gear of the
// project cut as a flat profile on a 3-axis machine ("2.5D Profiling") or tooth
// space by tooth space on a rotary axis ("4th axis "). It previews the part on
// its stock with the toolpath move by move, measures the path, and "POST CODE"
// writes the .tap file of exactly those moves into the project's folder.
#include <vector>

#include "main/gcodemod/GearCutWalk.h"
#include "main/gcodemod/ToothPathGen.h"
#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& GCodeModuleTemplate();  // resource 335
// The shipped aid files: "Aids" in the resources.
CString AidsFolder();
// An aid's file: the user's "Aids" in the data folder first, then the shipped one.
CString AidFile(const CString& name, const CString& extension);
}  // namespace tessarin

class CGCodeModule : public CPaneDialog {
public:
    enum { IDD = 335 };
    enum Modality { kProfiling = 0, kWaterline = 1, kFourthAxis = 2, kSliced = 3 };
    CGCodeModule();
    ~CGCodeModule() override = default;
    CGCodeModule(const CGCodeModule&) = delete;
    CGCodeModule& operator=(const CGCodeModule&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    // Commands and buttons.
    void OnObjectSelection();
    void OnClearInfo();
    void On25DProfiling();
    void On3dWaterline();
    void OnSliced3dPrinter();
    void On4thAxis();
    void OnFromObject();
    void OnGenPaths();
    void Regenerate();
    void OnOrigin();
    void OnPostCode();

    // Steps.
    void SetupObject();
    void GenContourPaths();
    void Gen4thAxisPaths();
    void ClearContourPaths();
    void UpdateWorkBox();
    void BuildStock();
    void BuildBlank();
    void LoadBenchAids();
    void PlaceCutter();
    void LoadMillBit();
    void LoadSawCut();
    // The walk of the modality over the current paths; with a posting request
    // up, the file written from it. Run by the frame that rebuilds the preview.
    void WalkPaths();
    void DrawBedTiles();
    // The walk's moves as GL lines in the toolpath colours.
    void DrawMoves();
    // Where the bed tiles lie along x before the modality's shifts.
    std::vector<double> BedTilePositions() const;
    // The job the walk and the file take, from the module's values.
    tessarin::GearCutJob Job() const;
    // Drops the object when it is no longer where the database had it; true
    // when it was dropped.
    bool DropVanishedObject();

    // Members, as the module keeps them.
    C3DObject* m_pObject = nullptr;  // the database's
    int m_ObjectIndex = -1;
    C3DObject m_Work;  // stock or blank
    C3DObject m_ToolBed;
    C3DObject m_Chuck;
    C3DObject m_Cutter;
    CPolylineList m_BedContours;
    CMeshBuilder m_MeshBuilder;
    std::vector<CArray<GLPoint>> m_ContourPaths;
    CToothPathGen m_ToothGen;
    tessarin::GearCutWalk m_Walk;
    int m_Modality = kProfiling;
    int m_Allowed = 0;
    int m_CutType = 0;
    int m_Origin = 2;
    int m_LastOrigin = -1;
    double m_MaterialX = 0.0, m_MaterialY = 0.0, m_MaterialZ = 0.0;
    double m_BlankRadius = 0.0;
    double m_ToolDia = 2.0;
    double m_ToolDiaInUse = 2.0;
    double m_Depth = -10.0;
    double m_Feed = 1000.0;
    double m_Plunge = 100.0;
    double m_DepthPerPass = 10.0;
    double m_SafeZ = 10.0;
    double m_FinalPass = 0.0;
    int m_Spindle = 3500;
    int m_ToolNumber = 1;
    int m_Segments = 10;
    double m_StepOver = 0.5;
    GLPoint m_RelMin{10000, 10000, 10000, 0}, m_RelMax{-10000, -10000, -10000, 0};
    GLPoint m_WorkMin{10000, 10000, 10000, 0}, m_WorkMax{-10000, -10000, -10000, 0};
    GLPoint m_WorkOffset;
    GLPoint m_CutterPos;
    double m_PathLength = 0.0;
    double m_PathTime = 0.0;
    bool m_bMeasure = false;
    bool m_bRebuildList = false;
    bool m_bPosting = false;
    unsigned m_ListId = 0;
    // How many walks the preview made: a frame that reuses its list makes none.
    int m_Walks = 0;
    CString m_LastPostPath;
    // The project folder the post writes into, asked for when POST CODE is
    // pressed: never from inside the frame the walk runs in.
    CString m_PostFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void ComputeAllowed();
    void MaterialFromBox();
    // The file of the current walk, or why there is none.
    void Post();
    void SetObjectStatistics();
};
