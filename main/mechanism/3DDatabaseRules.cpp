// The rules of the non-constant-ratio pairs that are members of the database.
// Until they are in, each leaves the slave where it stands.
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"

double C3DDatabase::CentrodeAngle(C3DObject*, C3DObject* slave)
{
    return slave->m_Angle;
}

double C3DDatabase::PartialGearAngle(C3DObject*, C3DObject* slave)
{
    return slave->m_Angle;
}

void C3DDatabase::OrbitOnCage(C3DObject*, C3DObject*) {}
