// Builds a mesh instance on every mesh image the loader accepts and drives it:
// the node data an instance reads in place (sequence tables, texture-swap
// sets, LOD thresholds, bone names, skeleton blocks) comes from the file, so
// no animation, pick, bound or node lookup may leave it.
#include <cstddef>
#include <cstdint>

#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "spatial/GenericIntersection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshData mesh;
  if (!mesh.Parse(data, size, false)) return 0;
  COrientation placement;
  placement.SetIdentity();
  placement.position = TVector(0.5f, -1.0f, 2.0f);
  CMeshInstance instance;
  instance.Init(&mesh, &placement, nullptr);

  if (const AnimSequenceTable* table = instance.GetSequenceTable()) {
    for (const AnimSequence& sequence : table->Records()) {
      instance.PlayAnimation(sequence.name, false);
      instance.UpdateOps(0.3f);
      instance.GetLocal();
    }
  }
  for (uint32_t s = 0; s < instance.GetTextureSwapSlots().size() && s < 8; ++s) instance.SetTextureSwap(s, 1, true);
  instance.SetFrame(1);
  instance.SelectLod(true);
  for (uint32_t k = 0; k < mesh.NodeCount() && k < 16; ++k) {
    COrientation frame;
    instance.GetNodeWorldMatrix(k, frame);
  }
  RayInfo ray(TVector(-10, -10, -10), TVector(10, 10, 10));
  ray.Flags = kPickAlphaTest | kPickSurfaceColour;
  instance.IntersectRay(ray, true);
  TBox box;
  instance.GetWorldBounds(box, true);
  instance.FreezeWorldGeometry();
  instance.GetWorldBounds(box, true);
  TVector point;
  instance.GetVertexSamplePoint(point, 0, 0);
  instance.EnableVertexColors(true);
  instance.SetColor(0.5f, 0.25f, 1.0f);
  instance.SetAlpha(0.5f, true);
  return 0;
}
