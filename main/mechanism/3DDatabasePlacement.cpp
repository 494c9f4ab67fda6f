// Tracking of placements and moves, run by DrawObjects in the view's modes 2 and 6.
#include "main/mechanism/3DDatabase.h"

void C3DDatabase::TrackPlacement(bool) {}

void C3DDatabase::TrackMove() {}
