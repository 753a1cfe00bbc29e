// Feeds fuzz input to the skeleton block reader (the first byte picks the
// mesh's vertex count) and skins with what it accepts: an accepted block must
// account for every byte it spans, and no lookup or blend may leave its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "mesh/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t meshVertices = data[0] % 8;
  ByteReader reader(data + 1, size - 1);
  SkeletonData skeleton;
  if (!skeleton.Read(reader, meshVertices)) {
    if (skeleton.GetBoneCount() != 0 || skeleton.GetWeightCount(0) != 0) std::abort();
    return 0;
  }
  if (skeleton.GetSerializedSize() != reader.Position()) std::abort();
  char name[kBoneNameSize] = "root";
  skeleton.FindBone(name);
  skeleton.FindBoneInPalette(0, 0);

  const uint32_t bones = skeleton.GetBoneCount();
  auto nodes = std::make_unique<CSkeletonNodeInstance[]>(bones == 0 ? 1 : bones);
  for (uint32_t b = 0; b < bones; ++b) {
    const BoneRecord& record = skeleton.GetBone(b);
    const COrientation rest = record.RestFrame();
    if (record.parent != kNoBone) nodes[record.parent].AttachChild(&nodes[b], &rest);
  }
  const uint32_t vertices = skeleton.GetVertexCount() < 256 ? skeleton.GetVertexCount() : 256;
  std::vector<TVector> positions(vertices + 1, TVector(1, 2, 3));
  for (uint32_t v = 0; v <= vertices; ++v) {
    TVector out;
    skeleton.BlendVertex(v, nodes.get(), positions.data(), out);
    skeleton.BlendNormal(v, nodes.get(), static_cast<uint16_t>(v), out);
    for (uint32_t i = 0; i < skeleton.GetWeightCount(v); ++i) {
      if (skeleton.GetWeight(v, i) == nullptr) std::abort();
    }
  }
  return 0;
}
