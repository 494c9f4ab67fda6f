#pragma once
// The rotary-axis bench: one gear on a cylindrical blank, the settings of the
// four tooth operations, their pass data and the job path, and the state of
// the path simulation.
#include <initializer_list>

#include "main/cam/Bench4Fields.h"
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

    // The four operation commands (430, 427, 428, 429): each adds its passes
    // for the current tool, or removes them when it has some.
    void MakeShapedToolPaths();
    void MakeTangentialPaths();
    void MakeRootingPaths();
    void MakeRootWallPaths();
    // Profile bottom, normals and flank end of the object's tooth profile;
    // the flank end index, -1 when there are no normals.
    int PrepareToothProfile();
    double GetProfileBottom() const;
    void BuildProfileNormals();
    // The profile point at a height and the normal angle there.
    GLPoint ProfilePointAtHeight(double h, double& angle) const;
    // One tooth's moves of a pass list by the gear's tooth form, then the job path.
    void ConvertPassList(const CArray<GLPoint>& passes);
    void ConvertSpurPasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path);
    void ConvertHelicalPasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path);
    void ConvertKnucklePasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path);
    void ConvertHerringbonePasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path);
    // All present operations over every tooth, their lengths and the time estimate.
    void BuildJobPath();
    void BuildShapedJobPath();
    // Slot 0 shaped, 1 rooting, 2 walls, 3 tangential; -1 clears the sums.
    void AddMoveLength(int slot, const CToothPassMove& move);
    // How often the job turns the blank.
    int Turns() const;

    // Command 426: the ribbon's tool values taken, the settings saved.
    void UpdatePaths();
    // "On/Off" (stop false) or forced off (stop true).
    void ToggleSimulation(bool stop);
    bool TogglePause();
    // One frame's move of the simulated tool along the job path.
    void StepSimulation();
    // The ribbon's marks: which operations have passes.
    void RefreshPassFlags();
    // What a frame does besides drawing: the has-passes flags, the overlay's
    // item, the hint and the current tool while simulating; then the step.
    void FrameUpdate();
    // The bench in the view's GL context (frame update included).
    void Draw();
    void DrawAxisMarker();
    void DrawJobPath();
    // A move's lines, inside the path's GL_LINES primitive.
    void DrawPathSegment(const GLPoint& from, const GLPoint& to) const;
    // Keys of the view while the bench is shown (Escape, Delete); true when used.
    bool PreTranslateKey(int key);
    void OnViewLButtonDown(const GLPoint& p);
    void OnViewLButtonUp(const GLPoint& p);
    void OnViewMouseMove(const GLPoint& p);
    // The database no longer holds the item's object: the item goes.
    void RemoveMissingObject();
    // The box the view fits its projection to.
    void GetBox(GLPoint& min, GLPoint& max) const;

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

    // The ribbon's record; the members below are its fields under the bench's names.
    tessarin::Bench4Fields m_Fields;
    BYTE (&m_bHasPasses)[4] = m_Fields.mark;  // button order
    BYTE (&m_bEnabled)[4] = m_Fields.avail;

    double& m_Depth = m_Fields.faceWidth;  // the face width to cut
    double& m_SafeZ = m_Fields.safeZ;
    double& m_Clearance = m_Fields.clearance;
    double& m_FinalPass = m_Fields.finalPass;
    int& m_Segments = m_Fields.segments;
    BYTE& m_bUniDirectional = m_Fields.oneDirection;
    BYTE& m_bMaintainDepth = m_Fields.keepRootDepth;
    BYTE& m_bTangentReverse = m_Fields.tipToRoot;
    BYTE& m_bSimReverse = m_Fields.reverse;

    BYTE& m_bSimOn = m_Fields.simRunning;
    BYTE& m_bSimPause = m_Fields.simPause;
    double& m_SimSpeed = m_Fields.simSpeed;
    GLPoint m_SimPosition;  // X, Y, Z and A (w, radians)
    int m_SimIndex = 0;
    double m_PrevA = 0.0;
    int m_SimToolIndex = -1;

    UINT m_JobList = 0;

private:
    void ClearOperations(std::initializer_list<int> ops);
    // The drawn job path's display list goes; the next draw records it again.
    void DropJobList();
    // The common frame of the four commands; false when nothing is to be generated.
    bool BeginOperation(int op);
    double OperationWidth(int op) const;
    double OuterRadius() const;
    double AxialTravel() const;
    void AddMove(CArray<CToothPassMove>& path, int kind, double x, double y, double z,
                 double a) const;
    // One tooth's moves of an operation appended to the job path, turned to the tooth.
    void AppendOperation(int op, int tooth, int teeth);
    // The operation's share of the time estimate, before the allowance.
    double OperationMinutes(int op) const;
    int TeethOnBench() const;

    double m_Width = 0.0;  // effective cutter width of the operation being built
    void* m_pQuadric = nullptr;
};
