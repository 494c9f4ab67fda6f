#pragma once
// The rotary-axis bench: one gear on a cylindrical blank, the settings of the
// four tooth operations, their pass data and the job path, and the state of
// the path simulation.
#include <initializer_list>

#include "main/cam/Tool.h"
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;
class CBenchItem;

// One move of a 4th-axis path; the same 72-byte layout as a cut point.
struct CToothPassMove {
    int m_Kind = 0;      // 0 plunge, 1 rapid, 2 cutting feed
    GLPoint m_Position;  // X along the rotary axis, Y across the space, Z height, w = A radians
    GLPoint m_Aux;       // x operation code, w tool-table index
};

class CWorkBench4 {
public:
    // Operation codes; the per-operation arrays below are indexed by them.
    enum Operation { kShapedCutter = 0, kTangential = 1, kRooting = 2, kRootWalls = 3 };
    // Order of the ribbon's mark and enable flags.
    enum Button { kTangentialButton = 0, kRootingButton, kRootWallButton, kShapedToolButton };
    // Bits of the three turn-flag words.
    enum TurnBit { kFlycutBit = 1, kRootingBit = 2, kRootWallBit = 4, kTangentialBit = 8 };

    CWorkBench4();
    ~CWorkBench4();
    CWorkBench4(const CWorkBench4&) = delete;
    CWorkBench4& operator=(const CWorkBench4&) = delete;

    // The settings of the "Settings" section, the unit's keys.
    void LoadSettings();
    void SaveSettings() const;
    // Mounts a gear: refuses other objects, asks before replacing the item,
    // drops all pass data and builds the blank around the gear.
    void SendObject(C3DObject& obj);
    // The item's extents made relative to its position, and the position 0.
    void PlaceObjectAtOrigin();
    // Removes the item (and the overlay's pointer to it); pass data and settings stay.
    void Clear();
    void ClearShapedPasses();
    void ClearToothPasses();

    CBenchItem* m_pItem = nullptr;  // owned
    C3DObject* m_pStock = nullptr;  // owned: the blank, "Stock"

    CTool m_OpTools[4];
    int m_OpToolIndex[4] = {0, 0, 0, 0};
    CArray<GLPoint> m_PassLists[4];
    CArray<CToothPassMove> m_OpPaths[4];
    CArray<CToothPassMove> m_JobPath;
    int m_CurrentOperation = 0;
    double m_ProfileBottom = 0.0;
    int m_FlankEnd = -1;
    CArray<double> m_Normals;
    int m_TurnFlags[3] = {0, 0, 0};
    double m_MoveLengths[12] =
        {};                  // per slot (shaped, rooting, walls, tangential): rapid, cut, plunge
    double m_JobTime = 0.0;  // minutes

    bool m_bHasPasses[4] = {false, false, false, false};  // button order
    bool m_bEnabled[4] = {true, true, true, true};

    double m_Depth = 5.0;  // the face width to cut
    double m_SafeZ = 10.0;
    double m_Clearance = 0.0;
    double m_FinalPass = 0.0;
    int m_Segments = 8;
    bool m_bUniDirectional = false;
    bool m_bMaintainDepth = false;
    bool m_bTangentReverse = false;
    bool m_bSimReverse = false;

    bool m_bSimOn = false;
    bool m_bSimPause = false;
    double m_SimSpeed = 28.0;
    GLPoint m_SimPosition;  // X, Y, Z and A (w, radians)
    int m_SimIndex = 0;
    double m_PrevA = 0.0;
    int m_SimToolIndex = -1;

    UINT m_JobList = 0;

private:
    void ClearOperations(std::initializer_list<int> ops);
};
