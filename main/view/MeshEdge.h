#pragma once
// The mesh edge record lives with the object record that holds the mesh.
#include "main/mechanism/MeshEdge.h"
