#pragma once
// The mechanism database: owns every object of the open project, keeps their
// names unique, links them as masters and slaves by name, gives them shafts,
// drives the train at each simulation tick and draws the objects each frame.
#include "main/geometry/GLPoint.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/ObjectNameIndex.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject;

// Where the view's pick ray meets the plane through obj perpendicular to its axis.
GLPoint& PickRayOnPlane(GLPoint& out, const C3DObject* obj);
// The point of the line through b along c at the same distance from b + 999c as a.
GLPoint& PointAlongLine(GLPoint& out, const GLPoint& a, const GLPoint& b, const GLPoint& c);

class C3DDatabase {
public:
    C3DDatabase();
    virtual ~C3DDatabase();
    C3DDatabase(const C3DDatabase&) = delete;
    C3DDatabase& operator=(const C3DDatabase&) = delete;

    // Objects.
    void AddObject(C3DObject* obj);
    void RemoveAllObjects();
    void DeleteObject(C3DObject* obj);
    void RenameObject(C3DObject* obj, const CString& newName);

    // Lookups (exact, case-sensitive names).
    C3DObject* FindObject(const CString& name) const;
    int FindObjectIndex(const CString& name) const;
    C3DObject* FindMasterOf(C3DObject* obj) const;
    C3DObject* FindShaftOf(C3DObject* obj) const;
    C3DObject* FindMeshPartner(C3DObject* obj) const;
    int MaxShaftId() const;
    static bool NeedsShaft(const C3DObject* obj);
    bool OnlyPlates() const;
    void GetBounds(GLPoint& min, GLPoint& max) const;

    // Visibility.
    void ShowAllObjects();
    void HideAllObjects();
    void ShowObject(C3DObject* obj);
    void HideObject(C3DObject* obj);
    void DeselectAll();

    // Shafts.
    void CreateShaftFor(C3DObject* obj);
    void FitShaftLength(C3DObject* shaft);

    // Moves of the whole mechanism.
    void StartMoveAll();

    // Frames and bounds.
    GLPoint WorldToObject(const C3DObject* obj, const GLPoint& p) const;
    GLPoint ObjectToWorld(const C3DObject* obj, const GLPoint& local) const;
    GLPoint ObjectToWorld(const GLPoint& axis, const GLPoint& position, const GLPoint& local) const;
    void ComputeObjectBounds(C3DObject* obj);
    void UpdateObjectBounds(C3DObject* obj);

    // The selected index as the document writes it: the driving object's
    // index, or the object count (out of range, so a load selects nothing)
    // when there is none.
    int SelectedIndexForSave();

    // Simulation.
    void RotateSelected(double step);
    void PropagateFrom(C3DObject* master);
    void DriveSlave(C3DObject* master, C3DObject* slave);
    void DrawObjects();

    // Rules of the non-constant-ratio pairs that live on the database
    // (virtual so that a test can stand in a rule that blocks).
    virtual double CentrodeAngle(C3DObject* master, C3DObject* slave);
    virtual double PartialGearAngle(C3DObject* master, C3DObject* slave);
    virtual void OrbitOnCage(C3DObject* cage, C3DObject* pin);
    // Slave angle of a non-circular pair (whole turns included) and of a
    // functional pair, for the angle of the master relative to the slave's base.
    double NonCircularConjugate(C3DObject* master, C3DObject* slave, double angle);
    double NonCircularConjugateAngle(C3DObject* master, C3DObject* slave, double angle);
    double PartialConjugate(C3DObject* master, C3DObject* slave, double angle);

    // Placement and move tracking, run from DrawObjects by the view's mode.
    virtual void PlacementStep();
    virtual void TrackPlacement(bool useStored);
    virtual void TrackMove();
    void ShaftSlide();
    void RepositionSlave(C3DObject* slave);

    // Placing new objects.
    void StartPlaceObject(C3DObject* obj);
    bool PlaceAsMaster();
    bool CheckPlacementRules();
    void PlacePendingObject();
    void PlaceTrainCompanions();
    void AddCagePins(C3DObject* cage);
    C3DObject* FindShaftThrough(C3DObject* obj) const;
    C3DObject* FindShaftById(const C3DObject* obj) const;
    void DeleteCompanions();
    void SetIdle();
    // Moving placed objects.
    void StartMoveObject();
    void CollectFollowers(C3DObject* obj);
    void EndMoveObject();
    void ShaftMatch(C3DObject* a, C3DObject* b);
    void ResizePairByRatio(C3DObject* driver, C3DObject* driven, double ratio);
    void CancelVideo();
    double m_SavedPhase = 0.0;
    // True for the driving object and for any object some slave list names.
    bool IsDriven(const C3DObject* obj) const;
    // Above this many teeth a cage is placed without pins.
    static constexpr int kMaxCagePins = 1000;

    CArray<C3DObject*> m_Objects;
    CArray<C3DObject*> m_Candidates;
    CArray<C3DObject*> m_Group;
    CArray<GLPoint> m_SavedPositions;
    C3DObject* m_pPending = nullptr;
    C3DObject* m_pPlaceTarget = nullptr;
    C3DObject* m_pMoving = nullptr;
    C3DObject* m_pMoveTarget = nullptr;
    GLPoint m_SavedPos;
    C3DObject* m_pLinkMaster = nullptr;
    BYTE m_Flag = 0;
    C3DObject* m_pSelected = nullptr;
    int m_SelectedIndex = 0;
    CMotionRules m_Motion{this};
    double m_StoredDistance = 0.0;
    GLPoint m_StoredDirection;

private:
    // How many companions of m_Group belong to the pending object; those a
    // designer appends for its next object before StartPlaceObject come after.
    int m_GroupKnown = 0;
    // Set by a tracking frame that could not compute a real position (a cone
    // shorter than its pitch radius); the click is refused while it stands.
    bool m_TrackInvalid = false;
    // The objects a move has collected so far (not the hidden flag: that is the user's).
    CArray<C3DObject*> m_Visited;
    // Slave lookups of the simulation step, checked against the list at every step.
    CObjectNameIndex m_NameIndex;
    // Clears every working pointer and list entry that names obj, before it is freed.
    void ForgetObject(const C3DObject* obj);
    void ReindexAllLinks();
    int IndexOfPointer(const C3DObject* obj) const;
};
