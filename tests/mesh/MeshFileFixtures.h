/*
 * Builds the parts of a mesh spec that the loader tests share. The small functions make node
 * payloads, and FullMesh puts them together into one valid mesh in which the blocks agree with
 * each other. Tests take a fresh copy, change or damage one part and write it out, so the counts
 * and the order of nodes here are relied on elsewhere.
 */
#pragma once
// Mesh files for the loader tests, made with our writer.
#include <cstring>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace mesh_fixtures {

inline std::vector<uint8_t> Bytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

inline std::vector<uint8_t> TextData(const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  // Text payloads must end in a NUL, which the loader checks for.
  data.push_back(0);
  return data;
}

// A texture swap set: name, variants, slot, flags, texture indices.
inline std::vector<uint8_t> SwapSetData(uint32_t variants, uint32_t slot, const std::vector<uint32_t>& textures) {
  ByteWriter w;
  // The name fills 64 bytes and the three words follow, so the texture indices start at byte 76.
  // The number of variants is passed apart from the list, which lets a test make the two disagree.
  w.FixedString("swap", 64);
  w.U32(variants);
  w.U32(slot);
  w.U32(0);
  for (uint32_t t : textures) w.U32(t);
  return w.Take();
}

inline std::vector<uint8_t> FloatsThenText(size_t floats, const std::string& text) {
  ByteWriter w;
  // The values 0.5, 1.5 and so on differ from each other, so floats read in the wrong order would
  // show.
  for (size_t i = 0; i < floats; ++i) w.F32(static_cast<float>(i) + 0.5f);
  w.CString(text);
  return w.Take();
}

// Two frames of a two-face square with every block and every node type.
inline MeshFileSpec FullMesh() {
  MeshFileSpec s;
  s.name = "full";
  s.vertexCount = 4;
  s.frameCount = 2;
  s.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  // Four positions for each of the two frames, frame 0 first. The second frame is the same square
  // raised by 1 in z.
  s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  s.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  s.faceTextures = {
      {0, {{0, 0, {1, 2, 3, 4}}, {1, 1, {5, 6, 7, 8}}, {2, 2, {9, 10, 11, 12}}}},
      {1, {{0, 0, {255, 255, 255, 255}}, {2, 2, {0, 0, 0, 0}}, {3, 3, {1, 1, 1, 1}}}},
  };
  s.faceNormals = std::vector<TVector>{{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}};
  s.lightNormalForm = MeshLightNormalForm::kCurrent;
  // Each entry is a vertex and a half-open range in cornerList. Vertex 0 owns entries 0 and 1,
  // vertex 1 entry 2, vertex 2 entries 3 and 4, and vertex 3 entry 5.
  s.lightNormals = {{0, 0, 2}, {1, 2, 3}, {2, 3, 5}, {3, 5, 6}};
  // A packed corner is face x 4 + corner. Vertex 2 is corner 2 of face 0 and corner 1 of face 1,
  // so its entries are 2 and 5.
  s.cornerList = {0, 4, 1, 2, 5, 6};
  // One code for each light normal in each frame, 4 x 2.
  s.lightNormalCodes = {1, 2, 3, 4, 5, 6, 7, 8};
  s.vertexGroups = std::vector<uint32_t>{0, 1};
  s.smoothingGroups = std::vector<uint32_t>{1, 3};
  // The order matters: the damage cases reach payloads by index, such as 0 for the counted type
  // 63, 3 for the swap set and 18 for the box volume. There are 24 nodes, so 24 is the first bad
  // index. New types belong at the end, and that index then moves.
  const uint32_t types[] = {63, 10000, 50000, 50001, 1019, 1, 2, 50, 53, 51, 52, 59, 62, 64, 106, 107, 1013, 50002,
                            50003, 50004, 50005, 50006, 50007, 777};
  for (uint32_t type : types) {
    MeshWriterNode node;
    node.type = type;
    node.position = TVector(static_cast<float>(type), 1, 2);
    node.rotation[1] = 0.25f;
    switch (type) {
      case 63: {
        // A 32-bit count of 2, little-endian, followed by two records of 100 bytes each.
        std::vector<uint8_t> data(4 + 2 * 100, 7);
        data[0] = 2;
        data[1] = data[2] = data[3] = 0;
        node.data = data;
        break;
      }
      case 50000: node.data = TextData("USEPOINT ALPHA 2"); break;
      case 50001: node.data = SwapSetData(2, 1, {0, 1}); break;
      case 1019: node.data = std::vector<uint8_t>(24, 1); break;
      case 50003: node.data = FloatsThenText(6, "box"); break;
      case 50004: node.data = FloatsThenText(1, "sphere"); break;
      case 50005: node.data = FloatsThenText(2, "cylinder"); break;
      case 50006: node.data = FloatsThenText(3, "twelve"); break;
      case 50007: node.data = FloatsThenText(2, "eight"); break;
      default: node.data = {static_cast<uint8_t>(type), 1, 2}; break;
    }
    s.nodes.push_back(node);
  }
  NodeFrame a, b;
  a.position = TVector(1, 2, 3);
  b.rotation[0] = -1;
  b.position = TVector(4, 5, 6);
  // One entry for each of the two mesh frames; the other nodes do not move.
  s.nodes[3].frames = {a, b};
  // The last name has exactly 32 characters and leaves no room for a NUL in its field.
  s.textureNames = {"wood.tga", "stone.tga", "abcdefghijklmnopqrstuvwxyz012345"};
  s.textureSlotCount = 2;
  // Again 4 vertices x 2 frames. 5119 is the last code with its own table entry, and 6000 and
  // 0xFFFF lie beyond the table.
  s.vertexNormalCodes = std::vector<uint16_t>{0, 1, 2, 5119, 6000, 0xFFFF, 7, 8};
  s.coverage = std::vector<float>{0.5f, 2.0f};
  MeshWriterPatchSet patches;
  patches.headerWord = 9;
  patches.headerValues[2] = 3;
  // A 4 x 4 grid, just enough points for one patch that starts at point 0.
  for (int i = 0; i < 16; ++i) patches.controlPoints.push_back({float(i % 4), float(i / 4), 0, 0, 0});
  patches.patches.resize(1);
  patches.patches[0].material = 0;
  patches.materials = {{0, 1, 0xFFFF, 0xFFFF}};
  MeshWriterPatchGroup group;
  group.endPatch = 1;
  group.items.resize(2);
  group.items[1][5] = 42;
  patches.groups = {group};
  s.patchSet = patches;
  KeyTrack track;
  track.SetName("bone0");
  track.SetFramesPerSecond(30.0f);
  track.PositionKeys() = {{0, 1, 0, 0, 0}, {1, 1, 1, 0, 0}};
  track.WeightKeys() = {{0, 1, 1, 0}};
  s.keyTracks = KeyTrackList();
  s.keyTracks->Tracks().push_back(track);
  MeshWriterSkeleton skeleton;
  skeleton.bones.resize(2);
  skeleton.bones[0].name = "root";
  skeleton.bones[1].name = "arm";
  skeleton.bones[1].parent = 0;
  skeleton.vertexCount = 4;
  // One entry more than there are vertices; each vertex has a single weight, and only the last one
  // uses bone 1.
  skeleton.firstWeight = {0, 1, 2, 3, 4};
  skeleton.weights.resize(4);
  skeleton.weights[3].bone = 1;
  s.skeleton = skeleton;
  s.sections = MeshWriterSections{{1, 2}, {3}, {}, {4, 5, 6}};
  // One bone for each node, where kMeshNone means that the node is not attached.
  s.nodeBones = std::vector<uint32_t>(s.nodes.size(), kMeshNone);
  (*s.nodeBones)[2] = 1;
  return s;
}

}  // namespace mesh_fixtures
