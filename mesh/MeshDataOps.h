#pragma once
// The mesh operations the loader reaches through its hooks (texture coverage,
// vertex normals, light-normal rebuild, texture flags, properties). Installing
// them makes every later MeshData::Load run them.
void InstallMeshDataOpsHooks();
