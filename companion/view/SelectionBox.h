#pragma once
// The transform handles of the editing canvas: a box around the selected
// contours with eight resize grips, a move grip, the rotation centre and the
// rotation handle. A drag is only previewed (the drawing pass reads the
// view's draw state); the contours change at the release, after an undo
// snapshot. Rotations carry on to linked groups by their ratios. The same
// object nudges the selection from the keyboard and does the rubber band.
#include <map>
#include <vector>

#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

class CPlumoView;
class VCadGroup;

class CSelectionBox {
public:
    enum Grip {
        kTopLeft = 0,
        kTop,
        kTopRight,
        kRight,
        kBottomRight,
        kBottom,
        kBottomLeft,
        kLeft,
        kMove,
        kPivot,
        kRotate,
        kGripCount
    };

    explicit CSelectionBox(CPlumoView* view) : m_view(view) {}

    // 0 when nothing is selected (and the box stays as it was).
    int Update(bool keepPivot);
    void Draw();
    // True when the press hit a grip and a drag started.
    bool OnLButtonDown(const GLPoint& pt);
    void OnMouseMove(const GLPoint& pt);
    void OnLButtonUp(const GLPoint& pt);
    // Keyboard: a move by delta unless rotateOnly, and steps turns of about
    // five pixels at the box corner.
    void Nudge(const GLPoint& delta, bool rotateOnly, int steps);
    // Toggles what lies inside the rectangle of the view's press and cursor points.
    void SelectInRect();
    // The grip under pt, or -1; sets the grip's cursor.
    int HitTest(const GLPoint& pt);
    // The cursor shape of a grip (the host's shape numbers).
    static int GripCursor(int index);

    VCadGroup* GetCommonGroup() const;
    // The pivot moved and marked placed, the box rebuilt around it.
    void PlacePivot(const GLPoint& pivot);

    GLBounds m_box;
    GLBounds m_origBox;
    std::vector<GLPoint> m_grips;
    GLPoint m_centre{0.0, 0.0, 0.0, 0.0};
    GLPoint m_pivot{0.0, 0.0, -1.0, 0.0};
    GLPoint m_pressPoint{0.0, 0.0, 0.0, 0.0};
    bool m_pressed = false;
    bool m_pivotOn = false;
    bool m_pivotDrag = false;
    bool m_scalePending = false;
    int m_activeGrip = 0;
    GLPoint m_scale{0.0, 0.0, 0.0, 0.0};
    bool m_rotating = false;
    double m_rotation = 0.0;
    double m_accumAngle = -999.0;
    bool m_singleGroup = false;

private:
    void BuildGrips(const GLBounds& box);
    void ScaleDrag(const GLPoint& pt);
    void RotateDrag(const GLPoint& pt);
    void ApplyTransform();
    void PropagateLinkedRotation(VCadGroup* group, double turn, const GLPoint& carry);
    void SetGripCursor(int index);
    void DrawSquareGrip(const GLPoint& p);
    void DrawRoundGrip(const GLPoint& p, bool selected, bool active);
    void DrawRotationFeedback();
    // The view's draw state follows the drag, for the preview.
    void Publish();
    GLPoint RotationCentre() const;
    double PxX(double px) const;
    double PxY(double px) const;

    CPlumoView* m_view;
    // Groups already turned or mapped in this transform, and the pivot each
    // had before its turn (the orbit of linked groups starts from it).
    std::vector<VCadGroup*> m_transformed;
    std::map<VCadGroup*, GLPoint> m_previousPivot;
};
