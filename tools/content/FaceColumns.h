#pragma once
// A mesh's voxel companion as the content writes it: a grid of columns over
// the footprint of the mesh's first frame, each cell listing the faces whose
// middle stands in its column. The header's first four words are the
// footprint's low x and y and a column's width and depth (float bits); a
// cell's first word counts its faces, its second is the first of them (all
// ones when none), and each face is one entry whose q is the face's index.
#include <cstdint>

#include "mesh/VxlGrid.h"

struct MeshFileSpec;

VxlGrid FaceColumnGrid(const MeshFileSpec& mesh, uint32_t columnsX, uint32_t columnsY);
