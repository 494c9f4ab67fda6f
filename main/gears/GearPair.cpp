#include "main/gears/GearPair.h"

#include "main/gears/GearPairFields.h"
#include "main/mechanism/3DObject.h"

double InverseInvolute(double v)
{
    return v;
}

double CycloidAddendumFactor(double, double)
{
    return 0.0;
}

CGearPair::CGearPair() = default;

void CGearPair::GenerateGear(C3DObject* gear, C3DObject* partner)
{
    m_pGear = gear;
    m_pPartner = partner;
}

void CGearPair::ConvertToInches() {}
void CGearPair::BuildToothProfile() {}
void CGearPair::ReplicateTeeth() {}
void CGearPair::SpurGeometry() {}
void CGearPair::RackShiftGeometry() {}
void CGearPair::HelicalGeometry() {}
void CGearPair::BevelGeometry() {}
void CGearPair::PlainBevel() {}
void CGearPair::GleasonBevel() {}
void CGearPair::InvoluteTooth() {}
void CGearPair::InvoluteFlank() {}
void CGearPair::TipLand() {}
void CGearPair::MirrorFlank() {}
void CGearPair::RootRegion(double) {}
bool CGearPair::TrochoidDown(double)
{
    return false;
}
bool CGearPair::TrochoidUp(double)
{
    return false;
}
double CGearPair::LimitCircleRadius() const
{
    return 0.0;
}
void CGearPair::CycloidPinionTooth() {}
void CGearPair::CycloidWheelTooth() {}
void CGearPair::CycloidOutline(double, double) {}
