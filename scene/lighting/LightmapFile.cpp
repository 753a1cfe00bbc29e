/*
 * Reads, writes and applies the per-face lightmap records of a mesh tree, and loads the page
 * textures they refer to. Loading goes from the file image to records for each mesh, on to the
 * instances, and then to textures shared through the registry under the top mesh. When the
 * lightmap option is off, the textures only serve to colour the instances and are dropped again
 * together with the records. Reader and writer must walk the tree in the same order, because a
 * chunk does not name its mesh. The records have to be applied before the textures load, since the
 * page count is taken from them.
 */
#include "scene/lighting/LightmapFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "framework/Vector.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/VertexGroupTable.h"
#include "platform/Path.h"
#include "render/FileRef.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/LightmapPages.h"

namespace {

// Stands for a face without a page in the records, and for a face without a group in the split
// group table.
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
// A page number beyond this comes from a damaged file: the page names would
// run into thousands of files that no bake writes.
constexpr uint32_t kMaxLightMapPages = 1024;

bool FileExists(const std::string& name) {
  std::error_code error;
  // The error_code overload turns a bad path into false instead of an exception.
  return std::filesystem::is_regular_file(platform::ResolvePath(name), error);
}

// Fails rather than reading past the arrays when the positions are missing or a face or vertex
// index is out of range; `out` is then filled only up to the bad corner.
bool CornersOf(const MeshData& mesh, uint32_t face, TVector out[3]) {
  const TVector* positions = mesh.CurrentPositions();
  if (positions == nullptr || face >= mesh.faces.size()) return false;
  for (int k = 0; k < 3; ++k) {
    const uint16_t vertex = mesh.faces[face].v[k];
    if (vertex >= mesh.vertexCount) return false;
    out[k] = positions[vertex];
  }
  return true;
}

// There is no tolerance: a corner that moved by the smallest step makes the face count as a
// different one.
bool SamePosition(const TVector& a, const TVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Without settings the answer is false, which makes LoadLightMaps keep colours instead of
// textures.
bool LightmapTexturesOption() {
  const CSettings* settings = GetSettings();
  return settings != nullptr && (settings->Display().featureFlags & kFeatureLightmaps) != 0;
}

// Reads one chunk's faces into `records`; false when the file no longer
// matches the mesh.
bool ReadChunk(ByteReader& reader, MeshData* mesh, std::vector<FaceLightmapRecord>& records, uint32_t& largestPage) {
  // The marker here and the page count two lines on are read only to move past them; the number of
  // pages is worked out from the records.
  reader.F32();
  const uint32_t stored = reader.U32();
  reader.U32();
  bool current = true;
  // The loop follows the file's face count, not the mesh's, so the reader ends up at the next
  // chunk even when the mesh has gained or lost faces. A count larger than the data ends at the Ok
  // test below.
  for (uint32_t k = 0; k < stored; ++k) {
    FaceLightmapRecord record;
    for (MeshUv& uv : record.corners) uv.u = reader.F32(), uv.v = reader.F32();
    record.texture = reader.U32();
    TVector corners[3];
    for (TVector& c : corners) c.x = reader.F32(), c.y = reader.F32(), c.z = reader.F32();
    if (!reader.Ok()) return false;
    const bool validPage = record.texture == kNoPage || record.texture < kMaxLightMapPages;
    // Face k of the file is first tried against face k of the mesh. A page number out of range is
    // handled like a face without a match.
    const int32_t face = validPage ? FindMatchingFace(mesh, corners, k) : -1;
    if (face < 0) {
      // One stale face does not stop the chunk: the others still get their records, so a mesh
      // edited in one spot keeps the rest of its lighting.
      current = false;
      continue;
    }
    records[size_t(face)] = record;
    if (record.texture != kNoPage) largestPage = std::max(largestPage, record.texture + 1);
  }
  return current;
}

}  // namespace

const std::vector<FaceLightmapRecord>* LightMapFileData::Find(const MeshData* mesh) const {
  for (const auto& entry : meshes)
    if (entry.first == mesh) return &entry.second;
  return nullptr;
}

std::vector<MeshData*> LightMapMeshOrder(MeshData* top) {
  std::vector<MeshData*> order;
  std::vector<MeshData*> stack;
  if (top != nullptr) stack.push_back(top);
  // With sub-meshes A and B listed under the top mesh, the order is top, B, everything below B,
  // then A. BuildLightMapFile walks its instances the same way.
  while (!stack.empty()) {
    MeshData* mesh = stack.back();
    stack.pop_back();
    order.push_back(mesh);
    for (const auto& sub : mesh->linkedMeshes)
      if (sub != nullptr && sub->faceCount > 0) stack.push_back(sub.get());
  }
  return order;
}

std::string LightMapBaseName(const MeshData& mesh, const char* folder) {
  std::string name = mesh.fileName;
  if (folder != nullptr) {
    const size_t separator = name.find_last_of("\\/");
    // The folder is joined as it stands, so it must end in a separator: "maps/" with
    // "props/rock.mesh" gives "maps/rock.mesh", and cutting the last five characters leaves
    // "maps/rock".
    name = std::string(folder) + (separator == std::string::npos ? name : name.substr(separator + 1));
  }
  return name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
}

std::string LightMapFileName(const std::string& baseName) { return baseName + "_lightmaps.bin"; }

// Gives the face whose corners equal the given ones in the same order, or -1. Among duplicate
// faces the hint wins if it matches, otherwise the lowest index.
int32_t FindMatchingFace(MeshData* mesh, const TVector corners[3], uint32_t hint) {
  if (mesh == nullptr || mesh->faces.empty()) return -1;
  auto matches = [&](uint32_t face) {
    TVector own[3];
    return CornersOf(*mesh, face, own) && SamePosition(own[0], corners[0]) && SamePosition(own[1], corners[1]) &&
           SamePosition(own[2], corners[2]);
  };
  // Clamping keeps the hint a valid index after the mesh has shrunk: hint 120 with 100 faces tries
  // face 99. For an unchanged mesh this single test is enough, which spares a full scan for each
  // face.
  const uint32_t first = std::min<uint32_t>(hint, uint32_t(mesh->faces.size() - 1));
  if (matches(first)) return int32_t(first);
  for (uint32_t face = 0; face < mesh->faces.size(); ++face)
    if (matches(face)) return int32_t(face);
  return -1;
}

bool ParseLightMapFile(const uint8_t* data, size_t size, MeshData* top, LightMapFileData& out) {
  out = LightMapFileData{};
  ByteReader reader(data, size);
  if (reader.F32() != kLightMapFileMarker || !reader.Ok()) {
    DebugPrintf("*****************OLD VERSION OF LIGHTS.BIN***************\n");
    return false;
  }
  // ReadChunk consumes the marker as part of the chunk header, so the first chunk has to be read
  // from its start again.
  reader.Seek(0);
  uint32_t largestPage = 0;
  for (MeshData* mesh : LightMapMeshOrder(top)) {
    // Sized by the current mesh, so a face that finds no match in the file keeps a default record.
    std::vector<FaceLightmapRecord> records(mesh->faces.size());
    if (reader.Remaining() >= kLightMapChunkHeaderSize) {
      if (!ReadChunk(reader, mesh, records, largestPage)) out.outOfDate = true;
    } else {
      // A file that ends early still gives the remaining meshes an entry, filled with default
      // records.
      out.outOfDate = true;
    }
    out.meshes.emplace_back(mesh, std::move(records));
  }
  out.pageCount = std::max<uint32_t>(largestPage, 1);
  return true;
}

bool ReadLightMapFile(MeshData* mesh, const char* folder, LightMapFileData& out) {
  if (mesh == nullptr || mesh->fileName.empty()) return false;
  const std::string base = LightMapBaseName(*mesh, folder);
  if (base.empty()) return false;
  const std::string name = LightMapFileName(base);
  if (!FileExists(name)) return false;
  uint32_t size = 0;
  const FileBuffer image = LoadFile(name.c_str(), &size);
  if (image == nullptr) return false;
  if (!ParseLightMapFile(reinterpret_cast<const uint8_t*>(image.get()), size, mesh, out)) return false;
  // An out-of-date file is accepted with a warning; its matching faces are still used.
  if (out.outOfDate) DebugPrintf("Warning - LightMaps out of date! %s\n", mesh->fileName.c_str());
  return true;
}

// A chunk takes 12 + 64 * faces bytes, so a mesh of two faces needs 140. Any change to the fields
// or their order must be made in ReadChunk too.
void BuildLightMapFile(CMeshInstance* root, uint32_t pageCount, std::vector<uint8_t>& out) {
  ByteWriter writer;
  std::vector<CMeshInstance*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    CMeshInstance* instance = stack.back();
    stack.pop_back();
    MeshData* mesh = instance->GetMesh();
    const uint32_t faces = mesh != nullptr ? uint32_t(mesh->faces.size()) : 0;
    writer.F32(kLightMapFileMarker);
    writer.U32(faces);
    writer.U32(pageCount);
    const std::vector<FaceLightmapRecord>& records = instance->GetFaceLightmaps();
    for (uint32_t f = 0; f < faces; ++f) {
      // Faces beyond the end of the record list get a default record, so the chunk's length always
      // agrees with the face count in its header.
      const FaceLightmapRecord record = f < records.size() ? records[f] : FaceLightmapRecord{};
      for (const MeshUv& uv : record.corners) writer.F32(uv.u), writer.F32(uv.v);
      writer.U32(record.texture);
      TVector corners[3];
      CornersOf(*mesh, f, corners);
      for (const TVector& c : corners) writer.F32(c.x), writer.F32(c.y), writer.F32(c.z);
    }
    // The filter and the push order must stay the same as in LightMapMeshOrder, or the chunks
    // would be matched against the wrong meshes.
    for (const LinkedInstance& child : instance->GetLinkedChildren()) {
      CMeshInstance* next = child.instance.get();
      if (next != nullptr && next->GetMesh() != nullptr && next->GetMesh()->faceCount > 0) stack.push_back(next);
    }
  }
  out = writer.Take();
}

bool WriteLightMapFile(const std::string& fileName, const std::vector<uint8_t>& image) {
  FILE* file = std::fopen(platform::ResolvePath(fileName).c_str(), "wb");
  if (file == nullptr) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", fileName.c_str());
    return false;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  // Buffered data may only reach the disk on closing, so a full disk can show up here first; both
  // results have to be good.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) DebugPrintf("LightMapFile: Error Writing File: '%s'\n", fileName.c_str());
  return written && closed;
}

// Instances that share a mesh get the same records, and an instance whose mesh is not in `data`
// keeps what it had.
void ApplyFaceLightmaps(CMeshInstance* root, const LightMapFileData& data) {
  ForEachInstanceInTree(root, [&](CMeshInstance& instance) {
    if (const std::vector<FaceLightmapRecord>* records = data.Find(instance.GetMesh())) {
      instance.SetFaceLightmaps(*records);
    }
  });
}

void FreeFaceLightmaps(CMeshInstance* root) {
  ForEachInstanceInTree(root, [](CMeshInstance& instance) { instance.SetFaceLightmaps({}); });
}

namespace {

uint32_t PageOf(const std::vector<FaceLightmapRecord>& records, uint32_t face) {
  return face < records.size() ? records[face].texture : kNoPage;
}

}  // namespace

bool BuildLightmapSections(MeshData* mesh, const std::vector<FaceLightmapRecord>& records) {
  if (mesh == nullptr) return false;
  const uint32_t faces = uint32_t(mesh->faces.size());
  // Every face has its own three corners; 16-bit indices reach 65536 of them.
  if (size_t(faces) * 3 > 0x10000) {
    // The largest mesh that passes has 21845 faces with 65535 corners. A refused mesh keeps its
    // old sections and flags.
    DebugPrintf("LightMapFile: %s has too many faces for lightmap sections\n", mesh->fileName.c_str());
    return false;
  }
  auto table = std::make_unique<MeshSectionTable>();
  for (uint32_t f = 0; f < faces; ++f) {
    // A section is a run of neighbouring faces on one page; faces are not reordered, so a page can
    // come up in several sections. Pages 0, 0, 1, 0 give firstFace 0, 2, 3, 4 and firstVertex 0,
    // 6, 9, 12, closing entries included.
    if (f == 0 || PageOf(records, f) != PageOf(records, table->firstFace.back())) {
      table->firstFace.push_back(f);
      table->firstVertex.push_back(3 * f);
    }
    for (uint32_t c = 0; c < 3; ++c) {
      table->vertexCorners.push_back(3 * f + c);
      table->indices.push_back(uint16_t(3 * f + c));
    }
  }
  // The closing entries let the last section find its end like the others, at the start of the
  // next. A mesh without faces gets only these.
  table->firstFace.push_back(faces);
  table->firstVertex.push_back(3 * faces);
  mesh->SetSectionTable(std::move(table));
  mesh->flags |= kMeshLightmappedSections;
  return true;
}

void SplitVertexGroupsByLightmap(MeshData* mesh, const std::vector<FaceLightmapRecord>& records) {
  if (mesh == nullptr || mesh->vertexGroups == nullptr) return;
  // `old` refers to the table that the last assignment destroys, so the new one must be complete
  // before that.
  const VertexGroupTable& old = *mesh->vertexGroups;
  auto split = std::make_unique<VertexGroupTable>();
  split->faceCount = old.faceCount;
  split->groupOfFace.assign(old.groupOfFace.size(), kNoPage);
  for (const std::vector<uint32_t>& members : old.members) {
    for (size_t i = 0; i < members.size(); ++i) {
      // Only neighbours in the member list are compared: pages 0, 0, 1, 0 become three groups, not
      // two. Groups are renumbered on the way, and an empty old group disappears.
      if (i == 0 || PageOf(records, members[i]) != PageOf(records, members[i - 1])) split->members.emplace_back();
      split->members.back().push_back(members[i]);
      if (members[i] < split->groupOfFace.size()) split->groupOfFace[members[i]] = uint32_t(split->members.size() - 1);
    }
  }
  split->groupCount = uint32_t(split->members.size());
  mesh->vertexGroups = std::move(split);
}

void RegroupByLightmap(CMeshInstance* root) {
  // Both steps work from the records the instance holds, so those have to be applied first.
  ForEachInstanceInTree(root, [](CMeshInstance& instance) {
    BuildLightmapSections(instance.GetMesh(), instance.GetFaceLightmaps());
    SplitVertexGroupsByLightmap(instance.GetMesh(), instance.GetFaceLightmaps());
  });
}

uint32_t CountLightMapPages(CMeshInstance* root) {
  uint32_t count = 0;
  bool any = false;
  ForEachInstanceInTree(root, [&](CMeshInstance& instance) {
    for (const FaceLightmapRecord& record : instance.GetFaceLightmaps()) {
      any = true;
      // Leaving out page numbers beyond the limit bounds how many files LoadLightMapTextures looks
      // for.
      if (record.texture != kNoPage && record.texture < kMaxLightMapPages) count = std::max(count, record.texture + 1);
    }
  });
  return any ? std::max<uint32_t>(count, 1) : 0;
}

void ShiftLightMapLevel(CTexture& texture, uint32_t currentLevel) {
  CTextureBitmap* bitmap = texture.GetBitmap();
  const int32_t stored = int32_t((texture.material & kMaterialLightmapLevelMask) >> 12);
  // A positive difference means the current level is higher than the stored one, and the channels
  // are shifted down; a negative one shifts them up.
  const int32_t d = int32_t(currentLevel & 3) - stored;
  if (d == 0 || bitmap == nullptr || bitmap->pixels == nullptr || bitmap->bytesPerPixel != 4) return;
  const size_t count = size_t(bitmap->width) * bitmap->height;
  auto* pixels = reinterpret_cast<uint32_t*>(bitmap->pixels);
  const int32_t s = d > 0 ? d : -d;
  // The largest value that can be shifted up by s without leaving its 8 bits. From level 2 to 0 it
  // is 63: a channel of 50 becomes 200, while 100 is held at 63 and becomes 252 rather than
  // spilling into the next channel.
  const uint32_t channelMax = 0xFFu >> s;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (p >> shift) & 0xFF;
      colour |= (d > 0 ? c >> s : std::min(c, channelMax) << s) << shift;
    }
    pixels[i] = (p & 0xFF000000u) | colour;
  }
  // Storing the new level makes a second call with the same level do nothing; otherwise the pixels
  // would be shifted twice.
  texture.material = (texture.material & ~kMaterialLightmapLevelMask) | ((currentLevel & 3) << 12);
  bitmap->flags |= kBitmapDirty;
}

bool LoadLightMapTextures(CDynamicLightMapManager& registry, CMeshInstance* instance, bool share, const char* folder) {
  if (instance == nullptr || instance->GetMesh() == nullptr) return false;
  MeshData* mesh = instance->GetMesh();
  // Cleared first, so a failure further down does not leave the instance with its previous
  // textures.
  instance->SetLightmaps({}, {});
  if (SharedLightMapSet* set = share ? registry.FindSharedSet(mesh) : nullptr) {
    instance->SetLightmaps(set->textures, {});
    ++set->references;
    MarkTreeLightmapped(instance);
    return true;
  }
  const uint32_t count = CountLightMapPages(instance);
  const std::string base = LightMapBaseName(*mesh, folder);
  if (count == 0 || mesh->fileName.empty() || base.empty()) return false;
  // All page files must exist before the first texture is made, so a missing one leaves nothing to
  // undo.
  for (uint32_t page = 0; page < count; ++page)
    if (!FileExists(LightMapPageFileName(base.c_str(), page))) return false;

  const bool keepTextures = LightmapTexturesOption();
  std::vector<CTexture*> textures;
  for (uint32_t page = 0; page < count; ++page) {
    auto* texture = new CTexture();
    FileRef ref;
    ref.Set(LightMapPageFileName(base.c_str(), page).c_str(), -1);
    if (!texture->Load(&ref, true)) {
      delete texture;
      break;
    }
    if (keepTextures) CDynamicLightMapManager::UploadLightMapTexture(texture);
    ShiftLightMapLevel(*texture, GetLightingModulation().lightmapShift);
    textures.push_back(texture);
  }
  // The instance gets its list before the registry call moves `textures` away.
  instance->SetLightmaps(textures, {});
  registry.AddSharedSet(mesh, std::move(textures));
  MarkTreeLightmapped(instance);
  return true;
}

bool LoadLightMaps(CDynamicLightMapManager& registry, CMeshInstance* instance, const char* folder) {
  if (instance == nullptr || instance->GetMesh() == nullptr) return false;
  const bool keepTextures = LightmapTexturesOption();
  // Records already on the instance are reused; the file is read and the faces regrouped only when
  // there are none.
  if (!instance->HasFaceLightmaps()) {
    LightMapFileData data;
    if (!ReadLightMapFile(instance->GetMesh(), folder, data)) return false;
    ApplyFaceLightmaps(instance, data);
    if (keepTextures) RegroupByLightmap(instance);
  }
  if (!LoadLightMapTextures(registry, instance, true, folder)) {
    FreeFaceLightmaps(instance);
    return false;
  }
  if (keepTextures) return true;
  // The colours are applied while the instances still hold their textures and records, as the two
  // calls after this take both away.
  ForEachInstanceInTree(instance, [](CMeshInstance& each) { each.ApplyLightmapColors(); });
  registry.ReleaseLightMaps(instance);
  FreeFaceLightmaps(instance);
  return true;
}

namespace {
std::string g_handedOverFolder;
}  // namespace

void HandOverLightMapFolder(const std::string& folder) { g_handedOverFolder = folder; }

void LoadInstanceLightMaps(CMeshInstance& instance) {
  // Taken before the registry test, so the folder is used up even without a registry and cannot
  // reach a later instance.
  const std::string folder = std::move(g_handedOverFolder);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  g_handedOverFolder.clear();
  CDynamicLightMapManager* registry = CDynamicLightMapManager::Get();
  if (registry == nullptr) return;
  LoadLightMaps(*registry, &instance, folder.empty() ? nullptr : folder.c_str());
}
