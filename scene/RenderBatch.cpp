/*
 * Collects triangles, quads, mesh instances and device parts as records with a depth, then draws
 * them from the farthest to the nearest. Callers append vertices and records during a scene; Flush
 * sorts a list of record numbers, passes each record to DrawRecord and empties the batch. Records
 * name their vertices by index, so batchVertices can grow while the batch fills.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/FileUtils.h"
#include "mesh/MeshInstance.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

namespace {
// Corners 0 to 3 lie in strip order; the two triangles share the edge 1-2 and wind the same way.
const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};
const uint16_t kTriangleIndices[3] = {0, 1, 2};

// A depth that is not a number sorts as the nearest, so the order stays a
// strict weak ordering whatever the records hold.
float SortKey(float depth) { return std::isnan(depth) ? -std::numeric_limits<float>::infinity() : depth; }
}  // namespace

uint32_t CRenderContext::AddSortRecord() {
  const uint32_t index = static_cast<uint32_t>(sortRecords.size());
  sortOrder.push_back(index);
  sortRecords.emplace_back();
  return index;
}

uint32_t CRenderContext::AddBatchVertex() {
  batchVertices.emplace_back();
  return static_cast<uint32_t>(batchVertices.size() - 1);
}

void CRenderContext::ResetBatch() {
  sortRecords.clear();
  sortOrder.clear();
  batchVertices.clear();
}

void CRenderContext::AddQuadRecord(uint32_t firstVertex, float depth, CTexture* texture) {
  // The reference is taken after the append, which can move the records, and holds only until the
  // next append.
  SortRecord& record = sortRecords[AddSortRecord()];
  record.kind = kSortQuad;
  record.depth = depth;
  record.vertex[0] = firstVertex;
  record.texture = texture;
}

void AddDevicePartRecord(MeshSortRecord* batch, CMeshSection* section, uint32_t face, float depth) {
  if (batch == nullptr || batch->context == nullptr) return;
  CRenderContext& context = *batch->context;
  SortRecord& record = context.sortRecords[context.AddSortRecord()];
  record.kind = kSortDevicePart;
  record.depth = depth;
  record.section = section;
  record.face = face;
}

void CRenderContext::DrawRecord(const SortRecord& record) {
  switch (record.kind) {
    case kSortQuad:
      // Widening before adding 4 keeps an index near the 32-bit limit from wrapping past the test.
      if (static_cast<size_t>(record.vertex[0]) + 4 > batchVertices.size()) return;
      tlPointer = &batchVertices[record.vertex[0]];
      indexPointer = kQuadIndices;
      tlVertexCount = 4;
      triangleCount = 2;
      SubmitTriangles(record.texture, nullptr);
      break;
    case kSortTriangle:
      if (tlVertices.size() < 3) {
        DebugPrintf("Vertex Buffer not ready yet.\n");
        return;
      }
      // Triangles can share vertices, so the three corners may lie apart in the batch; they are
      // gathered at the front of the scratch array to suit the fixed indices 0, 1, 2.
      for (int c = 0; c < 3; ++c) tlVertices[static_cast<size_t>(c)] = batchVertices[record.vertex[c]];
      tlPointer = tlVertices.data();
      indexPointer = kTriangleIndices;
      tlVertexCount = 3;
      triangleCount = 1;
      SubmitTriangles(record.texture, record.secondTexture, record.reflectionMap);
      break;
    case kSortMeshInstance:
      DrawDeferredInstance(record.instance);
      break;
    case kSortDevicePart:
      if (activeRasterizer != nullptr) activeRasterizer->DrawMeshSimple(record.section, record.face);
      break;
    default:
      break;
  }
  PointTLAtScratch();
}

void CRenderContext::Flush() {
  if (sortRecords.empty()) return;
  // Depths 5, 20 and 10 in records 0, 1 and 2 give the order 1, 2, 0. Equal depths have no fixed
  // order, since std::sort is not stable.
  std::sort(sortOrder.begin(), sortOrder.end(), [&](uint32_t a, uint32_t b) {
    return SortKey(sortRecords[a].depth) > SortKey(sortRecords[b].depth);
  });
  // Records added while drawing (none are expected) wait for the next flush.
  const std::vector<uint32_t> order = sortOrder;
  for (uint32_t index : order) DrawRecord(sortRecords[index]);
  PointTLAtScratch();
  tlVertexCount = 0;
  triangleCount = 0;
  ++drawStamp;
  ResetBatch();
}
