/*
 * Sets up one deck of a ship from its ini section, finds its two meshes in the ship's mesh tree
 * and keeps a grid of cells that answers position and footprint queries. Load runs these steps in
 * a fixed order, since the grid needs both meshes and its file is named after the outside one. A
 * grid file that can be read replaces the probing; otherwise the grid is built and written for the
 * next time. The deck's saved record is separate and holds only lists of IDs.
 */
#include "ship/Deck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <strings.h>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "spatial/GenericIntersection.h"
#include "spatial/TerrainMeshServices.h"

namespace {

constexpr uint32_t kIniValueSize = 512;
constexpr uint8_t kDeckRecordVersion = 0;
// Compared with the surface number CastMeshSurface takes from the top byte of the texture flags.
constexpr uint32_t kNonObstructingSurface = 15;
// A record's lists can never hold more IDs than its bytes.
constexpr size_t kIdSize = 4;

std::string ReadDeckValue(const char* section, const char* key, const char* fallback, const char* path) {
  char value[kIniValueSize] = {};
  platform::GetPrivateProfileString(section, key, fallback, value, kIniValueSize, path);
  return value;
}

// An empty part matches nothing, so an empty mesh name in the ini file cannot pick the first mesh
// that comes along.
bool ContainsNoCase(const char* text, const char* part) {
  if (text == nullptr || part == nullptr || *text == '\0' || *part == '\0') return false;
  const size_t length = std::strlen(part);
  for (const char* p = text; *p != '\0'; ++p) {
    if (strncasecmp(p, part, length) == 0) return true;
  }
  return false;
}

// The inside mesh, then the outside mesh, as the cell probes see them.
class CDeckMeshProbe : public CWalkGridProbe {
 public:
  CDeckMeshProbe(CMeshInstance* inside, CMeshInstance* outside) : meshes_{inside, outside} {}

  bool CastFloor(int mesh, const TVector& from, const TVector& to, TVector& hit, int32_t& surface) override {
    CMeshInstance* instance = meshes_[mesh];
    return instance != nullptr && CastMeshSurface(*instance, from, to, hit, surface);
  }

  bool IsObstructed(const TVector& from, const TVector& to) override {
    for (CMeshInstance* instance : meshes_) {
      TVector hit;
      int32_t surface = -1;
      if (instance == nullptr || !CastMeshSurface(*instance, from, to, hit, surface)) continue;
      // A hit whose surface is unknown (-1) obstructs as well. A hit on the exempt surface only
      // moves the test on to the other mesh.
      if (surface != static_cast<int32_t>(kNonObstructingSurface)) return true;
    }
    return false;
  }

 private:
  // Borrowed pointers; the probe lives only as long as the Build call in BuildWalkGrid needs it.
  CMeshInstance* meshes_[kMeshCount];
};

void ReadIdList(ByteReader& reader, std::vector<uint32_t>& ids) {
  const uint32_t count = reader.U32();
  // Checked before reserve, so a damaged count cannot ask for huge memory. With 10 bytes left at
  // most 2 IDs fit, and a count of 3 fails the reader, which LoadRecord sees in its one Ok test.
  if (count > reader.Remaining() / kIdSize) {
    reader.Fail();
    return;
  }
  ids.clear();
  ids.reserve(count);
  for (uint32_t i = 0; i < count; ++i) ids.push_back(reader.U32());
}

void WriteIdList(ByteWriter& writer, const std::vector<uint32_t>& ids) {
  writer.U32(static_cast<uint32_t>(ids.size()));
  for (uint32_t id : ids) writer.U32(id);
}

}  // namespace

// On a miss hit and surface keep their old values. On a hit surface is the top byte of the face's
// texture flags, so 0x0F000000 gives 15, or -1 when the face has no texture to ask.
bool CastMeshSurface(CMeshInstance& mesh, const TVector& from, const TVector& to, TVector& hit, int32_t& surface) {
  RayInfo ray(from, to);
  int face = -1;
  if (!mesh.IntersectRayLocal(ray, &face)) return false;
  hit = ray.Hit.HitPoint;
  surface = -1;
  TerrainTexture texture;
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (face >= 0 && services != nullptr && services->GetFaceTexture(mesh, static_cast<uint32_t>(face), texture))
    surface = static_cast<int32_t>(texture.TextureFlags >> 24);
  return true;
}

void CDeck::Load(uint32_t deckIndex, const char* shipFilePath, CMeshInstance* shipMesh) {
  // Sections count from 1: deckIndex 0 reads [Deck1].
  const std::string section = "Deck" + std::to_string(deckIndex + 1);
  const char* s = section.c_str();
  const std::string outside = ReadDeckValue(s, "OutsideMeshName", "NULL", shipFilePath);
  const std::string inside = ReadDeckValue(s, "InsideMeshName", "NULL", shipFilePath);
  // Text that is no number counts as 0 and so as false; any other number is true.
  buildable_ = std::atoi(ReadDeckValue(s, "Buildable", "0", shipFilePath).c_str()) != 0;
  skipable_ = std::atoi(ReadDeckValue(s, "Skipable", "0", shipFilePath).c_str()) != 0;
  friendlyName_ = ReadDeckValue(s, "FriendlyName", "Missing FriendlyName", shipFilePath);
  FindMeshes(shipMesh, outside.c_str(), inside.c_str());
  BuildWalkGrid();
}

// Names match by part and without regard to case, and one instance may serve as both meshes. An
// instance is tested before its children, which are not searched once both meshes are known.
void CDeck::FindMeshes(CMeshInstance* instance, const char* outsideName, const char* insideName) {
  if (instance == nullptr) return;
  const char* name = instance->GetName();
  if (ContainsNoCase(name, outsideName)) outside_ = instance;
  if (ContainsNoCase(name, insideName)) inside_ = instance;
  if (outside_ != nullptr && inside_ != nullptr) return;
  for (const LinkedInstance& child : instance->GetLinkedChildren()) {
    FindMeshes(child.instance.get(), outsideName, insideName);
  }
}

// A mesh file "ships/Deck3.mesh" gives "Deck3.grid" behind the level's data folder, joined without
// adding a separator. An empty answer means the grid is neither read from nor written to a file.
std::string CDeck::GridFileName() const {
  if (outside_ == nullptr || outside_->GetMesh() == nullptr) return {};
  const std::string& file = outside_->GetMesh()->fileName;
  const size_t slash = file.find_last_of("/\\");
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  const char* found = nullptr;
  for (const char* p = base.c_str(); *p != '\0' && found == nullptr; ++p) {
    if (strncasecmp(p, ".mesh", 5) == 0) found = p;
  }
  if (found == nullptr) return {};
  base.resize(static_cast<size_t>(found - base.c_str()));
  std::string folder;
  if (auto* level = dynamic_cast<CGameLevel*>(GetCurrentLevel())) folder = level->GetDataFolder();
  return folder + base + ".grid";
}

void CDeck::BuildWalkGrid() {
  // Such decks keep the grid as it is; while it is empty, GetGridCell answers null.
  if (!buildable_ || skipable_) return;
  // A buildable deck is boxed and probed on both meshes: without them it
  // walks nowhere rather than on an empty box.
  if (outside_ == nullptr || inside_ == nullptr) {
    DebugPrintf("CDeck: Deck '%s' is buildable but lacks its inside or outside mesh; no walk grid.\n",
                friendlyName_.c_str());
    return;
  }
  const std::string name = GridFileName();
  // The file is not compared with the meshes, so after a mesh changes its old grid file must be
  // removed for the cells to be probed again.
  if (!name.empty() && ReadGridFile(name)) return;
  TBox box;
  outside_->GetWorldBounds(box, false);
  TBox insideBox;
  inside_->GetWorldBounds(insideBox, false);
  // The grid has to cover both meshes, as the probe casts against each of them.
  box.Merge(insideBox);
  CDeckMeshProbe probe(inside_, outside_);
  grid_.Build(box, probe);
  if (!name.empty()) WriteGridFile(name);
}

bool CDeck::ReadGridFile(const std::string& name) {
  const std::optional<std::string> path = platform::ResolveConfinedPath(name);
  if (!path) {
    DebugPrintf("CDeck: Refused grid file path '%s'.\n", name.c_str());
    return false;
  }
  uint32_t size = 0;
  FileBuffer data = LoadFile(path->c_str(), &size);
  // The size is tested before the first byte is touched. WriteGridFile adds no version byte
  // itself, so the one checked here has to come from grid_.Write.
  if (data == nullptr || size == 0 || static_cast<uint8_t>(data[0]) != kWalkGridVersion) return false;
  ByteReader reader(data.get() + 1, size - 1);
  return grid_.Read(reader);
}

void CDeck::WriteGridFile(const std::string& name) const {
  const std::optional<std::string> path = platform::ResolveConfinedPath(name);
  ByteWriter writer;
  grid_.Write(writer);
  bool written = false;
  if (path) {
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    const auto& bytes = writer.Buffer();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that did not open fails the write too, so this one test covers both. Failure is only
    // logged: the deck keeps its grid in memory.
    written = static_cast<bool>(file);
  }
  if (!written) DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", name.c_str());
}

// True means outside, with x and y then held to the nearest edge cell. Cells are one unit wide:
// with box.min.x = 10 and width 20, 13.7 gives 3, 9.5 still gives 0, and 35 gives 19 and true.
bool CDeck::CellIndexAt(const TVector& position, int32_t& x, int32_t& y) const {
  const TBox& box = grid_.Box();
  const float fx = position.x - box.min.x;
  const float fy = position.y - box.min.y;
  // Truncation toward zero; NaN and far-away points count as outside.
  const bool xInRange = fx > -1.0f && fx < static_cast<float>(grid_.Width());
  const bool yInRange = fy > -1.0f && fy < static_cast<float>(grid_.Height());
  // The range is tested before the cast because converting a float that does not fit an int32_t is
  // undefined. NaN fails both comparisons and becomes -1.
  x = xInRange ? static_cast<int32_t>(fx) : (fx >= 0.0f ? grid_.Width() : -1);
  y = yInRange ? static_cast<int32_t>(fy) : (fy >= 0.0f ? grid_.Height() : -1);
  const bool outside = x < 0 || x >= grid_.Width() || y < 0 || y >= grid_.Height();
  // The inner max keeps the upper bound at 0 for an empty grid; clamp must not get an upper bound
  // below the lower.
  x = std::clamp(x, 0, std::max(grid_.Width() - 1, 0));
  y = std::clamp(y, 0, std::max(grid_.Height() - 1, 0));
  return outside;
}

WalkGridCell* CDeck::GetGridCell(const TVector& position) const {
  if (grid_.Empty()) return nullptr;
  int32_t x = 0;
  int32_t y = 0;
  // The outside answer is dropped on purpose of the lookup: a position beside the grid gets the
  // nearest edge cell.
  CellIndexAt(position, x, y);
  return grid_.At(x, y);
}

void CDeck::CollectFootprintCells(const std::vector<FootprintCell>& footprint, const COrientation& placement,
                                  std::vector<WalkGridCell*>& out) const {
  const TVector first = placement.GetAxis(0);
  const TVector second = placement.GetAxis(1);
  // Appends one entry per square in the footprint's order, null where it lies off the grid, so
  // entries can be matched to squares by index. What out already held stays.
  for (const FootprintCell& square : footprint) {
    // The half steps aim at the middle of the square: square (2, 0) with unturned axes is looked
    // up at (2.5, 0.5) from the placement.
    const TVector centre = placement.GetPosition() + first * (square.first + 0.5f) + second * (square.second + 0.5f);
    int32_t x = 0;
    int32_t y = 0;
    const bool outside = grid_.Empty() || CellIndexAt(centre, x, y);
    out.push_back(outside ? nullptr : grid_.At(x, y));
  }
}

// A hit on the inside mesh ends the test before the outside mesh is tried.
bool CDeck::RayTest(RayInfo& ray) const {
  if (inside_ == nullptr) return false;
  int face = -1;
  if (inside_->IntersectRayLocal(ray, &face)) return true;
  return outside_ != nullptr && outside_->IntersectRayLocal(ray, &face);
}

bool CDeck::LoadRecord(ByteReader& reader) {
  if (reader.U8() != kDeckRecordVersion) return false;
  std::vector<uint32_t> buildings;
  std::vector<uint32_t> guests;
  std::vector<uint32_t> staff;
  ReadIdList(reader, buildings);
  ReadIdList(reader, guests);
  ReadIdList(reader, staff);
  // One test covers all three lists, and the members are replaced only after it, so a damaged
  // record leaves the deck's lists unchanged.
  if (!reader.Ok()) return false;
  Buildings = std::move(buildings);
  Guests = std::move(guests);
  Staff = std::move(staff);
  return true;
}

// LoadRecord reads the lists in this same order and accepts only this version number, so a change
// of layout needs both methods changed together.
void CDeck::SaveRecord(ByteWriter& writer) const {
  writer.U8(kDeckRecordVersion);
  WriteIdList(writer, Buildings);
  WriteIdList(writer, Guests);
  WriteIdList(writer, Staff);
}
