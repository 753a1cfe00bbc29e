/*
 * Runs a placed structure from being carried by the mouse to operating, removal and saving. MoveTo
 * positions it, IsFootprintClear decides whether it fits, and OnPlaced claims the deck cells and
 * then builds the path chunk, use points, trigger regions and crew in an order where later steps
 * use earlier ones. Update charges costs and wear at sea and keeps the state mesh and sounds
 * current, while Draw resets the timer that decides whether those sounds are heard. Deck, cash and
 * voyage access goes through the installed services. The last wall theme is shared by all
 * structures.
 */
#include "ship/PlaceableObject.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/VirtualKeys.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/Path.h"
#include "platform/Random.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/StructureCatalogue.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace {

constexpr uint8_t kRecordVersion = 4;
// Written straight after the base object's state and checked at the same place on load, so a base
// record read with the wrong length is noticed.
constexpr uint16_t kRecordMarker = 0xBABE;
constexpr float kPerSailingSecond = 0.00083333335f;  // 1 / 1200
constexpr float kRandomScale = 3.0518509e-05f;      // 1 / 32767
// Seconds after the last Draw during which the structure still counts as audible.
constexpr float kAudibleAfterDraw = 0.2f;
// Volume change per second, so a full fade takes half a second.
constexpr float kFadeRate = 2.0f;
// Each theme owns four consecutive texture variants, so theme 2 starts at variant 8.
constexpr uint32_t kThemeVariants = 4;
constexpr int32_t kSoundCategory = 2;
constexpr const char* kThemeSlot = "Multitexture_theme";
// Indexed by the state mesh kind, so the order must match the kStateMesh constants.
constexpr const char* const kStateMeshes[] = {
    "data/Objects/buildings/broken/wrench.mesh",
    "data/Objects/buildings/closed/closed.mesh",
    "data/Objects/buildings/UnderConstruction/UnderConstruction.mesh",
};

PlacedStructureServices defaultServices;
PlacedStructureServices* installedServices = nullptr;
// The theme most recently applied to any structure; a new exterior mesh starts with it.
uint32_t lastWallTheme = 0;

bool FileExists(const std::string& path) {
  std::error_code error;
  // The confinement check runs before the file system is touched, and the error code keeps a
  // failed lookup from throwing.
  return platform::IsConfinedPath(path) && std::filesystem::is_regular_file(platform::ResolvePath(path), error);
}

std::unique_ptr<CMeshInstance> MakeInstance(const char* path) {
  auto instance = std::make_unique<CMeshInstance>();
  if (!instance->InitByName(path, nullptr, nullptr)) return nullptr;
  return instance;
}

CAnimatedObject* FindAnimated(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? dynamic_cast<CAnimatedObject*>(world->FindObject(id)) : nullptr;
}

SoundService* Sounds() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetSoundManager() : nullptr;
}

void WriteIds(ByteWriter& writer, const std::vector<uint32_t>& ids) {
  writer.U32(static_cast<uint32_t>(ids.size()));
  for (uint32_t id : ids) writer.U32(id);
}

bool ReadIds(ByteReader& reader, std::vector<uint32_t>& ids) {
  const uint32_t count = reader.U32();
  // Each id takes four bytes, so a count larger than the rest of the record can hold is refused
  // before the old ids are dropped.
  if (!reader.Ok() || count > reader.Remaining() / 4) return false;
  ids.clear();
  for (uint32_t i = 0; i < count; ++i) ids.push_back(reader.U32());
  return reader.Ok();
}

// The variant count of the theme slot, or -1 when the mesh has none.
int ThemeVariantCount(const CMeshInstance& mesh, int& slot) {
  slot = mesh.FindTextureSwap(kThemeSlot);
  if (slot < 0) return -1;
  uint32_t count = 0;
  // The count sits 64 bytes into the slot's set data and is copied out, so no alignment is
  // assumed.
  std::memcpy(&count, mesh.GetTextureSwapSlots()[static_cast<size_t>(slot)].set + 64, sizeof count);
  return static_cast<int>(count);
}

bool NameStartsWith(const char* text, const char* prefix) {
  return text != nullptr && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

PlacedStructureServices& GetPlacedStructureServices() {
  // Callers always get a usable object; installing null goes back to the defaults.
  return installedServices != nullptr ? *installedServices : defaultServices;
}

void InstallPlacedStructureServices(PlacedStructureServices* services) { installedServices = services; }

std::unique_ptr<CAnimatedObject> MakePlaceableObject() { return std::make_unique<CPlaceableObject>(); }

uint32_t CPlaceableObject::GetLastWallTheme() { return lastWallTheme; }
void CPlaceableObject::SetLastWallTheme(uint32_t theme) { lastWallTheme = theme; }

CPlaceableObject::CPlaceableObject() {
  AddKindFlags(kKindBuilding);
  structurePlacement_.SetIdentity();
}

CPlaceableObject::~CPlaceableObject() {
  // The ambient sound loops, so it is stopped while its handle is still known.
  StopAmbientSound();
  Release();
}

void CPlaceableObject::Release() {
  exterior_.reset();
  // Clearing placed_ makes a second Release harmless: the deck and its cells are given up only
  // once.
  if (placed_ != 0) {
    Remove();
    placed_ = 0;
  }
  triggerRegions_.clear();
}

// --- Loading and moving ---

bool CPlaceableObject::LoadMeshes(CCommonStructureAttributes* type, bool addToWorld) {
  // On failure the previous type, name and cost stay in place.
  if (type == nullptr || !LoadMesh(type->MeshName.c_str(), addToWorld)) return false;
  TVector point;
  if (GetPlacedStructureServices().PickDeckPoint(point)) MoveTo(point, TVector(1.0f, 0.0f, 0.0f), true);
  type_ = type;
  SetName(type->FriendlyName.c_str());
  operatingCost_ = type->OperatingCosts;
  // Comes after type_ is set, because the exterior's file name is derived from the type's mesh
  // name.
  LoadExteriorMesh();
  return true;
}

void CPlaceableObject::LoadExteriorMesh() {
  const std::string& path = type_->MeshName;
  if (path.size() < 5) return;
  // The last five characters are cut off as the extension: "cabin.mesh" becomes
  // "cabin_exterior.mesh". A structure without such a file just has no exterior mesh.
  const std::string exteriorPath = path.substr(0, path.size() - 5) + "_exterior.mesh";
  if (!FileExists(exteriorPath)) return;
  exterior_ = MakeInstance(exteriorPath.c_str());
  if (exterior_ == nullptr) return;
  exterior_->SetRelightInterval(true, 100000.0f, 100000.0f, true);
  exterior_->SetLocalMatrix(structurePlacement_, false);
  ApplyWallTheme(lastWallTheme);
}

void CPlaceableObject::FollowMouse(const TVector& facing) {
  TVector point;
  if (GetPlacedStructureServices().PickDeckPoint(point)) MoveTo(point, facing, true);
}

void CPlaceableObject::MoveTo(const TVector& point, const TVector& facing, bool snap) {
  // Turned about the new position, so the facing is a direction whatever the old place.
  structurePlacement_.GetPosition() = point;
  structurePlacement_.TurnTowards(point + facing, true);
  if (snap && Mesh != nullptr && Mesh->GetMesh() != nullptr) {
    const TBox& box = Mesh->GetMesh()->box;
    const float halfX = 0.5f * (box.max.x - box.min.x);
    const float halfY = 0.5f * (box.max.y - box.min.y);
    // Moves the origin back by half the mesh size along the turned axes, so that a mesh starting
    // at its origin is centred on the point. An unturned 4 by 6 mesh is shifted by (-2, -3).
    structurePlacement_.GetPosition() =
        point - structurePlacement_.GetAxis(0) * halfX - structurePlacement_.GetAxis(1) * halfY;
  }
  // Snapping comes last, so it is the shifted origin that lands on the grid and not the picked
  // point.
  GetPlacedStructureServices().SnapToGridCell(structurePlacement_.GetPosition());
  ApplyPlacement();
}

// Copies the placement to the base object and the exterior mesh; it must follow every direct
// change of structurePlacement_, or they stay behind.
void CPlaceableObject::ApplyPlacement() {
  SetPlacement(structurePlacement_);
  if (exterior_ != nullptr) exterior_->SetLocalMatrix(structurePlacement_, false);
}

void CPlaceableObject::UpdateBounds(CSpacialHeirarchy* hierarchy) {
  (void)hierarchy;
  if (Mesh == nullptr || Mesh->GetMesh() == nullptr) return;
  TBox box;
  // Bounds come from the mesh's local box under the current placement, and stay unchanged while
  // there is no mesh.
  Mesh->GetMesh()->box.Transformed(structurePlacement_, box);
  SetBounds(box);
}

// --- Footprint ---

const Footprint& CPlaceableObject::FootprintCells() const {
  // A shared empty footprint lets the function return a reference even before a type is set.
  static const Footprint none;
  return type_ != nullptr ? type_->FootPrint : none;
}

void CPlaceableObject::GetFootprintCodes(std::vector<uint32_t>& out) const {
  out.clear();
  GetPlacedStructureServices().CollectFootprintCodes(FootprintCells(), structurePlacement_, out);
}

// A square off the grid, occupied or not buildable always refuses the structure. Covered squares
// refuse it only when restrictionB_ is set, open ones only when restrictionA_ is set. No codes at
// all counts as clear.
bool CPlaceableObject::IsFootprintClear() const {
  std::vector<uint32_t> codes;
  GetFootprintCodes(codes);
  for (uint32_t code : codes) {
    if ((code & (kFootprintOffGrid | kFootprintOccupied | kFootprintNotBuildable)) != 0) return false;
    if ((code & kFootprintCovered) != 0 && restrictionB_ != 0) return false;
    if ((code & kFootprintOpen) != 0 && restrictionA_ != 0) return false;
  }
  return true;
}

void CPlaceableObject::DrawFootprint(CRenderContext& context) const {
  if (placed_ != 0) return;
  const Footprint& cells = FootprintCells();
  std::vector<uint32_t> codes;
  GetFootprintCodes(codes);
  for (size_t i = 0; i < cells.size() && i < codes.size(); ++i) {
    const uint32_t code = codes[i];
    // Applies the same rules as IsFootprintClear: green squares allow placing, and any other
    // colour refuses it. Dark red is off the grid, red is occupied or not buildable, and yellow
    // breaks one of the two restrictions.
    uint32_t colour = 0xFF00FF00u;
    if ((code & kFootprintOffGrid) != 0) {
      colour = 0xFF700000u;
    } else if ((code & (kFootprintNotBuildable | kFootprintOccupied)) != 0) {
      colour = 0xFFFF0000u;
    } else if (((code & kFootprintCovered) != 0 && restrictionB_ != 0) ||
               ((code & kFootprintOpen) != 0 && restrictionA_ != 0)) {
      colour = 0xFFFFFF00u;
    }
    const float u = cells[i].first;
    const float v = cells[i].second;
    DrawDebugOrientedBox(context, u, v, 0.05f, u + 1.0f, v + 1.0f, 0.05f, structurePlacement_, colour);
  }
}

// --- Placing and removing ---

bool CPlaceableObject::OnPlaced(bool makeUsePoints, bool spawnStaff) {
  // Checked before anything is changed, so a refusal leaves the deck and the structure untouched.
  // It must also precede SetCellOccupant, after which the structure's own cells are taken.
  if (!IsFootprintClear()) return false;
  PlacedStructureServices& ship = GetPlacedStructureServices();
  const float z = structurePlacement_.GetPosition().z;
  ship.AddBuildingToDeck(z, GetId());
  ship.SetCellOccupant(FootprintCells(), structurePlacement_, GetId());
  ApplyPlacement();
  placed_ = 1;
  open_ = 1;
  // Follows ApplyPlacement because the chunk is placed with the mesh's world matrix.
  if (Mesh != nullptr) pathChunk_.BuildFromMesh(*Mesh);
  // Use points come before the crew, since SpawnCrew picks its spawn points from them.
  if (makeUsePoints) CreateUsePoints();
  CreateTriggerRegions();
  if (spawnStaff) SpawnInitialStaff();
  UpdateBounds(nullptr);
  const TVector centre((Bounds.min.x + Bounds.max.x) * 0.5f, (Bounds.min.y + Bounds.max.y) * 0.5f, Bounds.max.z);
  // The state mesh sits at the top centre of the bounds, pulled back 0.7 along the first axis. The
  // offset is kept relative to the position, and Draw adds the position again.
  stateMeshOffset_ = centre - structurePlacement_.GetPosition() - structurePlacement_.GetAxis(0) * 0.7f;
  const float decay = type_ != nullptr ? type_->DecayRate : 0.0f;
  // A structure that decays starts unbuilt when placed away from the dock, which makes
  // UpdateStateMesh show the construction sign. When loading, the saved value replaces this.
  if (ship.GetVoyageState() != kVoyageDocked && decay != 0.0f) construction_ = 0.0f;
  // A non-zero decay implies a type, so type_ can be used in the message.
  if (decay != 0.0f && !HasMaintenancePoint()) {
    DebugPrintf("%s bldg has no maintenance point.\n", type_->UniqueName.c_str());
  }
  new_ = 0;
  return true;
}

bool CPlaceableObject::HasMaintenancePoint() const {
  return std::any_of(usePoints_.begin(), usePoints_.end(), [](uint32_t id) {
    return dynamic_cast<CMaintenancePoint*>(UsePointTable::Find(id)) != nullptr;
  });
}

void CPlaceableObject::Remove() {
  PlacedStructureServices& ship = GetPlacedStructureServices();
  pathChunk_.ClearNodes();
  for (uint32_t id : usePoints_) ship.RemoveUsePoint(id);
  usePoints_.clear();
  groups_.clear();
  staffAreas_.clear();
  // Cells and deck are found through the current placement, so Remove must run before the
  // structure is moved.
  ship.SetCellOccupant(FootprintCells(), structurePlacement_, kNoObjectId);
  ship.RemoveBuildingFromDeck(structurePlacement_.GetPosition().z, GetId());
  triggerRegions_.clear();
}

void CPlaceableObject::CreateUsePoints() {
  if (Mesh == nullptr) return;
  // Points already in the list are skipped, so a repeated call does not enter them in their groups
  // twice.
  const size_t first = usePoints_.size();
  GetPlacedStructureServices().CreateMeshUsePoints(*Mesh, usePoints_);
  for (size_t i = first; i < usePoints_.size(); ++i) {
    CUsePoint* point = UsePointTable::Find(usePoints_[i]);
    if (point == nullptr) continue;
    point->SetOwnerBuilding(GetId());
    // Group and staff area numbers of zero or less mean that the point belongs to none.
    if (point->GetGroup() > 0) AddToGroup(groups_, point->GetGroup(), point->GetId());
    if (point->GetStaffArea() > 0) AddToGroup(staffAreas_, point->GetStaffArea(), point->GetId());
  }
}

void CPlaceableObject::AddToGroup(std::vector<IdGroup>& groups, int32_t number, uint32_t id) {
  auto found = std::find_if(groups.begin(), groups.end(), [number](const IdGroup& g) { return g.number == number; });
  if (found == groups.end()) {
    groups.push_back({number, {}});
    // Adding a group may move the vector's storage, so the iterator is taken anew.
    found = groups.end() - 1;
  }
  found->ids.push_back(id);
}

// The result points into the group list and is valid only until that list changes. Null means that
// no point carries the number.
const std::vector<uint32_t>* CPlaceableObject::FindGroup(const std::vector<IdGroup>& groups, int32_t number) {
  for (const IdGroup& group : groups) {
    if (group.number == number) return &group.ids;
  }
  return nullptr;
}

const std::vector<uint32_t>* CPlaceableObject::GetUsePointGroup(int32_t group) const {
  return FindGroup(groups_, group);
}

const std::vector<uint32_t>* CPlaceableObject::GetStaffAreaUsePoints(int32_t area) const {
  return FindGroup(staffAreas_, area);
}

void CPlaceableObject::CreateTriggerRegions() {
  for (CMeshInstance* mesh : {Mesh, exterior_.get()}) {
    if (mesh == nullptr || mesh->GetMesh() == nullptr) continue;
    MeshData& data = *mesh->GetMesh();
    std::vector<uint32_t> boxes;
    data.CollectNodesByType(kNodeBoxVolume, boxes);
    for (uint32_t index : boxes) {
      const char* text = data.GetNodeText(index);
      const MeshNode* node = data.GetNode(index);
      // Only box nodes whose text begins with the prefix, in either letter case, become regions.
      if (node == nullptr || !NameStartsWith(text, "TriggerRegion")) continue;
      TBox local;
      // The node must hold six floats, the two corners of its local box.
      if (node->DataSize() < sizeof(float) * 6) continue;
      std::memcpy(&local, node->Data(), sizeof(float) * 6);
      COrientation frame;
      mesh->GetNodeWorldMatrix(index, frame);
      TBox box;
      // The box is built anew from the two placed corners, because a turn can swap which one is
      // the maximum: after a quarter turn (2, 1) lies at (-1, 2).
      box.FromPoints(frame.TransformPoint(local.min), frame.TransformPoint(local.max));
      auto region = std::make_unique<TriggerRegion>();
      region->Setup(box, text, *Mesh);
      triggerRegions_.push_back(std::move(region));
    }
  }
}

// --- Crew ---

CUsePoint* CPlaceableObject::ChooseStaffSpawnPoint(const char* staffTypeName) {
  CUsePoint* best = nullptr;
  float bestScore = 0.0f;
  for (uint32_t id : usePoints_) {
    auto* point = dynamic_cast<CStaffSpawnPoint*>(UsePointTable::Find(id));
    if (point == nullptr || point->HasLiveStaff() || !point->AcceptsPersonType(staffTypeName)) continue;
    // The lowest score wins. The random part stays at or below 0.9, so a point of priority 1
    // always beats one of priority 2, while points of equal priority are chosen by chance.
    const float score = point->GetSpawnPriority() + 0.9f * static_cast<float>(platform::Random()) * kRandomScale;
    if (best == nullptr || score < bestScore) {
      best = point;
      bestScore = score;
    }
  }
  return best;
}

CAnimatedObject* CPlaceableObject::SpawnCrew(const StructureStaffSpec& staff) {
  UsePointServices& people = GetUsePointServices();
  // The cast holds because ChooseStaffSpawnPoint returns only staff spawn points or null.
  auto* point = static_cast<CStaffSpawnPoint*>(ChooseStaffSpawnPoint(staff.StaffType.c_str()));
  if (point == nullptr) return nullptr;
  CAnimatedObject* member = people.CreateStaff(staff.StaffType.c_str(), point->GetPlacement().GetPosition());
  if (member == nullptr) return nullptr;
  if (!member->HasKind(kKindCrew)) {
    // The staff type produced someone who is not crew; that person is discarded before being tied
    // to the structure.
    member->MarkForDestroy();
    return nullptr;
  }
  people.SetWorkplace(*member, GetId(), staff.LockedToRoom);
  // The point remembers its member, and the HasLiveStaff test in ChooseStaffSpawnPoint passes over
  // points that are already manned.
  point->AssignStaff(member->GetId());
  staff_.push_back(member->GetId());
  return member;
}

void CPlaceableObject::SpawnInitialStaff() {
  if (type_ == nullptr) return;
  for (const StructureStaffSpec& staff : type_->StaffSpecs) {
    if (!GetUsePointServices().HasStaffType(staff.StaffType.c_str())) continue;
    // When the free spawn points run out, the remaining calls do nothing, so fewer than NumToSpawn
    // may appear.
    for (int32_t i = 0; i < staff.NumToSpawn; ++i) SpawnCrew(staff);
  }
}

// Returns 0 when the type has no staff, 1 when nobody could be spawned and 2 when one member was
// hired. Each call hires at most one, trying the specs in order.
int32_t CPlaceableObject::HireStaff() {
  if (type_ == nullptr || type_->StaffSpecs.empty()) return 0;
  for (const StructureStaffSpec& staff : type_->StaffSpecs) {
    if (GetUsePointServices().HasStaffType(staff.StaffType.c_str()) && SpawnCrew(staff) != nullptr) return 2;
  }
  return 1;
}

const std::vector<uint32_t>& CPlaceableObject::CollectCustomers() {
  // The list is rebuilt from the current reservations on each call, and the returned reference
  // shows the result of the latest one.
  customers_.clear();
  for (uint32_t id : usePoints_) {
    const CUsePoint* point = UsePointTable::Find(id);
    if (point == nullptr || dynamic_cast<const CGuestUsePoint*>(point) == nullptr) continue;
    CAnimatedObject* guest = FindAnimated(point->GetReservedBy());
    if (guest != nullptr && guest->HasKind(kKindGuest)) customers_.push_back(guest->GetId());
  }
  return customers_;
}

float CPlaceableObject::GetCost() const { return type_ != nullptr ? type_->Cost : 0.0f; }

const char* CPlaceableObject::GetClickSoundFile() const {
  return type_ != nullptr ? type_->ClickSoundFile.c_str() : "";
}

bool CPlaceableObject::OnSelected() {
  GetPlacedStructureServices().OpenStructureWindow(*this);
  return true;
}

// --- Wall themes ---

void CPlaceableObject::NextWallTheme() { ApplyWallTheme(wallTheme_ + 1); }

// The theme wraps round the number available: 12 variants make 3 themes, so theme 4 becomes 1 and
// selects variant 4. That wrap lets NextWallTheme simply add one.
void CPlaceableObject::ApplyWallTheme(uint32_t theme) {
  bool anySlot = false;
  for (CMeshInstance* mesh : {exterior_.get(), Mesh}) {
    if (mesh == nullptr) continue;
    int slot = -1;
    const int variants = ThemeVariantCount(*mesh, slot);
    if (variants < 0) continue;
    anySlot = true;
    // With fewer than four variants there is no complete theme; this also avoids taking the
    // remainder by zero below.
    if (variants < static_cast<int>(kThemeVariants)) continue;
    const uint32_t themes = static_cast<uint32_t>(variants) / kThemeVariants;
    wallTheme_ = theme % themes;
    mesh->SetTextureSwap(static_cast<uint32_t>(slot), wallTheme_ * kThemeVariants, true);
  }
  // A structure without a theme slot resets its own theme but leaves the shared last theme alone.
  if (!anySlot) {
    wallTheme_ = 0;
    return;
  }
  lastWallTheme = wallTheme_;
}

// --- Per frame ---

void CPlaceableObject::Update(float dt) {
  CAnimatedObject::Update(dt);
  if (exterior_ != nullptr) exterior_->UpdateOps(1.5f * dt);
  UpdateStateMesh(dt);
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  if (GameDiagSwitch != 0 && input != nullptr && input->IsKeyDown(vk::kControl) && input->IsKeyDown('R') &&
      type_ != nullptr && type_->DecayRate > 0.0f) {
    condition_ = 0.0f;
  }
  // Costs and wear build up only for placed structures while the ship is at sea.
  if (placed_ != 0 && GetPlacedStructureServices().GetVoyageState() == kVoyageAtSea) ChargeAtSea(dt);
  for (const auto& region : triggerRegions_) region->Update(*this);
  UpdateSounds(dt);
}

void CPlaceableObject::ChargeAtSea(float dt) {
  // The operating cost is spread over 1200 seconds at sea: a cost of 600 takes 0.5 per second.
  GetPlacedStructureServices().AddCash(-static_cast<double>(operatingCost_ * dt * kPerSailingSecond));
  if (type_ == nullptr) return;
  condition_ -= type_->DecayRate * dt;
  // Condition and cleanliness stop at zero, however long the frame.
  if (condition_ <= 0.0f) condition_ = 0.0f;
  cleanliness_ -= type_->DirtyRate * dt;
  if (cleanliness_ <= 0.0f) cleanliness_ = 0.0f;
}

void CPlaceableObject::UpdateStateMesh(float dt) {
  int32_t kind = kStateMeshNone;
  // Broken wins over under construction, which wins over closed, so one sign is shown at a time.
  if (condition_ <= 0.15f) {
    kind = kStateMeshBroken;
  } else if (construction_ <= 0.95f) {
    kind = kStateMeshUnderConstruction;
  } else if (open_ == 0) {
    kind = kStateMeshClosed;
  }
  // The mesh is made only when the kind changes. If loading it fails, no new attempt is made until
  // the kind changes again.
  if (kind != stateMeshKind_) {
    stateMeshKind_ = kind;
    stateMesh_ = kind != kStateMeshNone ? MakeInstance(kStateMeshes[kind]) : nullptr;
  }
  if (stateMesh_ != nullptr) stateMesh_->UpdateOps(dt);
}

void CPlaceableObject::UpdateSounds(float dt) {
  // Tied to the last Draw, so the sounds of a structure that is no longer drawn fade out shortly
  // after.
  const bool audible = IsObjectVisible() && timeSinceDrawn_ < kAudibleAfterDraw;
  soundPosition_.Set((Bounds.min.x + Bounds.max.x) * 0.5f, (Bounds.min.y + Bounds.max.y) * 0.5f,
                     (Bounds.min.z + Bounds.max.z) * 0.5f);
  UpdateRandomSound(dt, audible);
  UpdateAmbientSound(dt, audible);
  timeSinceDrawn_ += dt;
}

namespace {

EffectSoundRequest StructureSound(const std::string& file, const TVector& position, bool loop, float volume) {
  EffectSoundRequest request;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  // Without a registry the request carries the id -1.
  request.soundId = registry != nullptr ? registry->GetIndex(file.c_str()) : -1;
  request.category = kSoundCategory;
  request.volume = volume;
  request.loop = loop;
  request.is3D = true;
  request.position = position;
  request.maxDistance = 300.0f;
  request.minDistance = 10.0f;
  return request;
}

}  // namespace

void CPlaceableObject::UpdateRandomSound(float dt, bool audible) {
  if (type_ == nullptr || type_->RandSoundFile.empty() || !audible) return;
  // The timer stands still while the structure is inaudible. A timer already below zero plays
  // nothing and only gets a new interval.
  if (randomSoundTimer_ >= 0.0f) {
    randomSoundTimer_ -= dt;
    if (randomSoundTimer_ <= 0.0f && Sounds() != nullptr) {
      Sounds()->PlayEffectSound(StructureSound(type_->RandSoundFile, soundPosition_, false, 1.0f));
    }
  }
  if (randomSoundTimer_ <= 0.0f) {
    // A random point between the two limits: with 5 and 15 and a random value of half the scale,
    // about 10 seconds.
    randomSoundTimer_ = type_->MinSoundInterval + static_cast<float>(platform::Random()) * kRandomScale *
                                                       (type_->MaxSoundInterval - type_->MinSoundInterval);
  }
}

void CPlaceableObject::UpdateAmbientSound(float dt, bool audible) {
  SoundService* sounds = Sounds();
  if (type_ == nullptr || type_->SoundFile.empty() || sounds == nullptr) return;
  // The sound service may have ended the sound by itself; dropping the handle lets it start again
  // below.
  if (ambientSound_ >= 0 && !sounds->IsEffectSoundActive(ambientSound_)) {
    ambientSound_ = -1;
    ambientVolume_ = 0.0f;
  }
  if (audible && ambientSound_ < 0) {
    // The loop starts silent, and the following frames raise its volume, so it fades in.
    ambientSound_ = sounds->PlayEffectSound(StructureSound(type_->SoundFile, soundPosition_, true, 0.0f));
    return;
  }
  if (ambientSound_ < 0) return;
  ambientVolume_ += (audible ? kFadeRate : -kFadeRate) * dt;
  if (ambientVolume_ > 1.0f) ambientVolume_ = 1.0f;
  // Once faded out the sound is stopped and its handle released, so an inaudible structure does
  // not hold on to a playing sound.
  if (ambientVolume_ <= 0.0f) {
    StopAmbientSound();
    return;
  }
  sounds->ModifyEffectSound(ambientSound_, StructureSound(type_->SoundFile, soundPosition_, true, ambientVolume_));
}

void CPlaceableObject::StopAmbientSound() {
  if (ambientSound_ >= 0 && Sounds() != nullptr) Sounds()->StopEffectSound(ambientSound_);
  ambientSound_ = -1;
  ambientVolume_ = 0.0f;
}

void CPlaceableObject::Draw(CRenderContext& context) {
  CAnimatedObject::Draw(context);
  for (uint32_t id : usePoints_) {
    const CUsePoint* point = UsePointTable::Find(id);
    // A red sphere marks a use point that cannot be reached.
    if (point != nullptr && !point->IsReachable()) DrawDebugSphere(context, point->GetPlacement(), 0.3f, 0xFFFF0000u);
  }
  if (exterior_ != nullptr) context.DrawMesh(exterior_.get());
  if (placed_ != 0 && stateMesh_ != nullptr) {
    COrientation frame = structurePlacement_;
    frame.GetPosition() = structurePlacement_.GetPosition() + stateMeshOffset_;
    stateMesh_->SetLocalMatrix(frame, false);
    context.DrawMesh(stateMesh_.get());
  }
  // UpdateSounds counts up from here to decide whether the structure is audible.
  timeSinceDrawn_ = 0.0f;
  if (EngineDiagSwitch != 0) {
    for (const auto& region : triggerRegions_) DrawDebugBox(context, region->GetBox(), 0xFFFF0000u);
  }
}

// --- The save record ---

void CPlaceableObject::SaveState(ByteWriter& writer) const {
  writer.U8(kRecordVersion);
  // The type name stands ahead of the base state because LoadState needs the type and its meshes
  // before it can restore the rest. Both functions must keep the same field order.
  writer.CString(type_ != nullptr ? type_->UniqueName : std::string());
  CAnimatedObject::SaveState(writer);
  writer.U16(kRecordMarker);
  writer.U8(placed_);
  writer.U8(restrictionA_);
  writer.U8(restrictionB_);
  WriteSavedFrame(writer, structurePlacement_);
  writer.U8(open_);
  writer.U8(new_);
  WriteIds(writer, usePoints_);
  WriteIds(writer, staff_);
  WriteIds(writer, customers_);
  writer.F32(condition_);
  writer.F32(operatingCost_);
  writer.U32(static_cast<uint32_t>(groups_.size()));
  for (const IdGroup& group : groups_) {
    writer.I32(group.number);
    WriteIds(writer, group.ids);
  }
  writer.F32(cleanliness_);
  writer.U32(wallTheme_);
  writer.U32(reservedWord_);
  writer.F32(construction_);
}

bool CPlaceableObject::LoadState(ByteReader& reader) {
  const uint8_t version = reader.U8();
  const std::string uniqueName = reader.CString();
  // Older versions are accepted and their absent fields get defaults further down; a newer version
  // is refused.
  if (!reader.Ok() || version > kRecordVersion) return false;
  CCommonStructureAttributes* type = FindStructureType(uniqueName.c_str());
  // A structure whose type has left the catalogue cannot come back.
  if (type == nullptr) {
    DebugPrintf("CPlaceableObject: Unknown structure type '%s'\n", uniqueName.c_str());
    return false;
  }
  // This may move the structure to the picked deck point; the saved placement read below replaces
  // that.
  if (!LoadMeshes(type, false)) return false;
  if (!CAnimatedObject::LoadState(reader)) return false;
  const uint16_t marker = reader.U16();
  if (!reader.Ok() || marker != kRecordMarker) return false;
  const uint8_t placed = reader.U8();
  restrictionA_ = reader.U8();
  restrictionB_ = reader.U8();
  structurePlacement_ = ReadSavedFrame(reader);
  if (!reader.Ok()) return false;
  ApplyPlacement();
  if (placed == 0) {
    // A structure saved while it was being carried goes back to being moved.
    GetPlacedStructureServices().StartMoving(*this);
  } else if (!OnPlaced(false, false)) {
    return false;
  }
  // These values come after OnPlaced because it sets open_, new_ and construction_ itself. It was
  // told to make neither use points nor staff, since their ids are read here.
  open_ = reader.U8();
  new_ = reader.U8();
  if (!ReadIds(reader, usePoints_) || !ReadIds(reader, staff_) || !ReadIds(reader, customers_)) return false;
  condition_ = reader.F32();
  operatingCost_ = reader.F32();
  const uint32_t groupCount = reader.U32();
  // A group takes at least eight bytes, its number and its id count, which bounds the count before
  // the loop.
  if (!reader.Ok() || groupCount > reader.Remaining() / 8) return false;
  groups_.clear();
  for (uint32_t i = 0; i < groupCount; ++i) {
    IdGroup group;
    group.number = reader.I32();
    if (!ReadIds(reader, group.ids)) return false;
    groups_.push_back(std::move(group));
  }
  // Version 1 added cleanliness, 2 the wall theme, 3 the reserved word and 4 the construction
  // progress; older records count as clean and finished.
  cleanliness_ = version >= 1 ? reader.F32() : 1.0f;
  const uint32_t theme = version >= 2 ? reader.U32() : 0;
  if (version >= 3) reservedWord_ = reader.U32();
  construction_ = version >= 4 ? reader.F32() : 1.0f;
  if (!reader.Ok()) return false;
  ApplyWallTheme(theme);
  // Staff areas are not in the record, so they are derived from the use points just read.
  RebuildStaffAreas();
  // A type without decay has no wear or building phase, so whatever was saved is replaced by the
  // full values.
  if (type_->DecayRate == 0.0f) {
    condition_ = 1.0f;
    construction_ = 1.0f;
  }
  return true;
}

void CPlaceableObject::RebuildStaffAreas() {
  staffAreas_.clear();
  for (uint32_t id : usePoints_) {
    const CUsePoint* point = UsePointTable::Find(id);
    // Ids missing from the use point table are left out, so the points have to be in it before
    // this runs.
    if (point != nullptr && point->GetStaffArea() > 0) AddToGroup(staffAreas_, point->GetStaffArea(), id);
  }
}
