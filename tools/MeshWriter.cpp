/*
 * Builds mesh files and their companion formats in memory as byte vectors, with separate helpers
 * to save bytes or text to disk. A MeshFileSpec goes through WriteMeshFile, which writes a header
 * of counts and flags and then the blocks in one fixed order, with the private writers all
 * appending to the same ByteWriter. Most blocks carry no length of their own, so the header and
 * the body must make the same choices from the same spec. Sequence and texture-swap data are first
 * packed into nodes, which the caller puts into the spec before writing.
 */
#include "tools/MeshWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/ByteWriter.h"
#include "mesh/AnimSequence.h"
#include "render/TextureFile.h"

namespace {

void WriteVector(ByteWriter& w, const TVector& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}

// A name of exactly n characters fills its field without a NUL.
void WritePaddedName(ByteWriter& w, const std::string& text, size_t n) {
  // Longer text is cut to n characters and shorter text is filled up with NULs, so the field takes
  // n bytes either way.
  std::string field = text.substr(0, n);
  field.resize(n, '\0');
  w.Bytes(field.data(), n);
}

void WriteFrame(ByteWriter& w, const float rotation[9], const TVector& position) {
  for (int i = 0; i < 9; ++i) w.F32(rotation[i]);
  WriteVector(w, position);
}

// Copies the elements as they lie in memory, so T must be trivially copyable and laid out exactly
// as the file stores it. No count is written: it has to stand in the header or at the start of the
// block. The empty test keeps a possibly null data() away from the copy.
template <typename T>
void WritePods(ByteWriter& w, const std::vector<T>& values) {
  if (!values.empty()) w.Bytes(values.data(), values.size() * sizeof(T));
}

// Derives the block bits from what the spec holds. An optional counts as present once it is set,
// even with an empty vector inside, because WriteMeshFile tests it the same way. Old light normals
// get no bit and show only in the header's count; face normals, vertex groups and smoothing groups
// have header words of their own instead.
uint32_t BlockFlags(const MeshFileSpec& s) {
  uint32_t flags = s.extraFlags;
  // The packed-corners bit tells face x 4 + corner entries from face x 3 + corner ones, so it must
  // agree with the conversion in WriteLightNormals.
  if (s.lightNormalForm == MeshLightNormalForm::kCurrent) flags |= kMeshLightNormalsCurrent | kMeshPackedCorners;
  if (s.lightNormalForm == MeshLightNormalForm::kCurrentUnpacked) flags |= kMeshLightNormalsCurrent;
  if (s.vertexNormalCodes) flags |= kMeshHasVertexNormals;
  if (s.coverage) flags |= kMeshHasCoverage;
  if (s.patchSet) flags |= kMeshHasPatches;
  if (s.keyTracks) flags |= kMeshHasKeyTracks;
  if (s.skeleton) flags |= kMeshHasSkeleton;
  if (s.textureFile) flags |= kMeshTextureFile;
  if (s.sections) flags |= kMeshHasSections;
  if (s.nodeBones) flags |= kMeshHasNodeBones;
  return flags;
}

// Writes 240 bytes in a fixed order, the zero runs included; a field added or dropped here shifts
// everything behind it. The bounds cover the positions of all frames together. Without positions
// the box corners and both radii stay zero.
void WriteHeader(ByteWriter& w, const MeshFileSpec& s) {
  TVector centre;
  TVector low(0, 0, 0), high(0, 0, 0);
  float radius = 0.0f, centreRadius = 0.0f;
  if (!s.positions.empty()) {
    // The box starts at the first position, not at the origin; otherwise a mesh lying between x =
    // 5 and x = 7 would get a box from 0 to 7.
    low = high = s.positions[0];
    for (const TVector& p : s.positions) {
      centre.Add(p);
      low.Set(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
      high.Set(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
      // This radius is measured from the origin, centreRadius below from the mean position. For
      // points at x = 0, 0 and 3 the centre is 1, the radius 3 and the centre radius 2. The centre
      // is the mean of the points, not the middle of the box, which would be 1.5.
      radius = std::fmax(radius, std::sqrt(p.Dot(p)));
    }
    centre = centre * (1.0f / static_cast<float>(s.positions.size()));
    // A second pass is needed because the centre is known only after all positions have been
    // summed.
    for (const TVector& p : s.positions) {
      const TVector d = p - centre;
      centreRadius = std::fmax(centreRadius, std::sqrt(d.Dot(d)));
    }
  }
  // Makes the same choice as WriteTextures: with a texture file set, the names are ignored and the
  // count is that of the entries in the file.
  const uint32_t textureCount =
      s.textureFile ? s.textureFileEntries : static_cast<uint32_t>(s.textureNames.size());
  // With kNone the count is forced to zero even if the spec holds light normals, since
  // WriteLightNormals then writes nothing for them.
  const uint32_t lightNormals =
      s.lightNormalForm == MeshLightNormalForm::kNone ? 0 : static_cast<uint32_t>(s.lightNormals.size());
  w.U32(s.version);
  w.U32(static_cast<uint32_t>(s.faces.size()));
  w.U32(s.vertexCount);
  w.Zeros(4);
  w.U32(s.faceNormals ? 1 : 0);
  w.Zeros(12);
  WriteVector(w, centre);
  WriteVector(w, low);
  WriteVector(w, high);
  w.F32(radius);
  w.F32(centreRadius);
  w.U32(BlockFlags(s));
  WritePaddedName(w, s.name, 32);
  w.Zeros(4);
  w.U32(static_cast<uint32_t>(s.uvs.size()));
  w.Zeros(4);
  w.U32(lightNormals);
  w.Zeros(12);
  w.U32(s.vertexGroups ? 1 : 0);
  w.U32(s.smoothingGroups ? 1 : 0);
  w.U32(static_cast<uint32_t>(s.nodes.size()));
  w.Zeros(24);
  w.U32(static_cast<uint32_t>(s.linkedMeshNodes.size()));
  w.Zeros(16);
  w.U32(s.frameCount);
  w.Zeros(20);  // current frame and reserved words
  w.U32(textureCount);
  w.Zeros(8);
  w.U32(s.textureSlotCount);
  w.Zeros(4);
}

// Without given records each face gets a fresh one of 40 bytes: no texture, then three corners of
// 12 bytes with UV index 0, kMeshNone and all colour bytes at 255. That must stay the size of a
// FaceTextureRecord, as given records are copied out whole.
void WriteFaceTextures(ByteWriter& w, const MeshFileSpec& s) {
  if (!s.faceTextures.empty()) return WritePods(w, s.faceTextures);
  for (size_t f = 0; f < s.faces.size(); ++f) {
    w.U32(kMeshNone);
    for (int c = 0; c < 3; ++c) {
      w.U32(0);
      w.U32(kMeshNone);
      w.U32(0xFFFFFFFFu);
    }
  }
}

void WriteLightNormals(ByteWriter& w, const MeshFileSpec& s) {
  const size_t faces = s.faces.size();
  switch (s.lightNormalForm) {
    case MeshLightNormalForm::kNone: return;
    case MeshLightNormalForm::kOld:
      // Only the size of the old block matters here, so it is filled with zeros: 12 bytes for each
      // light normal in each frame plus one extra set, and 12 for each face. One frame, 4 light
      // normals and 2 faces give (2 x 4 + 2) x 12 = 120 bytes. The size_t start keeps the product
      // out of 32-bit arithmetic.
      w.Zeros(((size_t{s.frameCount} + 1) * s.lightNormals.size() + faces) * 12);
      return;
    case MeshLightNormalForm::kCurrent:
    case MeshLightNormalForm::kCurrentUnpacked:
      WritePods(w, s.lightNormals);
      for (uint32_t entry : s.cornerList) {
        // The spec holds entries as face x 4 + corner, and the unpacked form is converted on the
        // way out: entry 9 is face 2, corner 1, and is written as 2 x 3 + 1 = 7.
        w.U32(s.lightNormalForm == MeshLightNormalForm::kCurrent ? entry : (entry / 4) * 3 + entry % 4);
      }
      WritePods(w, s.lightNormalCodes);
      return;
  }
}

// Writes the group of each face and then the reverse table, the faces of each group. For groups 0,
// 2, 0 it writes the counts 3 and 3, the list itself, the sizes 2, 0, 1 and the face lists 0 2 and
// 1. A number no face uses still counts as an empty group, because the group count is the highest
// number plus one.
void WriteVertexGroups(ByteWriter& w, const std::vector<uint32_t>& groupOfFace) {
  uint32_t groups = 0;
  for (uint32_t g : groupOfFace) groups = std::max(groups, g + 1);
  w.U32(static_cast<uint32_t>(groupOfFace.size()));
  w.U32(groups);
  WritePods(w, groupOfFace);
  std::vector<std::vector<uint32_t>> members(groups);
  // Faces are visited in rising order, so each member list comes out sorted.
  for (uint32_t f = 0; f < groupOfFace.size(); ++f) members[groupOfFace[f]].push_back(f);
  for (const auto& group : members) w.U32(static_cast<uint32_t>(group.size()));
  for (const auto& group : members) WritePods(w, group);
}

// Nodes go out in three passes: all records, then one animated word per node, then all frames. The
// word says only whether frames follow and not how many, so an animated node must have exactly one
// frame per mesh frame.
void WriteNodes(ByteWriter& w, const MeshFileSpec& s) {
  for (const MeshWriterNode& node : s.nodes) {
    WriteFrame(w, node.rotation, node.position);
    w.U32(node.type);
    w.U32(static_cast<uint32_t>(node.data.size()));
    WritePods(w, node.data);
  }
  for (const MeshWriterNode& node : s.nodes) w.U32(node.frames.empty() ? 0 : 1);
  for (const MeshWriterNode& node : s.nodes) {
    for (const NodeFrame& frame : node.frames) WriteFrame(w, frame.rotation, frame.position);
  }
}

void WriteTextures(ByteWriter& w, const MeshFileSpec& s) {
  // The single file name takes 64 bytes in place of the whole table of 32-byte names.
  if (s.textureFile) return w.FixedString(*s.textureFile, 64);
  for (const std::string& texture : s.textureNames) {
    WritePaddedName(w, texture, 32);
  }
}

// All four counts come first, so the arrays after them need no lengths of their own.
void WritePatchSet(ByteWriter& w, const MeshWriterPatchSet& p) {
  w.U32(p.headerWord);
  for (uint32_t value : p.headerValues) w.U32(value);
  w.U32(static_cast<uint32_t>(p.controlPoints.size()));
  w.U32(static_cast<uint32_t>(p.patches.size()));
  w.U32(static_cast<uint32_t>(p.materials.size()));
  w.U32(static_cast<uint32_t>(p.groups.size()));
  for (const auto& point : p.controlPoints) {
    for (float value : point) w.F32(value);
  }
  // Each patch takes 28 bytes, the closing zero word included.
  for (const MeshWriterPatch& patch : p.patches) {
    w.U32(patch.firstPoint);
    w.U16(patch.rowStride);
    w.U8(patch.flags);
    w.U8(patch.neighbourEdges);
    for (uint16_t n : patch.neighbours) w.U16(n);
    w.Bytes(patch.edgeOffsets, 4);
    w.U16(patch.material);
    w.Bytes(patch.bends, 4);
    w.U16(0);
  }
  for (const auto& material : p.materials) {
    for (uint16_t value : material) w.U16(value);
  }
  for (const MeshWriterPatchGroup& group : p.groups) {
    for (float value : group.box) w.F32(value);
    w.U32(group.firstPatch);
    w.U32(group.endPatch);
    w.U32(group.words[0]);
    w.U32(group.words[1]);
    // The writer's list bounds: only their difference counts.
    w.U32(0x1000);
    // Two items of 36 bytes give 0x1048, which is 72 above the start.
    w.U32(0x1000 + static_cast<uint32_t>(group.items.size() * 36));
    w.U32(0);
    for (const auto& item : group.items) w.Bytes(item.data(), item.size());
  }
}

// The old form lacks the leading word and keeps each weight's normal as a 16-bit code, 20 bytes a
// weight; the current form stores a full vector, 32 bytes a weight. firstWeight goes out without a
// count, so its length must follow from vertexCount.
void WriteSkeleton(ByteWriter& w, const MeshWriterSkeleton& k) {
  if (!k.oldForm) w.U32(100);
  w.U32(static_cast<uint32_t>(k.bones.size()));
  w.U32(k.w);
  w.U32(k.vertexCount);
  w.U32(static_cast<uint32_t>(k.weights.size()));
  for (const MeshWriterBone& bone : k.bones) {
    WriteFrame(w, bone.rotation, bone.position);
    w.U32(bone.parent);
    w.FixedString(bone.name, 64);
  }
  WritePods(w, k.firstWeight);
  for (const MeshWriterWeight& weight : k.weights) {
    w.U16(weight.bone);
    if (k.oldForm) {
      w.U16(weight.normalCode);
    } else {
      w.U16(0);
      WriteVector(w, weight.normal);
    }
    WriteVector(w, weight.offset);
    w.F32(weight.weight);
  }
}

// The four counts stand together before the arrays, so an empty table is still 16 bytes of zeros.
void WriteSections(ByteWriter& w, const MeshWriterSections& s) {
  w.U32(static_cast<uint32_t>(s.a.size()));
  w.U32(static_cast<uint32_t>(s.b.size()));
  w.U32(static_cast<uint32_t>(s.c.size()));
  w.U32(static_cast<uint32_t>(s.d.size()));
  WritePods(w, s.a);
  WritePods(w, s.b);
  WritePods(w, s.c);
  WritePods(w, s.d);
}

}  // namespace

// The order of these calls is the file format: blocks have no tags or offsets, so a reader finds
// each one only by walking past those before it. Array lengths are not checked against the vertex,
// face and frame counts, so the caller has to keep them consistent.
std::vector<uint8_t> WriteMeshFile(const MeshFileSpec& s) {
  ByteWriter w;
  WriteHeader(w, s);
  WritePods(w, s.faces);
  WritePods(w, s.positions);
  WriteFaceTextures(w, s);
  WritePods(w, s.uvs);
  if (s.faceNormals) WritePods(w, *s.faceNormals);
  WriteLightNormals(w, s);
  if (s.vertexGroups) WriteVertexGroups(w, *s.vertexGroups);
  if (s.smoothingGroups) WritePods(w, *s.smoothingGroups);
  WriteNodes(w, s);
  WritePods(w, s.linkedMeshNodes);
  WriteTextures(w, s);
  if (s.vertexNormalCodes) WritePods(w, *s.vertexNormalCodes);
  if (s.coverage) WritePods(w, *s.coverage);
  if (s.patchSet) WritePatchSet(w, *s.patchSet);
  // Works on a temporary copy because the spec is const.
  if (s.keyTracks) KeyTrackList(*s.keyTracks).Write(w);  // writing recomputes the track lengths
  if (s.skeleton) WriteSkeleton(w, *s.skeleton);
  if (s.sections) WriteSections(w, *s.sections);
  if (s.nodeBones) WritePods(w, *s.nodeBones);
  return w.Take();
}

// Replaces names and coverage set earlier, so call it before giving slots a coverage of their own.
// Entries and slots are counted separately and need not be equal.
void SetPackedTextureTable(MeshFileSpec& meshSpec, const std::string& packedFile, size_t textures, uint32_t slots) {
  meshSpec.textureNames.clear();
  meshSpec.textureFile = packedFile;
  meshSpec.textureFileEntries = static_cast<uint32_t>(textures);
  meshSpec.textureSlotCount = slots;
  meshSpec.coverage = std::vector<float>(slots, 1.0f);
}

std::string PackedTextureFileName(const std::string& meshStem) { return meshStem + "_textures.mob"; }

std::vector<uint8_t> WriteSkeletonBlock(const MeshWriterSkeleton& skeleton) {
  ByteWriter w;
  WriteSkeleton(w, skeleton);
  return w.Take();
}

namespace {

// A range of `count` frames (or variants) played in `duration` seconds.
AnimSequence RangeRecord(const std::string& name, uint32_t type, uint32_t loopMode, uint32_t first, uint32_t count,
                         float duration) {
  AnimSequence record;
  // A longer name is cut, which leaves the last byte of the field for the terminator.
  std::strncpy(record.name, name.c_str(), AnimSequence::kNameSize - 1);
  record.type = type;
  record.loopMode = loopMode;
  record.startFrame = first;
  record.frameCount = count;
  record.duration = duration;
  // 30 frames in 2 seconds give 15 frames and 0.5 cycles per second. A duration of zero gives zero
  // for both rates instead of a division by zero.
  record.framesPerSecond = duration > 0.0f ? static_cast<float>(count) / duration : 0.0f;
  // Looping modes wrap by the cycles per second: without them a loop
  // would stand on its first frame.
  record.cyclesPerSecond = duration > 0.0f ? 1.0f / duration : 0.0f;
  return record;
}

}  // namespace

MeshWriterNode SequenceTableNode(const std::vector<MeshWriterSequence>& sequences,
                                 const std::vector<MeshWriterSwapSequence>& swaps) {
  std::vector<AnimSequence> records;
  for (const MeshWriterSequence& sequence : sequences) {
    const float fps = sequence.framesPerSecond;
    // 15 frames at 30 a second last 0.5 seconds, which RangeRecord turns into 2 cycles per second.
    const float duration = fps > 0.0f ? static_cast<float>(sequence.frameCount) / fps : 0.0f;
    records.push_back(RangeRecord(sequence.name, AnimSequence::kKeyRange, sequence.loopMode, sequence.firstFrame,
                                  sequence.frameCount, duration));
    // RangeRecord works the rate out again from the duration, which can round and gives 0 for an
    // empty range, so the given rate is put back.
    records.back().framesPerSecond = fps;
  }
  // One variant a frame, so a once-played range holds on its last variant.
  for (const MeshWriterSwapSequence& swap : swaps) {
    records.push_back(RangeRecord(swap.name, AnimSequence::kTextureSwap, swap.loopMode, swap.firstVariant,
                                  swap.variantCount, swap.duration));
    // The slot travels in the record's argument; key ranges leave that field at its default.
    records.back().argument = swap.swapSlot;
  }
  ByteWriter table;
  AnimSequenceTable::Write(table, records);
  MeshWriterNode node;
  node.type = kNodeAnimSequences;
  node.data = table.Take();
  return node;
}

// The payload is a 64-byte name, three words and one word per texture, so a set of three textures
// takes 88 bytes.
MeshWriterNode TextureSwapNode(const MeshWriterSwapSet& set) {
  ByteWriter w;
  w.FixedString(set.name, 64);
  w.U32(static_cast<uint32_t>(set.textures.size()));
  w.U32(set.slot);
  w.U32(set.flags);
  for (uint32_t texture : set.textures) w.U32(texture);
  MeshWriterNode node;
  node.type = kNodeTextureSwapSet;
  node.data = w.Take();
  return node;
}

// Both counts must be at least 1, as the UVs divide by them, and the vertices must fit 16-bit
// indices. A 2 x 1 grid has 6 vertices and 4 faces.
MeshFileSpec MakeGridMesh(uint32_t columns, uint32_t rows) {
  MeshFileSpec s;
  s.name = "grid";
  s.vertexCount = (columns + 1) * (rows + 1);
  for (uint32_t y = 0; y <= rows; ++y) {
    for (uint32_t x = 0; x <= columns; ++x) {
      s.positions.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
      s.uvs.push_back({static_cast<float>(x) / static_cast<float>(columns), static_cast<float>(y) / static_cast<float>(rows)});
    }
  }
  // Numbers the vertices row by row, in the order the loop above appended them. With 2 columns a
  // row has 3 vertices, so (1, 1) is number 4.
  auto vertex = [columns](uint32_t x, uint32_t y) { return static_cast<uint16_t>(y * (columns + 1) + x); };
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < columns; ++x) {
      // Both triangles share the diagonal from (x, y) to (x + 1, y + 1) and turn the same way. The
      // first quad of a 2 x 1 grid becomes 0, 1, 4 and 0, 4, 3.
      s.faces.push_back({{vertex(x, y), vertex(x + 1, y), vertex(x + 1, y + 1)}});
      s.faces.push_back({{vertex(x, y), vertex(x + 1, y + 1), vertex(x, y + 1)}});
    }
  }
  for (const MeshFace& face : s.faces) {
    FaceTextureRecord record{0, {}};
    // UVs were appended together with the positions, so the vertex number serves as the UV index
    // too.
    for (int c = 0; c < 3; ++c) record.corners[c] = {face.v[c], kMeshNone, {255, 255, 255, 255}};
    s.faceTextures.push_back(record);
  }
  s.textureNames = {"grid.tga"};
  s.textureSlotCount = 1;
  s.coverage = std::vector<float>{1.0f};
  s.vertexNormalCodes = std::vector<uint16_t>(s.vertexCount, 0);
  // An empty table that is set still raises its flag and writes its four zero counts.
  s.sections = MeshWriterSections{};
  return s;
}

// The version only goes into the first line and changes nothing else: the same keys are written
// for each trigger, both minimum radii included, and m_OldValue is left out.
std::string WriteSoundTriggerText(const std::string& version, const std::vector<SoundTriggerDesc>& triggers) {
  std::string text = "SOUND_TRIGGER_VERSION = " + version + "\n";
  text += "NumTriggers = " + std::to_string(triggers.size()) + "\n";
  auto line = [&text](const char* key, const std::string& value) { text += std::string(key) + " = " + value + "\n"; };
  auto number = [](float value) {
    char buffer[64];
    // Six significant digits hide the float's rounding, so 0.1f is written as 0.1 and not as
    // 0.100000001.
    std::snprintf(buffer, sizeof(buffer), "%.6g", static_cast<double>(value));
    return std::string(buffer);
  };
  for (size_t i = 0; i < triggers.size(); ++i) {
    const SoundTriggerDesc& t = triggers[i];
    text += "Trigger" + std::to_string(i) + "\n";
    line("m_WavFilename", t.m_WavFilename);
    line("m_AnimationName", t.m_AnimationName);
    line("m_TriggerNameReference", t.m_TriggerNameReference);
    line("m_JointName", t.m_JointName);
    line("m_LocalAnimationTriggerTime", number(t.m_LocalAnimationTriggerTime));
    line("m_bLooping", t.m_bLooping ? "true" : "false");
    line("m_bFadesWithDistance", t.m_bFadesWithDistance ? "true" : "false");
    line("m_bStackablePlayedSound", t.m_bStackablePlayedSound ? "true" : "false");
    line("m_VolumeScalar", number(t.m_VolumeScalar));
    line("m_OrthoRadius", number(t.m_OrthoRadius));
    line("m_PerspectiveRadius", number(t.m_PerspectiveRadius));
    line("m_MinOrthoRadius", number(t.m_MinOrthoRadius));
    line("m_MinPerspectiveRadius", number(t.m_MinPerspectiveRadius));
  }
  return text;
}

std::vector<uint8_t> WriteSoundTriggerBinary(float version, const std::vector<SoundTriggerDesc>& triggers) {
  ByteWriter w;
  w.F32(version);
  w.U32(static_cast<uint32_t>(triggers.size()));
  // Written as a negation so that a NaN version counts as old, in line with the failed test for
  // the joint name below.
  const bool oldForm = !(version >= 1.1f);
  for (const SoundTriggerDesc& t : triggers) {
    w.FixedString(t.m_WavFilename, SoundTriggerDesc::kWavFilenameSize);
    w.FixedString(t.m_AnimationName, SoundTriggerDesc::kNameSize);
    w.FixedString(t.m_TriggerNameReference, SoundTriggerDesc::kNameSize);
    if (version >= 1.2f) w.FixedString(t.m_JointName, SoundTriggerDesc::kNameSize);
    w.F32(t.m_LocalAnimationTriggerTime);
    w.U8(t.m_bLooping);
    w.U8(t.m_bFadesWithDistance);
    w.U8(t.m_bStackablePlayedSound);
    if (oldForm) w.U8(0);
    w.F32(t.m_VolumeScalar);
    w.F32(t.m_OrthoRadius);
    w.F32(t.m_PerspectiveRadius);
    if (oldForm) {
      w.F32(t.m_OldValue);
    } else {
      w.F32(t.m_MinOrthoRadius);
      w.F32(t.m_MinPerspectiveRadius);
    }
  }
  return w.Take();
}

std::vector<uint8_t> WritePackedTextureFile(const std::vector<PackedTexture>& textures) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(textures.size()));
  w.U32(0);
  // Records start right behind the directory. With an 8-byte header and 76-byte entries, two
  // textures put the first record at 8 + 152 = 160; if it is 100 bytes long, the second starts at
  // 260.
  auto offset = static_cast<uint32_t>(kPackedFileHeaderSize + kPackedFileEntrySize * textures.size());
  for (const PackedTexture& texture : textures) {
    w.FixedString(texture.name, kPackedFileEntrySize - 8);
    w.U32(offset);
    w.U32(static_cast<uint32_t>(texture.record.size()));
    offset += static_cast<uint32_t>(texture.record.size());
  }
  // Must keep the directory's order and add no padding, since the offsets were summed on that
  // basis.
  for (const PackedTexture& texture : textures) w.Bytes(texture.record.data(), texture.record.size());
  return w.Take();
}

// Each cell is dereferenced, so none may be null. The six words before a cell's data hold three
// counts, for entries, blocks and records; the lists and list bytes at the end go out without one.
std::vector<uint8_t> WriteVxlFile(const VxlGrid& grid) {
  ByteWriter w;
  w.U32(grid.version);
  w.U32(grid.sizeX);
  w.U32(grid.sizeY);
  for (uint32_t word : grid.words) w.U32(word);
  for (const auto& cell : grid.cells) {
    w.U32(cell->a);
    w.U32(cell->b);
    w.U32(cell->c);
    w.U32(static_cast<uint32_t>(cell->entries.size()));
    w.U32(static_cast<uint32_t>(cell->blocks.size()));
    w.U32(static_cast<uint32_t>(cell->records.size()));
    for (const VxlEntry& entry : cell->entries) {
      // The old form narrows q and r to 16 bits and stores the sum of s and r where the other form
      // stores s alone: r = 10 and s = 4 are written as 10 and 14. An entry takes 8 bytes here and
      // 16 in the other form.
      if (grid.version == VxlGrid::kOldVersion) {
        w.U16(entry.p);
        w.U16(static_cast<uint16_t>(entry.q));
        w.U16(static_cast<uint16_t>(entry.r));
        w.U16(static_cast<uint16_t>(entry.s + entry.r));
      } else {
        w.U16(entry.p);
        w.U16(0);
        w.U32(entry.q);
        w.U32(entry.r);
        w.U16(entry.s);
        w.U16(0);
      }
    }
    for (const auto& block : cell->blocks) w.Bytes(block.data(), block.size());
    for (const VxlListRecord& record : cell->records) {
      w.U32(record.x);
      w.U32(record.m);
      w.U32(record.k);
    }
    for (const auto& list : cell->lists) WritePods(w, list);
    WritePods(w, cell->listBytes);
  }
  return w.Take();
}

// Replaces an existing file. After a failed write the file stays on disk with whatever reached it,
// so the result has to be checked.
bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // An empty vector's data() may be null, which fwrite must not be given.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write. Its result counts as
  // well, because buffered bytes may reach the disk only at this point.
  return std::fclose(file) == 0 && written;
}

// Goes through the binary path, so line ends stay a bare \n on each platform.
bool SaveText(const std::string& path, const std::string& text) {
  return SaveBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}
