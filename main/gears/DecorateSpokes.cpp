// The spoke generators of the decoration.
#include "main/gears/Decorate.h"

void CDecorate::SpokesStandard() {}
void CDecorate::SpokesCircle1() {}
void CDecorate::SpokesCircle2() {}
void CDecorate::SpokesTriangle() {}
void CDecorate::SpokesDamper() {}
void CDecorate::SpokesStraight() {}
void CDecorate::SpokesTaper() {}
void CDecorate::SpokesCurved() {}
void CDecorate::SpokesFoam() {}
void CDecorate::SpokesFromShape() {}

GLPoint CDecorate::RandomFoamPoint(double, double)
{
    return {};
}

double CDecorate::FoamClearance(const GLPoint&)
{
    return 0.0;
}

bool CDecorate::FoamFits(const GLPoint&, double)
{
    return true;
}
