// Feeds arbitrary bytes to the hull builder of a mesh point-list node: a
// refused blob must leave an empty shape, an accepted one a valid closed hull.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/Orientation.h"
#include "spatial/Polyhedron.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keep each run short: the hull grows point by point.
  if (size > 4096) return 0;
  COrientation world;
  world.SetIdentity();
  world.position = TVector(3, -2, 1);
  CPolyhedron shape;
  const bool built = shape.BuildFromPointNode(data, size, world);
  if (!built && (!shape.faces.empty() || !shape.vertices.empty())) std::abort();
  if (shape.faces.empty()) return 0;
  if (!shape.Finalize() || shape.faces.size() < 4) std::abort();
  // The queries must stay within the structure whatever the shape.
  TBox probe(TVector(0, 0, 0), TVector(1, 1, 1));
  uint8_t remembered = 3;
  shape.ClassifyBox(probe, false, &remembered);
  shape.ClosestSurfacePoint(TVector(100, 50, -20));
  return 0;
}
