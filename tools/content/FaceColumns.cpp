#include "tools/content/FaceColumns.h"

#include <algorithm>
#include <bit>
#include <cfloat>

#include "tools/MeshWriter.h"

namespace {

TVector FaceMiddle(const MeshFileSpec& mesh, const MeshFace& face) {
  return (mesh.positions[face.v[0]] + mesh.positions[face.v[1]] + mesh.positions[face.v[2]]) * (1.0f / 3.0f);
}

// The column of a coordinate along one side of the footprint.
uint32_t ColumnOf(float value, float low, float size, uint32_t columns) {
  const float column = size > 0.0f ? (value - low) / size : 0.0f;
  return std::min(static_cast<uint32_t>(std::max(column, 0.0f)), columns - 1);
}

}  // namespace

VxlGrid FaceColumnGrid(const MeshFileSpec& mesh, uint32_t columnsX, uint32_t columnsY) {
  VxlGrid grid;
  grid.sizeX = std::max(columnsX, 1u);
  grid.sizeY = std::max(columnsY, 1u);
  float low[2] = {FLT_MAX, FLT_MAX}, high[2] = {-FLT_MAX, -FLT_MAX};
  for (uint32_t v = 0; v < mesh.vertexCount && v < mesh.positions.size(); ++v) {
    const TVector& p = mesh.positions[v];
    low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
    low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
  }
  if (low[0] > high[0]) low[0] = high[0] = low[1] = high[1] = 0.0f;
  const float width = (high[0] - low[0]) / static_cast<float>(grid.sizeX);
  const float depth = (high[1] - low[1]) / static_cast<float>(grid.sizeY);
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
    if (cell.entries.empty()) cell.b = f;
    cell.entries.push_back(VxlEntry{0, f, 0, 0});
    cell.a = static_cast<uint32_t>(cell.entries.size());
  }
  return grid;
}
