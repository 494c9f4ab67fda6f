#pragma once
// The engine's questions to the view, answered by the one view while it
// exists: the pick ray, the awaiting pick, the unit, camera turns and the
// view's context for freeing display lists.
#include "older/engine/Services.h"

namespace tessarina {

class ViewServices : public Services {
public:
    bool GetPickRay(GLPoint& farPoint, GLPoint& nearPoint) override;
    bool IsAwaitingPick() override;
    bool IsMetric() override;
    void TurnCamera(double degreesX, double degreesY, double degreesZ) override;
    void DeleteDisplayList(unsigned list) override;
};

}  // namespace tessarina
