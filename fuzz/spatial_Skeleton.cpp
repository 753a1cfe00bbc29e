// Feeds arbitrary bytes to the skeleton.bin reader of a populated octree: a
// refused block must leave the tree intact, an accepted one must re-file every
// object and keep answering queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {
TBox Cube(float x, float y, float z, float half) {
  return TBox(TVector(x - half, y - half, z - half), TVector(x + half, y + half, z + half));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  COctree tree;
  tree.NewRoot(TBox(TVector(0, 0, 0), TVector(64, 64, 64)));
  CBoundedObject objects[3];
  objects[0].Bounds = Cube(10, 10, 10, 1);
  objects[1].Bounds = Cube(40, 20, 50, 8);
  objects[2].Bounds = TBox(TVector(-4, 0, 0), TVector(4, 4, 4));
  objects[2].Flags = 0x200;
  for (CBoundedObject& object : objects) tree.SetObjectEnabled(&object, true);

  const uint32_t before = tree.CountNodes(0);
  const bool loaded = tree.LoadSkeleton(data, size);
  if (!loaded && tree.CountNodes(0) != before) std::abort();

  tree.QueryRegion(TBox(TVector(0, 0, 0), TVector(64, 64, 64)), nullptr, 0, 0);
  if (tree.Results.size() != 3) std::abort();
  RayInfo ray(TVector(-10, 10, 10), TVector(70, 10, 10));
  CBoundedObject* out = nullptr;
  tree.QueryIntersection(ray, &out, 0, true, 0);
  tree.Refine();
  if (loaded) {
    const uint32_t words[4] = {};
    if (tree.SaveSkeleton(words).size() != kSkeletonHeaderSize + 8 * size_t{tree.CountNodes(0)}) std::abort();
  }
  for (CBoundedObject& object : objects) tree.RemoveObject(&object);
  return 0;
}
