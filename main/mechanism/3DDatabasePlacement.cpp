// Placement of new objects and tracking of placements and moves, run by
// DrawObjects in the view's modes 1, 2 and 6. Until they are in, a frame in
// those modes changes nothing.
#include "main/mechanism/3DDatabase.h"

void C3DDatabase::PlacementStep() {}

void C3DDatabase::TrackPlacement(bool) {}

void C3DDatabase::TrackMove() {}
