#pragma once
// A transform frame of a mesh: rotation, position, a type and a data blob whose
// meaning the type gives (sequence tables, lights, text properties, swap sets).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Vector.h"

// Node types the mesh code reads or checks.
inline constexpr uint32_t kNodeAnimSequences = 63;
inline constexpr uint32_t kNodeBakeBox = 1019;
inline constexpr uint32_t kNodeLight = 10000;
inline constexpr uint32_t kNodeProperties = 50000;
inline constexpr uint32_t kNodeTextureSwapSet = 50001;
inline constexpr uint32_t kNodeBoxVolume = 50003;
inline constexpr uint32_t kNodeSphereVolume = 50004;
inline constexpr uint32_t kNodeCylinderVolume = 50005;
inline constexpr uint32_t kNodeValues12 = 50006;
inline constexpr uint32_t kNodeValues8 = 50007;

// Fixed part of a texture swap set's data: 64-byte name, variant count, slot, flags.
inline constexpr size_t kTextureSwapSetHeadSize = 76;
inline constexpr size_t kAnimSequenceRecordSize = 100;

// One frame of a node: 3 x 3 rotation row by row and a position (48 bytes on disk).
struct NodeFrame {
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector position;
};

class MeshNode {
 public:
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector position;
  uint32_t type = 0;
  std::vector<uint8_t> data;

  uint32_t DataSize() const { return static_cast<uint32_t>(data.size()); }
  const uint8_t* Data() const { return data.empty() ? nullptr : data.data(); }
  void SetData(const void* bytes, size_t size);
};
