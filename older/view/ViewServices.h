#pragma once
// The engine's questions to the view, answered by the one view while it
// exists: the pick ray, the awaiting pick, the unit, camera turns and the
// view's context for freeing display lists; the overlay text and the
// document's reference circles of the designer previews; and the progress
// bar with its Escape question.
#include "older/engine/Services.h"

namespace tessarina {

class ViewServices : public Services {
public:
    bool GetPickRay(GLPoint& farPoint, GLPoint& nearPoint) override;
    bool IsAwaitingPick() override;
    bool IsMetric() override;
    void TurnCamera(double degreesX, double degreesY, double degreesZ) override;
    void DeleteDisplayList(unsigned list) override;
    void DrawScreenText(int line, int column, const CString& text) override;
    PreviewCircles GetPreviewCircles() override;
    void ReportProgress(int done, int total) override;
    void SetStatusText(const CString& text, bool alert) override;
    bool IsCancelRequested() override;
    // Placement and the plates.
    void SetAwaitingPick(bool awaiting) override;
    void LookAlongAxis(const GLPoint& axis, bool fromSide) override;
    void ResetViewOrientation() override;
    void SetMechanismExtents(const GLPoint& min, const GLPoint& max, bool refit) override;
    bool IsDraggingPlates() override;
    void StepMechanism(double angle) override;
    // The creation dialog through the dialog seam, and the involute designer's choices.
    bool RunCreateDialog(CreateRequest& request) override;
    InvoluteChoices GetInvoluteChoices() override;
    // The project tree, while it exists.
    void RefillTree() override;
    void SelectTreeItem(const CString& name, bool redrawNow) override;
    bool AddTreePart(GearSolid& part) override;
    TreeSelection GetTreeSelection() override;
};

}  // namespace tessarina
