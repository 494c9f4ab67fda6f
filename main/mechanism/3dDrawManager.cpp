/*
 * Forwards the drawing request to the DrawObjects service and draws nothing when none is set.
 */
#include "main/mechanism/3dDrawManager.h"

#include "main/mechanism/MechanismServices.h"

void C3dDrawManager::DrawMechanism()
{
    if (auto draw = GetMechanismServices().DrawObjects) draw();
}
