/*
 * Turns the bytes of a mesh file into a MeshData and manages what that object owns. Load clears
 * the old contents, settles who owns the textures and hands the file's bytes to Parse, where
 * MeshImageParser reads the blocks in file order and a refusal leaves the mesh empty.
 * RecomputeMissing then fills in what the file lacked, after which textures, linked meshes and the
 * installed hooks have their turn. A linked mesh shares the textures of the root through
 * textureOwner, so only the root loads and deletes them. Changes made on the way are recorded in
 * kMeshUpdated.
 */
#include "mesh/MeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "framework/FileUtils.h"
#include "framework/ResourceFileData.h"
#include "framework/ResourceRegistry.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshBlocks.h"
#include "mesh/MeshRenderData.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/PatchSet.h"
#include "mesh/RecordScan.h"
#include "mesh/Skeleton.h"
#include "mesh/SoundTrigger.h"
#include "mesh/VertexGroupTable.h"
#include "mesh/VxlGrid.h"
#include "mesh/WaveWarp.h"
#include "platform/MappedFile.h"
#include "platform/Path.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"

namespace {

constexpr size_t kNodeHeadSize = 56;
constexpr size_t kNodeFrameSize = 48;
constexpr size_t kTextureNameSize = 32;
constexpr size_t kTextureFileNameSize = 64;
constexpr size_t kMaxTexturePath = 260;

// Header fields the loader copies; the other words are reserved.
struct MeshFileHeader {
  uint32_t version, faceCount, vertexCount, faceNormalFlag;
  float centre[3], box[6], radius, centreRadius;
  uint32_t flags;
  std::string name;
  uint32_t uvCount, lightNormalCount, vertexGroupFlag, smoothingFlag, nodeCount, linkedMeshCount, frameCount,
      textureCount, textureSlotCount;
};

// Takes its own reader by value and seeks to absolute offsets, so the parser's position does not
// move. The offsets have gaps where the words are ignored.
MeshFileHeader ReadHeader(ByteReader header) {
  MeshFileHeader h;
  auto u32At = [&](size_t offset) {
    header.Seek(offset);
    return header.U32();
  };
  auto floatAt = [&](size_t offset) {
    header.Seek(offset);
    return header.F32();
  };
  h.version = u32At(0);
  h.faceCount = u32At(4);
  h.vertexCount = u32At(8);
  h.faceNormalFlag = u32At(16);
  for (int i = 0; i < 3; ++i) h.centre[i] = floatAt(32 + 4 * i);
  for (int i = 0; i < 6; ++i) h.box[i] = floatAt(44 + 4 * i);
  h.radius = floatAt(68);
  h.centreRadius = floatAt(72);
  h.flags = u32At(76);
  header.Seek(80);
  h.name = header.FixedString(32, false);
  h.uvCount = u32At(116);
  h.lightNormalCount = u32At(124);
  h.vertexGroupFlag = u32At(140);
  h.smoothingFlag = u32At(144);
  h.nodeCount = u32At(148);
  h.linkedMeshCount = u32At(176);
  h.frameCount = u32At(196);
  h.textureCount = u32At(220);
  h.textureSlotCount = u32At(232);
  return h;
}

// Walks the blocks of one image in file order. Every count is checked against
// the bytes that remain before anything is allocated for it, and every index
// against the record it points into.
class MeshImageParser {
 public:
  MeshImageParser(MeshData& mesh, const uint8_t* image, size_t size) : mesh_(mesh), reader_(image, size) {}

  bool Run();
  bool RebuildLightNormals() const { return rebuildLightNormals_; }
  const std::string& Error() const { return error_; }

 private:
  // Keeps the first reason only and always returns false, so that callers can write return
  // Refuse(...).
  bool Refuse(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  // n elements of `size` bytes, or null when the image holds fewer.
  const uint8_t* TakeArray(uint64_t count, size_t size, const char* block);
  // Copies the block into the records a piece at a time, one bulk copy each,
  // and hands each piece, while it is still in the cache, to
  // check(records, count, index of the first), which may mend the records or
  // refuse the image. A check runs over a whole piece, so that it can fold its
  // tests into one branch-free pass and look for the culprit only on refusal.
  template <typename T, typename Check>
  bool CopyArray(std::vector<T>& out, uint64_t count, const char* block, Check check) {
    // The records are filled from raw bytes, which is defined only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    const uint8_t* bytes = TakeArray(count, sizeof(T), block);
    if (!bytes) return false;
    out.clear();
    // Reserving is bounded by the file size, since TakeArray has already found all the bytes; it
    // also means that no piece causes a reallocation.
    out.reserve(count);
    // Pieces are about 16 KB: a 12-byte record gives 1365 per piece. A record larger than that
    // still goes one at a time.
    constexpr uint64_t kPiece = std::max<uint64_t>(1, 16384 / sizeof(T));
    for (uint64_t first = 0; first < count; first += kPiece) {
      const uint64_t end = std::min(count, first + kPiece);
      AppendRecords(out, bytes + first * sizeof(T), end - first);
      if (!check(out.data() + first, end - first, first)) return false;
    }
    return true;
  }
  // A block that needs no check, in one bulk copy.
  template <typename T>
  bool CopyArray(std::vector<T>& out, uint64_t count, const char* block) {
    static_assert(std::is_trivially_copyable_v<T>);
    const uint8_t* bytes = TakeArray(count, sizeof(T), block);
    if (!bytes) return false;
    out.clear();
    out.reserve(count);
    AppendRecords(out, bytes, count);
    return true;
  }
  // Records at their own alignment are appended by the bulk copy alone;
  // others need room made (zeroed) first.
  template <typename T>
  static void AppendRecords(std::vector<T>& out, const uint8_t* bytes, uint64_t count) {
    if (count == 0) return;
    // Blocks follow one another without padding, so the address may not suit T; reading through a
    // T pointer is allowed only when it does.
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(T) == 0) {
      const T* records = reinterpret_cast<const T*>(bytes);
      out.insert(out.end(), records, records + count);
      return;
    }
    const size_t at = out.size();
    out.resize(at + count);
    std::memcpy(out.data() + at, bytes, count * sizeof(T));
  }
  bool TakeBlock(std::vector<uint8_t>& out, size_t size, const char* block);

  bool ReadGeometry();
  bool ReadFaceTextures();
  bool ReadLightNormals();
  bool ReadNodes();
  bool ReadNodeAnimation();
  bool ReadTextures();
  bool ReadOptionalBlocks();
  bool ReadKeyTracks();
  bool ReadMeasured(uint32_t flag, std::vector<uint8_t>& out, size_t (*measure)(ByteReader, const MeshData&),
                    const char* block);
  bool ReadNodeBones();
  bool CheckNodeData(const MeshNode& node, uint32_t index);

  MeshData& mesh_;
  ByteReader reader_;
  MeshFileHeader h_{};
  bool rebuildLightNormals_ = false;
  std::string error_;
};

// Advances the reader past the block and returns a pointer into the image, not a copy, so the
// result lasts only as long as the image. Null means the parse has been refused and the error is
// set.
const uint8_t* MeshImageParser::TakeArray(uint64_t count, size_t size, const char* block) {
  uint64_t bytes = 0;
  // The product of two file-supplied numbers may exceed 64 bits, so the overflow is tested before
  // the size is compared.
  if (__builtin_mul_overflow(count, static_cast<uint64_t>(size), &bytes) || bytes > reader_.Remaining()) {
    Refuse(std::string(block) + " block runs past the end of the file");
    return nullptr;
  }
  const uint8_t* data = reader_.Take(static_cast<size_t>(bytes));
  // Take answers null for an empty block; any valid pointer will do then.
  return data ? data : reader_.Data();
}

bool MeshImageParser::TakeBlock(std::vector<uint8_t>& out, size_t size, const char* block) {
  const uint8_t* bytes = TakeArray(size, 1, block);
  if (!bytes) return false;
  out.assign(bytes, bytes + size);
  return true;
}

bool MeshImageParser::Run() {
  // The header is decoded before its length is checked, but none of its values are used until the
  // Skip below has succeeded.
  h_ = ReadHeader(ByteReader(reader_.Data(), reader_.Size()));
  if (!reader_.Skip(kMeshHeaderSize)) return Refuse("file is shorter than its header");
  // Only a mesh without faces, vertices and light normals may have no frames; for the others the
  // per-frame arrays would be empty while the counts say otherwise.
  if (h_.frameCount == 0 && (h_.faceCount || h_.vertexCount || h_.lightNormalCount))
    return Refuse("frame count is 0");
  if (h_.frameCount > kMaxMeshFrames)
    return Refuse("frame count " + std::to_string(h_.frameCount) + " is more than a mesh can hold");

  MeshData& m = mesh_;
  m.version = h_.version;
  m.faceCount = h_.faceCount;
  m.vertexCount = h_.vertexCount;
  m.centre = TVector(h_.centre[0], h_.centre[1], h_.centre[2]);
  m.box = TBox(TVector(h_.box[0], h_.box[1], h_.box[2]), TVector(h_.box[3], h_.box[4], h_.box[5]));
  m.radius = h_.radius;
  m.centreRadius = h_.centreRadius;
  m.flags = h_.flags;
  m.name = h_.name;
  m.lightNormalCount = h_.lightNormalCount;
  m.frameCount = h_.frameCount;
  m.textureCount = h_.textureCount;
  m.textureSlotCount = h_.textureSlotCount;

  // An older version number is replaced and the mesh marked as changed; the layout is chosen by
  // the flags, not by the version.
  if (m.version != kMeshVersion) {
    DebugPrintf("Updating Mesh Version from %d to %d\n", static_cast<int>(m.version), static_cast<int>(kMeshVersion));
    m.flags |= kMeshUpdated;
    m.version = kMeshVersion;
  }
  // The order is that of the file, and later steps also rely on earlier ones: light normals
  // rewrite the face textures, and node bones are checked against the skeleton. The first failure
  // stops the chain.
  return ReadGeometry() && ReadFaceTextures() && ReadLightNormals() && ReadNodes() && ReadNodeAnimation() &&
         ReadTextures() && ReadOptionalBlocks() && ReadNodeBones();
}

bool MeshImageParser::ReadGeometry() {
  MeshData& m = mesh_;
  const uint32_t vertexCount = m.vertexCount;
  const auto checkFaces = [&](const MeshFace* faces, uint64_t n, uint64_t first) {
    // Comparing the highest index settles a whole piece at once; the search below runs only to
    // name the face in the message. With no vertices even index 0 is refused.
    if (HighestFaceVertex(faces, n) < vertexCount) return true;
    const auto beyond = [vertexCount](const MeshFace& face) {
      return face.v[0] >= vertexCount || face.v[1] >= vertexCount || face.v[2] >= vertexCount;
    };
    const uint64_t f = first + static_cast<uint64_t>(std::find_if(faces, faces + n, beyond) - faces);
    return Refuse("face " + std::to_string(f) + " uses a vertex beyond the vertex count");
  };
  if (!CopyArray(m.faces, m.faceCount, "face", checkFaces)) return false;
  return CopyArray(m.allPositions, uint64_t{m.frameCount} * m.vertexCount, "position");
}

bool MeshImageParser::ReadFaceTextures() {
  MeshData& m = mesh_;
  const uint32_t uvCount = h_.uvCount;
  // A linked mesh draws with the root's slots, so a slot must exist in both meshes: 8 slots here
  // and 5 in the root allow 0 to 4. The light-normal count comes from the header because the
  // mesh's own may be zeroed later.
  const FaceTextureScan scan(std::min(m.textureSlotCount, m.textureOwner->textureSlotCount), uvCount,
                             h_.lightNormalCount);
  const auto checkFaceTextures = [&](FaceTextureRecord* records, uint64_t n, uint64_t first) {
    const FaceTextureScan::Result result = scan.Scan(records, n);
    if (!result.uvsInRange) {
      // A bad UV index is mended to 0 instead of refusing the file. The other indices have no such
      // fallback.
      for (uint64_t i = 0; i < n; ++i) {
        for (CornerTexture& corner : records[i].corners) corner.uvIndex = corner.uvIndex < uvCount ? corner.uvIndex : 0;
      }
    }
    if (result.inRange) return true;
    const auto bad = [&](const FaceTextureRecord& r) { return !scan.InRange(r); };
    const FaceTextureRecord* culprit = std::find_if(records, records + n, bad);
    return Refuse("face " + std::to_string(first + static_cast<uint64_t>(culprit - records)) +
                  (scan.SlotInRange(*culprit) ? " uses a light normal beyond the light-normal count"
                                              : " uses a texture slot beyond the slot count"));
  };
  if (!CopyArray(m.faceTextures, m.faceCount, "face texture", checkFaceTextures)) return false;
  const auto mendUvs = [](MeshUv* uvs, uint64_t n, uint64_t) {
    for (uint64_t i = 0; i < n; ++i) {
      // NaN coordinates become 0; infinities are left as they are.
      uvs[i].u = std::isnan(uvs[i].u) ? 0.0f : uvs[i].u;
      uvs[i].v = std::isnan(uvs[i].v) ? 0.0f : uvs[i].v;
    }
    return true;
  };
  if (!CopyArray(m.uvs, h_.uvCount, "UV", mendUvs)) return false;
  // Mended corners point at UV 0, so that entry has to exist even when the file brought no UVs.
  if (m.faceCount > 0 && m.uvs.empty()) m.uvs.push_back({0.0f, 0.0f});
  if (h_.faceNormalFlag && !CopyArray(m.allFaceNormals, uint64_t{m.frameCount} * m.faceCount, "face normal"))
    return false;
  return true;
}

bool MeshImageParser::ReadLightNormals() {
  MeshData& m = mesh_;
  const uint64_t n = h_.lightNormalCount;
  if (n == 0) return true;
  // Without this flag the block has another layout: one 12-byte entry per light normal for each
  // frame and once more, plus one per face. With 2 frames, 10 light normals and 4 faces that is (3
  // * 10 + 4) * 12 = 408 bytes. The sum cannot wrap 64 bits, as each count is 32 bits wide.
  if (!(m.flags & kMeshLightNormalsCurrent)) {
    // Old form: skipped and rebuilt once the mesh is read.
    if (!TakeArray((uint64_t{m.frameCount} + 1) * n + m.faceCount, 12, "light normal")) return false;
    // The count and the corner references are dropped together, so nothing refers to light normals
    // that were not loaded.
    m.lightNormalCount = 0;
    for (FaceTextureRecord& record : m.faceTextures) {
      for (CornerTexture& corner : record.corners) corner.lightNormalIndex = kMeshNone;
    }
    rebuildLightNormals_ = true;
    return true;
  }
  const uint64_t corners = uint64_t{m.faceCount} * 3;
  if (!CopyArray(m.lightNormals, n, "light normal") || !CopyArray(m.cornerList, corners, "light-normal corner"))
    return false;
  for (const LightNormalRecord& record : m.lightNormals) {
    // first and end delimit a half-open range of the corner list, so end may equal the number of
    // corners and an empty range is accepted.
    if (record.vertexIndex >= m.vertexCount || record.first > record.end || record.end > corners)
      return Refuse("light normal record outside the vertices or the corner list");
  }
  const bool packed = m.flags & kMeshPackedCorners;
  for (uint32_t& entry : m.cornerList) {
    if (!packed) {
      if (entry >= corners) return Refuse("light-normal corner entry beyond the faces");
      // Unpacked entries count corners as 3 * face + corner, packed ones as 4 * face + corner: 7
      // is face 2, corner 1 and becomes 9. A remainder of 3 names no corner and is refused in the
      // packed form.
      entry = (entry / 3) * 4 + entry % 3;
    } else if (entry / 4 >= m.faceCount || entry % 4 == 3) {
      return Refuse("light-normal corner entry beyond the faces");
    }
  }
  // In memory the list is now packed whatever the file held; without the flag a later reader would
  // convert it twice.
  m.flags |= kMeshPackedCorners;
  return CopyArray(m.allLightNormalCodes, uint64_t{m.frameCount} * n, "light-normal code");
}

// Checks that a node's bytes are long enough for the layout its type implies, before other code
// reads them by that layout. Types not listed are accepted as they are.
bool MeshImageParser::CheckNodeData(const MeshNode& node, uint32_t index) {
  const uint8_t* data = node.Data();
  const size_t size = node.data.size();
  // Text must start after the fixed values at offset and reach its terminator inside the data, or
  // string functions would read past the end.
  auto textFrom = [&](size_t offset) { return size > offset && std::memchr(data + offset, 0, size - offset); };
  bool ok = true;
  switch (node.type) {
    case kNodeAnimSequences: {
      ByteReader r(data, size);
      const uint64_t count = r.U32();
      // Ok comes first: it proves that the 4 count bytes exist, without which size - 4 would wrap.
      ok = r.Ok() && count <= (size - 4) / kAnimSequenceRecordSize;
      break;
    }
    case kNodeTextureSwapSet: {
      ByteReader r(data, size);
      // The first 64 bytes hold text that must end within them; the size test comes first so that
      // memchr stays inside the data.
      ok = size >= kTextureSwapSetHeadSize && std::memchr(data, 0, 64);
      if (!ok) break;
      r.Skip(64);
      const uint64_t variants = r.U32();
      const uint32_t slot = r.U32();
      r.U32();
      // Variants name textures of the owner, while the slot is one of this mesh's own.
      const uint32_t textures = mesh_.textureOwner->textureCount;
      ok = variants <= (size - kTextureSwapSetHeadSize) / 4 && slot < mesh_.textureSlotCount;
      for (uint64_t i = 0; ok && i < variants; ++i) ok = r.U32() < textures;
      break;
    }
    case kNodeBakeBox: ok = size >= 24; break;
    case kNodeProperties: ok = textFrom(0); break;
    case kNodeBoxVolume: ok = textFrom(24); break;
    case kNodeSphereVolume: ok = textFrom(4); break;
    case kNodeCylinderVolume: ok = textFrom(8); break;
    case kNodeValues12: ok = textFrom(12); break;
    case kNodeValues8: ok = textFrom(8); break;
    default: break;
  }
  return ok || Refuse("node " + std::to_string(index) + " of type " + std::to_string(node.type) +
                      " holds data too short or inconsistent for its type");
}

bool MeshImageParser::ReadNodes() {
  MeshData& m = mesh_;
  if (h_.vertexGroupFlag) {
    // The block carries no length, so it is measured on a second reader from the current position
    // and then taken as a whole. The measurement needs m.faceCount, which is already set.
    const size_t size = MeasureVertexGroupBlock(ByteReader(reader_.Data() + reader_.Position(), reader_.Remaining()), m);
    if (size == 0) return Refuse("vertex-group block is damaged");
    if (!TakeBlock(m.vertexGroupBlock, size, "vertex-group")) return false;
  }
  if (h_.smoothingFlag && !CopyArray(m.smoothingGroups, m.faceCount, "smoothing-group")) return false;

  // Each node takes at least its head, so this bounds the resize below by what the file can really
  // hold.
  if (h_.nodeCount > reader_.Remaining() / kNodeHeadSize) return Refuse("node block runs past the end of the file");
  m.nodes.resize(h_.nodeCount);
  for (uint32_t i = 0; i < h_.nodeCount; ++i) {
    MeshNode& node = m.nodes[i];
    for (float& value : node.rotation) value = reader_.F32();
    node.position.x = reader_.F32();
    node.position.y = reader_.F32();
    node.position.z = reader_.F32();
    node.type = reader_.U32();
    const uint32_t size = reader_.U32();
    const uint8_t* data = TakeArray(size, 1, "node");
    if (!data) return false;
    // SetData comes before the check, which looks at the node's stored bytes and not at the image.
    node.SetData(data, size);
    if (!CheckNodeData(node, i)) return false;
  }
  return true;
}

bool MeshImageParser::ReadNodeAnimation() {
  MeshData& m = mesh_;
  const uint32_t k = m.NodeCount();
  std::vector<uint32_t> animated;
  if (!CopyArray(animated, k, "node animation")) return false;
  m.nodeFrames.resize(k);
  for (uint32_t i = 0; i < k; ++i) {
    // One word per node says whether frames follow. Nodes with 0 keep an empty list, which means
    // not animated; the others have exactly frameCount entries.
    if (!animated[i]) continue;
    const uint8_t* bytes = TakeArray(m.frameCount, kNodeFrameSize, "node animation");
    if (!bytes) return false;
    ByteReader frames(bytes, size_t{m.frameCount} * kNodeFrameSize);
    m.nodeFrames[i].resize(m.frameCount);
    for (NodeFrame& frame : m.nodeFrames[i]) {
      for (float& value : frame.rotation) value = frames.F32();
      frame.position.x = frames.F32();
      frame.position.y = frames.F32();
      frame.position.z = frames.F32();
    }
  }
  if (!CopyArray(m.linkedMeshNodes, h_.linkedMeshCount, "linked-mesh")) return false;
  for (uint32_t node : m.linkedMeshNodes) {
    if (node >= k) return Refuse("a linked mesh is attached to a node beyond the node count");
  }
  // The entries are null until LoadLinkedMeshes fills them, one for each node in linkedMeshNodes
  // and in the same order.
  m.linkedMeshes.resize(m.linkedMeshNodes.size());
  return true;
}

bool MeshImageParser::ReadTextures() {
  MeshData& m = mesh_;
  m.currentFrame = 0;
  const bool textureFile = m.flags & kMeshTextureFile;
  const bool isOwner = m.textureOwner == &m;
  // Only the owner allocates texture and slot arrays, so only its counts need the limit.
  if (isOwner && (m.textureCount > kMaxMeshTextures || m.textureSlotCount > kMaxMeshTextures))
    return Refuse("texture or slot count too large");
  if (!isOwner) {
    // A linked mesh still has the texture block in its file. It is stepped over, since the blocks
    // behind it must be found; its name list has the length of the owner's texture count, not of
    // its own.
    const uint64_t skip = textureFile ? kTextureFileNameSize : uint64_t{m.textureOwner->textureCount} * kTextureNameSize;
    return TakeArray(skip, 1, "texture") != nullptr;
  }
  if (textureFile) {
    const uint8_t* field = TakeArray(kTextureFileNameSize, 1, "texture");
    if (!field) return false;
    m.textureFileName = ByteReader(field, kTextureFileNameSize).FixedString(kTextureFileNameSize, false);
  } else {
    // Textures come either from one file, with the texture's index as the entry, or from one name
    // per texture. Names stay empty in the first case, which PrepareTextures relies on.
    const uint8_t* names = TakeArray(m.textureCount, kTextureNameSize, "texture");
    if (!names) return false;
    ByteReader r(names, size_t{m.textureCount} * kTextureNameSize);
    m.textureNames.resize(m.textureCount);
    for (std::string& textureName : m.textureNames) textureName = r.FixedString(kTextureNameSize, false);
  }
  // Both arrays get their full size now and stay null, so code may index them before the textures
  // are loaded or when loading fails.
  m.textures.assign(m.textureCount, nullptr);
  m.slotTextures.assign(m.textureSlotCount, nullptr);
  return true;
}

bool MeshImageParser::ReadOptionalBlocks() {
  MeshData& m = mesh_;
  if ((m.flags & kMeshHasVertexNormals) &&
      !CopyArray(m.allVertexNormalCodes, uint64_t{m.frameCount} * m.vertexCount, "vertex-normal"))
    return false;
  if ((m.flags & kMeshHasCoverage) && !CopyArray(m.coverage, m.textureSlotCount, "coverage")) return false;

  // Patch, skeleton and section blocks are kept as raw bytes here; key tracks are read into
  // objects straight away.
  return ReadMeasured(kMeshHasPatches, m.patchBlock, MeasurePatchBlock, "patch") && ReadKeyTracks() &&
         ReadMeasured(kMeshHasSkeleton, m.skeletonBlock, MeasureSkeletonBlock, "skeleton") &&
         ReadMeasured(kMeshHasSections, m.sectionBlock, MeasureSectionBlock, "section");
}

bool MeshImageParser::ReadMeasured(uint32_t flag, std::vector<uint8_t>& out,
                                   size_t (*measure)(ByteReader, const MeshData&), const char* block) {
  // A missing block is no error: the flag decides whether it is in the file at all. Once it is
  // announced, a measured length of 0 means damage.
  if (!(mesh_.flags & flag)) return true;
  const size_t size = measure(ByteReader(reader_.Data() + reader_.Position(), reader_.Remaining()), mesh_);
  if (size == 0) return Refuse(std::string(block) + " block is damaged");
  return TakeBlock(out, size, block);
}

bool MeshImageParser::ReadKeyTracks() {
  MeshData& m = mesh_;
  if (!(m.flags & kMeshHasKeyTracks)) return true;
  m.keyTracks = std::make_unique<KeyTrackList>();
  if (!m.keyTracks->Read(reader_)) return Refuse("key-track block is damaged");
  // The mode is 0 when a track has fade keys; otherwise it gets 3, the value Reset also sets.
  m.fadeMode = m.keyTracks->HasFadeKeys() ? 0 : 3;
  return true;
}

// Without the block every node is unattached, so nodeBones has one entry per node either way.
bool MeshImageParser::ReadNodeBones() {
  MeshData& m = mesh_;
  if (!(m.flags & kMeshHasNodeBones)) {
    m.nodeBones.assign(m.NodeCount(), kMeshNone);
    return true;
  }
  if (!CopyArray(m.nodeBones, m.NodeCount(), "node-bone")) return false;
  // The count is taken from the raw skeleton block, so that block must have been read before;
  // without a skeleton only kMeshNone passes.
  const uint32_t bones = m.SkeletonBoneCount();
  for (uint32_t bone : m.nodeBones) {
    if (bone != kMeshNone && bone >= bones) return Refuse("a node is carried by a bone beyond the skeleton");
  }
  return true;
}

// The texture services used unless a caller installs its own.
CTexture* LoadTextureFile(const std::string& path, int32_t entry, bool loadFlag) {
  auto texture = std::make_unique<CTexture>();
  FileRef ref;
  ref.Set(path.c_str(), entry);
  // The caller takes ownership of the texture; one that fails to load is destroyed here.
  return texture->Load(&ref, loadFlag) ? texture.release() : nullptr;
}

bool HoldsUncompressed32BitPixels(const CTexture& texture) {
  const CTextureBitmap* bitmap = texture.GetBitmap();
  return bitmap && bitmap->pixels && bitmap->bytesPerPixel == 4 && !(bitmap->flags & kBitmapDxt3);
}

// The blocks come from our own coder, for the rasterizer's device to take;
// before a device exists (a tool, a test) the pixels stay as they are.
void ConvertForDevice(CTexture& texture) {
  CTextureBitmap* bitmap = texture.GetBitmap();
  if (GetD3DDevice() == nullptr || bitmap == nullptr) {
    DebugPrintf("ConvertToDXT3: Error - NULL Device!\n");
    return;
  }
  bitmap->ConvertToDXT3();
}

void PrintMappedOpenFailure(const char* path) {
  std::string directory;
  GetWorkingDirectory(directory);
  DebugPrintf("Error Loading File: \"%s\" - Check path and file name!\n\t\t\t\tCurrent Working Directory: %s\n", path,
              directory.c_str());
}

// Files the shared read buffer cannot hold.
bool IsLargeFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // If the size cannot be found the file counts as small and goes the ordinary way.
  return !error && size >= kResourceReadBufferLimit;
}

// The folder with its separator; empty for a bare file name, so that the
// texture names still resolve beside the mesh.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// One set of hooks serves the whole program and is returned by reference, so installing a hook
// affects every later load. Empty hooks are skipped or replaced by the functions above.
MeshLoadHooks& GetMeshLoadHooks() {
  static MeshLoadHooks hooks;
  return hooks;
}

// Reset points textureOwner at this very object, so a MeshData has to keep its address.
MeshData::MeshData() { Reset(); }

MeshData::~MeshData() { Release(); }

// Sets the scalar fields and ownership links only. The arrays are left to ClearContents, which has
// to run first when the mesh holds anything.
void MeshData::Reset() {
  version = kMeshVersion;
  faceCount = vertexCount = 0;
  centre = TVector();
  box = TBox();
  radius = centreRadius = 0.0f;
  flags = 0;
  name.clear();
  lightNormalCount = 0;
  owner = nullptr;
  textureOwner = this;
  frameCount = 1;
  currentFrame = 0;
  textureCount = textureSlotCount = 0;
  texturesPrepared = false;
  lodBias = 0;
  inverseRadius = 0.0f;
  fadeMode = 3;
  uvMax = uvScale = 1.0f;
  uvStep = uvRange = positionStep = positionRange = 0.0f;
}

// Answers null instead of a pointer when the mesh has no vertices or the array stops short of the
// current frame, so callers test the result. Frame 2 of a mesh with 100 vertices starts at 200.
// The other Current functions work the same way.
const TVector* MeshData::CurrentPositions() const {
  const size_t at = size_t{currentFrame} * vertexCount;
  return vertexCount && at + vertexCount <= allPositions.size() ? &allPositions[at] : nullptr;
}

const TVector* MeshData::CurrentFaceNormals() const {
  const size_t at = size_t{currentFrame} * faceCount;
  return faceCount && at + faceCount <= allFaceNormals.size() ? &allFaceNormals[at] : nullptr;
}

const uint16_t* MeshData::CurrentLightNormalCodes() const {
  const size_t at = size_t{currentFrame} * lightNormalCount;
  return lightNormalCount && at + lightNormalCount <= allLightNormalCodes.size() ? &allLightNormalCodes[at] : nullptr;
}

const uint16_t* MeshData::CurrentVertexNormalCodes() const {
  const size_t at = size_t{currentFrame} * vertexCount;
  return vertexCount && at + vertexCount <= allVertexNormalCodes.size() ? &allVertexNormalCodes[at] : nullptr;
}

uint32_t MeshData::SkeletonBoneCount() const { return SkeletonBlockBoneCount(skeletonBlock); }

// Searches depth first, this mesh before its linked ones, so with duplicate names the first in
// that order is found.
MeshData* MeshData::FindMeshByName(const std::string& text) {
  if (name == text) return this;
  for (const std::unique_ptr<MeshData>& linked : linkedMeshes) {
    if (!linked) continue;
    if (MeshData* found = linked->FindMeshByName(text)) return found;
  }
  return nullptr;
}

void MeshData::SetVxlGrid(std::unique_ptr<VxlGrid> grid) { voxelGrid = std::move(grid); }

void MeshData::SetPatchSet(std::unique_ptr<PatchSet> set) {
  patchSet = std::move(set);
  flags |= kMeshHasPatches;
}

// Counts in base 26 with a as zero: 0 gives a, 25 gives z and 26 gives ba. The letters go before
// the extension, so rock.mesh with index 1 becomes rock-b.mesh.
std::string MeshData::LinkedMeshFileName(const std::string& path, uint32_t index) {
  std::string letters;
  do {
    letters.insert(letters.begin(), static_cast<char>('a' + index % 26));
    index /= 26;
  } while (index > 0);
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  // A dot inside a folder name is no extension; the letters are then added at the end.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-" + letters;
  return path.substr(0, dot) + "-" + letters + path.substr(dot);
}

bool MeshData::IsLinkedMeshFileName(const std::string& path) {
  if (path.size() < 7) return false;
  // Recognises a dash, one lower-case letter and exactly five characters after it: rock-b.mesh has
  // its dash at 11 - 7 = 4.
  const size_t at = path.size() - 7;
  return path[at] == '-' && path[at + 1] >= 'a' && path[at + 1] <= 'z';
}

// Loads a mesh and, recursively, its linked meshes. A null path, or a linked mesh's file name
// without an owner, is refused before anything is cleared; a later failure leaves the mesh empty.
bool MeshData::Load(const char* path, MeshData* ownerMesh, uint32_t bias, bool mapped, bool prepareTextures,
                    bool textureLoadFlag) {
  if (!path) return false;
  if (!ownerMesh && IsLinkedMeshFileName(path)) return false;
  // Must run while textureOwner still has its old value, because that decides whether the old
  // textures are deleted.
  ClearContents();
  lodBias = bias;
  fileName = path;
  owner = ownerMesh;
  // Set before reading, since the parser checks slots and textures against the owner. At any depth
  // this is the root, whose own counts are complete by then.
  textureOwner = ownerMesh ? ownerMesh->textureOwner : this;
  if (!ReadImage(path, mapped)) return false;
  if (!ownerMesh && prepareTextures) PrepareTextures(!textureLoadFlag);
  LoadLinkedMeshes(mapped, prepareTextures, textureLoadFlag);

  const MeshLoadHooks& hooks = GetMeshLoadHooks();
  // Only the root asks for sections, and it does so after the linked meshes are in place, in case
  // the hook looks at them.
  if (!(flags & kMeshHasSections) && !ownerMesh) {
    DebugPrintf("Optimizing Mesh: %s for Vertex Buffers\n", name.c_str());
    if (hooks.buildSections) {
      const float far = 3.4028235e38f;
      hooks.buildSections(*this, faceCount, true, true, TVector(far, far, far), 12);
    }
    flags |= kMeshUpdated;
  }
  if (!ownerMesh && hooks.updateTextureFlags) hooks.updateTextureFlags(*this);
  if (hooks.computeUvRange) hooks.computeUvRange(*this);
  if (hooks.readProperties) hooks.readProperties(*this);
  // A radius of 0 keeps an inverse of 0 instead of infinity.
  inverseRadius = radius != 0.0f ? 1.0f / radius : 0.0f;

  voxelGrid.reset();
  LoadVxl();
  soundTriggers.clear();
  LoadSoundTriggers();
  return true;
}

bool MeshData::ReadImage(const char* path, bool mapped) {
  // A large image is parsed straight from a mapping of its file: reading it
  // into a buffer first would copy every byte once more before the records do.
  const std::string resolved = platform::ResolvePath(path);
  if (mapped || IsLargeFile(resolved)) {
    // Once the file is mapped, the parse result is final; only a failure to map goes on to the
    // buffered ways below.
    if (const platform::MappedFile image = platform::MappedFile::Open(resolved))
      return Parse(image.Data(), image.Size(), true);
  }
  if (!mapped) {
    // Small files land in the shared read buffer, which is free again once
    // the image goes out of scope, before any nested load starts.
    const ResourceFileData image = ResourceFileData::Read(path);
    return image && Parse(reinterpret_cast<const uint8_t*>(image.Data()), image.Size(), false);
  }
  // A mapped image that cannot be mapped is the whole file in a block of its own.
  std::error_code error;
  // Tested first so that a missing file or a folder gets the message with the working directory.
  if (!std::filesystem::is_regular_file(resolved, error)) {
    PrintMappedOpenFailure(path);
    return false;
  }
  uint32_t size = 0;
  const FileBuffer image = LoadFile(resolved.c_str(), &size);
  return image && Parse(reinterpret_cast<const uint8_t*>(image.get()), size, true);
}

// Fills the mesh from an image that is needed only during the call. On refusal the half-read
// arrays are dropped, so callers see either a complete mesh or an empty one.
bool MeshData::Parse(const uint8_t* image, size_t size, bool mapped) {
  static_cast<void>(mapped);  // the arrays are always copies: the image never outlives the parse
  ClearContents();
  MeshImageParser parser(*this, image, size);
  if (!parser.Run()) {
    DebugPrintf("MeshData: '%s' refused: %s\n", fileName.c_str(), parser.Error().c_str());
    ClearContents();
    return false;
  }
  if (!vertexGroupBlock.empty()) {
    vertexGroups = std::make_unique<VertexGroupTable>();
    ByteReader groups(vertexGroupBlock.data(), vertexGroupBlock.size());
    vertexGroups->Read(groups);
  }
  const MeshLoadHooks& hooks = GetMeshLoadHooks();
  // With a hook installed, the section table has to agree with the geometry just read, or the
  // whole mesh is refused. Without one the raw block is simply kept.
  if (!sectionBlock.empty() && hooks.readSectionTable && !hooks.readSectionTable(*this)) {
    DebugPrintf("MeshData: '%s' refused: section table does not match the mesh\n", fileName.c_str());
    ClearContents();
    return false;
  }
  // Comes last because the hooks work on the finished arrays of the mesh.
  RecomputeMissing(parser.RebuildLightNormals());
  return true;
}

// Calls a hook for each piece of derived data the file did not bring, and marks the mesh as
// changed.
void MeshData::RecomputeMissing(bool rebuildLightNormals) {
  const MeshLoadHooks& hooks = GetMeshLoadHooks();
  if (!(flags & kMeshHasCoverage) && faceCount > 0) {
    if (hooks.checkTextureCoverage) hooks.checkTextureCoverage(*this);
    DebugPrintf("Updating Mesh: Computing Texture Coverage...\n");
    flags |= kMeshUpdated;
  }
  if (!(flags & kMeshHasVertexNormals) && vertexCount > 0) {
    if (hooks.computeVertexNormals) hooks.computeVertexNormals(*this);
    DebugPrintf("Updating Mesh: Computing Vertex Normals...\n");
    flags |= kMeshUpdated;
  }
  if (rebuildLightNormals) {
    if (hooks.buildLightNormals) hooks.buildLightNormals(*this, frameCount == 1 ? 1.0471976f : 3.1415927f);
    DebugPrintf("Updating Mesh: Computing Light Normals...\n");
    flags |= kMeshUpdated;
  }
}

void MeshData::LoadLinkedMeshes(bool mapped, bool prepareTextures, bool textureLoadFlag) {
  for (uint32_t i = 0; i < linkedMeshes.size(); ++i) {
    linkedMeshes[i] = std::make_unique<MeshData>();
    // The result is ignored on purpose of the indexing: a linked mesh that fails stays as an empty
    // object, so the entries still match linkedMeshNodes and the parent's load succeeds.
    linkedMeshes[i]->Load(LinkedMeshFileName(fileName, i).c_str(), this, lodBias, mapped, prepareTextures,
                          textureLoadFlag);
  }
}

std::string MeshData::ResolveTexturePath(const std::string& folder, const std::string& file) const {
  // File names come from the mesh file itself, so one that leads outside the data folder is
  // reported and answered with an empty path, which PrepareTextures skips.
  if (!platform::IsConfinedPath(file)) {
    DebugPrintf("MeshData: '%s' names texture '%s' outside the data folder\n", fileName.c_str(), file.c_str());
    return std::string();
  }
  std::string path = folder + file;
  // Cuts the path to 259 characters, one less than the limit of 260.
  if (path.size() > kMaxTexturePath - 1) path.resize(kMaxTexturePath - 1);
  return platform::ResolvePath(path);
}

void MeshData::PrepareTextures(bool loadFlag) {
  // A linked mesh has no textures of its own and passes the request to the root.
  if (textureOwner != this) return textureOwner->PrepareTextures(loadFlag);
  if (texturesPrepared || textureCount == 0) return;
  // Set before the loop, so a second call does nothing and textures that failed are not tried
  // again until the contents are cleared.
  texturesPrepared = true;
  const MeshLoadHooks& hooks = GetMeshLoadHooks();
  const std::string folder = FolderOf(fileName);
  for (uint32_t i = 0; i < textureCount; ++i) {
    std::string path;
    int32_t entry = -1;
    // A name of its own wins over the shared texture file. Entry -1 goes with a named file, while
    // the shared file is asked for entry i.
    if (!textureNames.empty() && !textureNames[i].empty()) {
      DebugPrintf("Updating Mesh: Putting Textures into Mobfiles...\n");
      flags |= kMeshUpdated;
      path = ResolveTexturePath(folder, textureNames[i]);
    } else if (flags & kMeshTextureFile) {
      path = ResolveTexturePath(folder, textureFileName);
      entry = static_cast<int32_t>(i);
    }
    if (path.empty()) continue;
    CTexture* texture = hooks.loadTexture ? hooks.loadTexture(path, entry, loadFlag) : LoadTextureFile(path, entry, loadFlag);
    // A texture that cannot be loaded leaves its place null, and the loop goes on with the next.
    if (!texture) continue;
    if (hooks.needsDxt3 ? hooks.needsDxt3(*texture) : HoldsUncompressed32BitPixels(*texture)) {
      const std::string textureName = hooks.textureName ? hooks.textureName(*texture) : std::string(texture->name);
      DebugPrintf("Compressing Texture %s to DXT3!\n", textureName.c_str());
      hooks.convertToDxt3 ? hooks.convertToDxt3(*texture) : ConvertForDevice(*texture);
      flags |= kMeshUpdated;
    }
    if (hooks.applyTranslucentBlend) hooks.applyTranslucentBlend(*texture);
    textures[i] = texture;
  }
  // Slot s starts out showing texture s, and slots beyond the textures stay null: with 3 textures
  // and 5 slots, 3 and 4 are null. The pointers are borrowed from textures.
  for (uint32_t s = 0; s < textureSlotCount; ++s) slotTextures[s] = s < textureCount ? textures[s] : nullptr;
}

void MeshData::DeleteOwnedTextures() {
  // Linked meshes and meshes flagged as sharing only forget their pointers. Deletion goes through
  // textures alone, since the slots repeat the same pointers.
  if (textureOwner == this && !(flags & kMeshSharedTextures)) {
    const MeshLoadHooks& hooks = GetMeshLoadHooks();
    for (CTexture* texture : textures) {
      if (!texture) continue;
      hooks.deleteTexture ? hooks.deleteTexture(texture) : delete texture;
    }
  }
  textures.clear();
  slotTextures.clear();
}

// Empties the mesh but keeps its file name, owner, texture owner and LOD bias, which Load sets
// before Parse calls this again.
void MeshData::ClearContents() {
  renderData.reset();
  // Has to come before flags is zeroed at the end, as kMeshSharedTextures decides whether the
  // textures may be deleted.
  DeleteOwnedTextures();
  faces.clear();
  allPositions.clear();
  allFaceNormals.clear();
  allLightNormalCodes.clear();
  allVertexNormalCodes.clear();
  faceTextures.clear();
  uvs.clear();
  cornerList.clear();
  lightNormals.clear();
  smoothingGroups.clear();
  nodes.clear();
  nodeFrames.clear();
  nodeBones.clear();
  // Destroys the linked meshes with all they own; the root's textures are not theirs to delete.
  linkedMeshes.clear();
  linkedMeshNodes.clear();
  textureNames.clear();
  textureFileName.clear();
  coverage.clear();
  vertexGroupBlock.clear();
  vertexGroups.reset();
  halfEdges.clear();
  vertexHalfEdges.clear();
  waveWarp.reset();
  patchBlock.clear();
  patchSet.reset();
  keyTracks.reset();
  skeletonBlock.clear();
  skeleton.reset();
  sectionBlock.clear();
  sectionTable.reset();
  soundTriggers.clear();
  voxelGrid.reset();
  faceCount = vertexCount = lightNormalCount = textureCount = textureSlotCount = 0;
  frameCount = 1;
  currentFrame = 0;
  texturesPrepared = false;
  fadeMode = 3;
  flags = 0;
}

void MeshData::Unload() { ClearContents(); }

void MeshData::Release() {
  // Contents go first, because Reset overwrites the texture owner and the flags that the deletion
  // depends on.
  Unload();
  Reset();
  fileName.clear();
}

void RegisterMeshLoader(CResourceRegistry& registry) {
  // Bits 0-2 of the load mode: mapped, do not prepare textures, texture load flag.
  constexpr uint32_t kLoadMode = 0;
  // Connects meshes to the registry: a loader that returns an object or null, a deleter for it and
  // a query for node types. With load mode 0 the file is not mapped by request, textures are
  // prepared and the texture load flag is off.
  registry.SetLoader(
      kResourceMesh,
      [](const ResourceFile& file) -> void* {
        auto mesh = std::make_unique<MeshData>();
        if (!mesh->Load(file.path, nullptr, static_cast<uint32_t>(file.lodBias), kLoadMode & 1, !(kLoadMode & 2),
                        kLoadMode & 4))
          return nullptr;
        // Ownership passes to the registry as a plain pointer, which the deleter below casts back
        // to MeshData.
        return mesh.release();
      },
      [](void* object) { delete static_cast<MeshData*>(object); });
  registry.SetMeshNodeQuery([](const void* object, uint32_t nodeType) {
    const MeshData& mesh = *static_cast<const MeshData*>(object);
    return std::any_of(mesh.nodes.begin(), mesh.nodes.end(), [nodeType](const MeshNode& n) { return n.type == nodeType; });
  });
}
