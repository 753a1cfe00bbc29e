/*
 * Sorts a mesh's faces into a grid of columns over x and y, leaving height out. One pass over the
 * first frame's vertices fixes the footprint and the size of a column; a second pass over the
 * faces drops each one into the column under its middle. Face corners index the start of the
 * position list, so the middles too come from the first frame.
 */
#include "tools/content/FaceColumns.h"

#include <algorithm>
#include <bit>

#include "framework/Box.h"
#include "tools/MeshWriter.h"

namespace {

TVector FaceMiddle(const MeshFileSpec& mesh, const MeshFace& face) {
  return (mesh.positions[face.v[0]] + mesh.positions[face.v[1]] + mesh.positions[face.v[2]]) * (1.0f / 3.0f);
}

// The column of a coordinate along one side of the footprint.
uint32_t ColumnOf(float value, float low, float size, uint32_t columns) {
  // A footprint with no extent along this side has columns of size 0; its faces all go to column 0
  // instead of dividing by zero.
  const float column = size > 0.0f ? (value - low) / size : 0.0f;
  // A middle on the far edge lands one past the end: with low 0, size 2 and 4 columns, value 8
  // gives 4, which is held to 3.
  return std::min(static_cast<uint32_t>(std::max(column, 0.0f)), columns - 1);
}

}  // namespace

VxlGrid FaceColumnGrid(const MeshFileSpec& mesh, uint32_t columnsX, uint32_t columnsY) {
  VxlGrid grid;
  grid.sizeX = std::max(columnsX, 1u);
  grid.sizeY = std::max(columnsY, 1u);
  // The footprint: the box of the first frame's positions (none: a point).
  TBox box;
  box.min = box.max = mesh.positions.empty() ? TVector() : mesh.positions.front();
  for (uint32_t v = 1; v < mesh.vertexCount && v < mesh.positions.size(); ++v) box.AddPoint(mesh.positions[v]);
  const float low[2] = {box.min.x, box.min.y};
  const float width = (box.max.x - box.min.x) / static_cast<float>(grid.sizeX);
  const float depth = (box.max.y - box.min.y) / static_cast<float>(grid.sizeY);
  grid.words[0] = std::bit_cast<uint32_t>(low[0]);
  grid.words[1] = std::bit_cast<uint32_t>(low[1]);
  grid.words[2] = std::bit_cast<uint32_t>(width);
  grid.words[3] = std::bit_cast<uint32_t>(depth);
  for (uint32_t i = 0; i < grid.sizeX * grid.sizeY; ++i) grid.cells.push_back(std::make_unique<VxlCell>());
  for (uint32_t f = 0; f < mesh.faces.size(); ++f) {
    const TVector middle = FaceMiddle(mesh, mesh.faces[f]);
    const uint32_t x = ColumnOf(middle.x, low[0], width, grid.sizeX);
    const uint32_t y = ColumnOf(middle.y, low[1], depth, grid.sizeY);
    VxlCell& cell = *grid.cells[y * grid.sizeX + x];
    // Only the first face to arrive sets this word, so it names the lowest face index in the cell.
    if (cell.entries.empty()) cell.b = f;
    cell.entries.push_back(VxlEntry{0, f, 0, 0});
    cell.a = static_cast<uint32_t>(cell.entries.size());
  }
  return grid;
}
