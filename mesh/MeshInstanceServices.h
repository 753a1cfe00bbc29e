#pragma once
// The mesh-instance services the spatial code calls (colliders and rigid
// bodies own instances through them), answered by CMeshInstance.
#include "spatial/SpatialServices.h"

// Installs the services for the whole program (SetMeshInstanceServices) and
// the section code's access to each instance's section lists; the program
// calls it once at start-up, before any collider or section gets a mesh.
void InstallMeshInstanceServices();
CMeshInstanceServices& GetMeshInstanceServiceAdapter();
