/*
 * Builds a ship from its INI file and mesh, then runs its deck marks, deck view, picking and saved
 * record. Use points and deck marks are owned by two tables shared by the whole program, while a
 * ship and its decks refer to them by ID. Loading clears the ship first, makes the mesh, then the
 * decks on it, then the use points found in the mesh's nodes. Reading a record repeats that load
 * without making use points and then lays the saved values over the result.
 */
#include "ship/Ship.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <strings.h>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/InputMan.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "platform/Path.h"
#include "platform/Random.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Geometry.h"
#include "spatial/SpacialHeirarchy.h"

namespace {

// These maps own their entries, so erasing one destroys the object and pointers from Find must not
// be kept across a removal.
UsePointTable::Map g_usePoints;
DeckDecalTable::Map g_deckDecals;
ShipCharacterServices g_noCharacterServices;
// Points at the fallback object until services are installed, so GetShipCharacterServices can
// return a reference without a null test.
ShipCharacterServices* g_characterServices = &g_noCharacterServices;

constexpr float kDecalPassInterval = 1.1f;
constexpr float kDecalCentreOffset = 0.385f;
// Comes to -0.0198 a pass, or about -0.018 per unit of dt with a pass every 1.1 units.
constexpr float kDecalHappinessChange = -(0.09f * 1.1f * 0.2f);
constexpr float kDecalStumbleChance = 0.1f;
// Bytes one ID takes in the record; LoadRecord uses it to bound the count it reads.
constexpr size_t kIdSize = 4;
constexpr uint32_t kPickableQueryClass = 0x100000;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  // steady_clock does not jump when the system time is changed, so a duration cannot turn
  // negative.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The result points into text and is valid only as long as text is.
const char* FindNoCase(const char* text, const char* part) {
  const size_t length = std::strlen(part);
  for (const char* p = text; *p != '\0'; ++p) {
    if (strncasecmp(p, part, length) == 0) return p;
  }
  return nullptr;
}

// A key's first word as an owned text; the getter's buffer is shared.
std::optional<std::string> WordOf(const char* text, const char* key) {
  const char* value = GetString(text, key);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The pointer belongs to the optional, which must outlive its use.
const char* OrNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- tables

bool UsePointTable::Add(std::unique_ptr<CUsePoint> point) {
  if (point == nullptr) return false;
  const uint32_t id = point->GetId();
  // try_emplace keeps an entry that already has this ID and answers false; the refused point is
  // destroyed with the parameter. The ID is read beforehand because the move may empty point.
  return g_usePoints.try_emplace(id, std::move(point)).second;
}
void UsePointTable::Remove(uint32_t id) { g_usePoints.erase(id); }
void UsePointTable::Clear() { g_usePoints.clear(); }
CUsePoint* UsePointTable::Find(uint32_t id) {
  auto found = g_usePoints.find(id);
  return found == g_usePoints.end() ? nullptr : found->second.get();
}
const UsePointTable::Map& UsePointTable::Entries() { return g_usePoints; }

bool DeckDecalTable::Add(std::unique_ptr<DeckDecal> decal) {
  if (decal == nullptr) return false;
  const uint32_t id = decal->Id;
  // A duplicate ID is handled as in UsePointTable::Add: the older mark stays and the new one is
  // destroyed.
  return g_deckDecals.try_emplace(id, std::move(decal)).second;
}
void DeckDecalTable::Remove(uint32_t id) { g_deckDecals.erase(id); }
void DeckDecalTable::Clear() { g_deckDecals.clear(); }
DeckDecal* DeckDecalTable::Find(uint32_t id) {
  auto found = g_deckDecals.find(id);
  return found == g_deckDecals.end() ? nullptr : found->second.get();
}
const DeckDecalTable::Map& DeckDecalTable::Entries() { return g_deckDecals; }

void RemoveDeckDecal(uint32_t id) {
  // Tested first so that the message appears only for a mark that was really there.
  if (DeckDecalTable::Find(id) == nullptr) return;
  DeckDecalTable::Remove(id);
  DebugPrintf("Ship: mark %u cleaned away\n", id);
}

void InstallShipCharacterServices(ShipCharacterServices* services) {
  // Services are not owned, so the caller must keep them alive until others are installed; null
  // brings back the fallback.
  g_characterServices = services != nullptr ? services : &g_noCharacterServices;
}
ShipCharacterServices& GetShipCharacterServices() { return *g_characterServices; }

// Makes a use point for each properties node whose text holds the word USEPOINT and an INIFile
// key. The point goes into the shared table and its ID is appended to ids. A node without the
// marker, the key or a point that can be created is passed over, and the rest are still tried.
void CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids) {
  const MeshData* data = mesh.GetMesh();
  if (data == nullptr) return;
  for (const MeshNode& node : data->nodes) {
    if (node.type != kNodeProperties || node.data.empty()) continue;
    // The node's bytes need not end in a NUL, so strnlen stops at their size and the copy supplies
    // the terminator that the text functions need.
    const std::string text(reinterpret_cast<const char*>(node.data.data()),
                           strnlen(reinterpret_cast<const char*>(node.data.data()), node.data.size()));
    const char* marker = FindNoCase(text.c_str(), "USEPOINT");
    if (marker == nullptr) continue;
    // The keys are looked up only in the text after the marker.
    const char* properties = marker + std::strlen("USEPOINT");
    const std::optional<std::string> ini = WordOf(properties, "INIFile");
    if (!ini) continue;
    const std::optional<std::string> usePosition = WordOf(properties, "UsePosition");
    const std::optional<std::string> joint = WordOf(properties, "JointName");
    const std::optional<std::string> exitPosition = WordOf(properties, "ExitPosition");
    const auto group = static_cast<int32_t>(GetFloat(properties, "Group"));
    const auto staffArea = static_cast<int32_t>(GetFloat(properties, "StaffArea"));
    std::unique_ptr<CUsePoint> point = CreateUsePointFromIni(ini->c_str(), true);
    if (point == nullptr) continue;
    // SetupFromNode places the point by the mesh's world transform, so that must be current first.
    mesh.UpdateWorld();
    point->SetupFromNode(mesh.GetWorld(), node, mesh, ini->c_str(), OrNull(usePosition), OrNull(exitPosition),
                         OrNull(joint));
    point->SetGroup(group);
    point->SetStaffArea(staffArea);
    // Taken before the move below empties point.
    ids.push_back(point->GetId());
    UsePointTable::Add(std::move(point));
  }
}

// ---------------------------------------------------------------- ship

CShip::CShip() = default;

CShip::~CShip() {
  Unload();
  // Only the ship that owns the game tables empties them; destroying another ship leaves the
  // shared entries in place.
  if (!ownsGameTables_) return;
  UsePointTable::Clear();
  DeckDecalTable::Clear();
}

void CShip::Unload() {
  decks_.clear();
  chunk_.ClearNodes();
  // The effects hang on the mesh, so they go first.
  ClearAttachObjects();
  mesh_.reset();
  // Forgets the IDs only; the points themselves stay in UsePointTable.
  usePoints_.clear();
}

// Always ends with a ship in a defined state: a refused path or a mesh that fails leaves it
// without decks or without a mesh, and no error is returned. Callers see the outcome from the deck
// count and the mesh.
void CShip::Load(const char* shipFilePath, bool makeUsePoints) {
  Unload();
  shipFile_ = shipFilePath != nullptr ? shipFilePath : "";
  const std::optional<std::string> path = platform::ResolveConfinedPath(shipFile_);
  FileBuffer text;
  if (path) {
    text = LoadFile(path->c_str(), nullptr);
  } else {
    DebugPrintf("CShip: Refused ship file path '%s'.\n", shipFile_.c_str());
  }
  // Empty text stands in for a refused or unreadable file, so the key lookups below need no
  // separate branch.
  const char* keys = text != nullptr ? text.get() : "";
  const std::optional<std::string> meshFile = WordOf(keys, "MeshFile");
  meshFile_ = meshFile.value_or(std::string());
  mesh_ = std::make_unique<CMeshInstance>();
  if (meshFile && mesh_->InitByName(meshFile->c_str(), nullptr, nullptr)) {
    LoadAttachEffects(mesh_.get());
    DebugPrintf("CShip: %zu attach effects on %s.\n", GetAttachObjects().size(), meshFile->c_str());
  } else {
    DebugPrintf("CShip: the ship's mesh '%s' could not be loaded.\n", meshFile_.c_str());
    // A null mesh_ is how the later steps here and in Update know that there is nothing to build
    // from or animate.
    mesh_.reset();
  }
  const auto deckCount = static_cast<int32_t>(GetFloat(keys, "NumDecks"));
  cruisingSpeed_ = GetFloat(keys, "CruisingSpeed");
  fuelConsumption_ = GetFloat(keys, "FuelConsumption");
  // The sign is turned once here, so the members hold the opposite of the file's values: 12 in the
  // file becomes -12.
  portXShift_ = -GetFloat(keys, "PortXShift");
  portYShift_ = -GetFloat(keys, "PortYShift");
  const std::string iniPath = path.value_or(std::string());
  for (int32_t i = 0; i < deckCount && path; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto deck = std::make_unique<CDeck>();
    deck->Load(static_cast<uint32_t>(i), iniPath.c_str(), mesh_.get());
    decks_.push_back(std::move(deck));
    DebugPrintf("%f ms for deck %i.\n", MillisecondsSince(start), i);
  }
  // The view starts on the highest deck index, and is -1 when there are no decks.
  viewedDeck_ = static_cast<int32_t>(decks_.size()) - 1;
  if (mesh_ != nullptr) {
    chunk_.BuildFromMesh(*mesh_);
    if (makeUsePoints) CreateMeshUsePoints(*mesh_, usePoints_);
  }
  chunk_.ZeroLinkCosts();
  // Has to follow CreateMeshUsePoints, because it searches the IDs collected there.
  FindEmbarkPoints();
}

// Remembers the disembark points of types 0 and 4. With several of one type the last in usePoints_
// wins, and a type that is not found keeps kNoUsePointId.
void CShip::FindEmbarkPoints() {
  embarkPoint0_ = kNoUsePointId;
  embarkPoint4_ = kNoUsePointId;
  for (uint32_t id : usePoints_) {
    // The cast gives null both for an ID missing from the table and for another kind of use point.
    const auto* point = dynamic_cast<const CDisembarkPoint*>(UsePointTable::Find(id));
    if (point == nullptr) continue;
    if (point->GetEmbarkmentType() == 0) embarkPoint0_ = id;
    if (point->GetEmbarkmentType() == 4) embarkPoint4_ = id;
  }
}

void CShip::Update(float dt) {
  RunDecalPass(dt);
  UpdateAttachObjects(dt);
  if (mesh_ != nullptr) mesh_->UpdateOps(dt);
}

void CShip::RunDecalPass(float dt) {
  decalTimer_ -= dt;
  if (decalTimer_ > 0.0f) return;
  // Adding the interval instead of resetting it carries the overshoot on: a timer of 0.05 with dt
  // 0.25 falls to -0.2 and restarts at 0.9. At most one pass runs per call.
  decalTimer_ += kDecalPassInterval;
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  if (hierarchy == nullptr) return;
  ShipCharacterServices& people = GetShipCharacterServices();
  for (const auto& entry : DeckDecalTable::Entries()) {
    const DeckDecal& decal = *entry.second;
    const TVector centre = decal.Placement.GetPosition() + decal.Placement.GetAxis(0) * kDecalCentreOffset;
    // For a centre at (10, 4, 2) the box spans 9.4 to 10.6 in x, 3.4 to 4.6 in y and 2 to 2.4 in
    // z. It stays aligned to the world axes however the mark is turned.
    const TBox box(TVector(centre.x - 0.6f, centre.y - 0.6f, centre.z),
                   TVector(centre.x + 0.6f, centre.y + 0.6f, centre.z + 0.4f));
    hierarchy->QueryRegion(box, nullptr, 0, bounded_flags::kHidden);
    // Copied because a service call in the loop could run another query and overwrite Results. A
    // guest standing in two marks' boxes is affected once by each.
    const BoundedObjectList hits = hierarchy->Results;
    for (CBoundedObject* hit : hits) {
      auto* guest = dynamic_cast<CAnimatedObject*>(hit);
      if (guest == nullptr || !guest->HasKind(kKindGuest)) continue;
      people.AdjustHappiness(*guest, kDecalHappinessChange);
      if (!people.CanStumbleDrunk(*guest)) continue;
      const float r = static_cast<float>(platform::Random()) / 32767.0f;
      // A random value of 3276 gives 0.09998 and passes, while 3277 gives 0.10001 and does not.
      if (r <= kDecalStumbleChance) people.StumbleDrunk(*guest, kDecalStumbleChance);
    }
  }
}

// Views deck n, or steps by n from the current deck. A step passes over skipable decks in its
// direction: from deck 1 of 5 with n = 1 and deck 2 skipable, it lands on deck 3. The lowest and
// highest decks end the search even when they are skipable, and an absolute choice is not skipped.
void CShip::ChangeDeck(int32_t n, bool relative) {
  const auto top = static_cast<int32_t>(decks_.size()) - 1;
  int32_t viewed = relative ? viewedDeck_ + n : n;
  // A zero step would stay on the skipped deck for ever.
  while (relative && n != 0 && viewed > 0 && viewed < top && decks_[static_cast<size_t>(viewed)]->IsSkipable())
    viewed += n;
  // clamp needs its upper bound not to be below the lower one, and top is -1 without decks; the
  // next line then restores -1 for that case.
  viewedDeck_ = std::clamp(viewed, 0, std::max(top, 0));
  if (decks_.empty()) viewedDeck_ = -1;
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  ShipCharacterServices& people = GetShipCharacterServices();
  // Characters are updated after viewedDeck_ is final, so the service can judge them by the new
  // deck.
  for (uint32_t id : world->GetObjectIds()) {
    auto* character = dynamic_cast<CAnimatedObject*>(world->FindObject(id));
    if (character != nullptr && character->HasKind(kKindCharacter)) people.UpdateVisibility(*character);
  }
}

// Picks the deck whose floor is nearest to z, above or below it. With floors at 0, 3 and 6, a z of
// 5 gives deck 2, and 1.5 gives deck 0 because a tie keeps the lower index. It also answers 0
// without decks, so the result is not proof that the deck exists.
uint32_t CShip::FindDeckByHeight(float z) const {
  uint32_t best = 0;
  float bestDifference = FLT_MAX;
  for (size_t i = 0; i < decks_.size(); ++i) {
    const float difference = std::fabs(decks_[i]->GetFloorHeight() - z);
    if (difference < bestDifference) {
      bestDifference = difference;
      best = static_cast<uint32_t>(i);
    }
  }
  return best;
}

// Tries the viewed deck's floor plane, then the deck's own ray test, then the pickable objects of
// the hierarchy. When all miss, point is still set, to the far end of the ray, and the answer is
// false.
bool CShip::PickDeckPoint(const TCamera& camera, TVector& point) const {
  float cx = 0.0f;
  float cy = 0.0f;
  CGameWorld* world = GetGameWorld();
  // Without a world or input manager cx and cy stay 0, which aims the ray through the middle of
  // the view.
  if (auto* input = world != nullptr ? dynamic_cast<CInputMan*>(world->GetInputManager()) : nullptr)
    input->GetNormalizedCursorPos(cx, cy);
  cx *= camera.tanHalfFov;
  cy *= camera.tanHalfFov;
  const COrientation& view = camera.frame;
  // Not normalised: its part along axis 0 is 1, so multiplying by a distance gives depth along the
  // view axis, not length along the ray.
  const TVector direction = view.GetAxis(0) - view.GetAxis(1) * cx - view.GetAxis(2) * cy;
  RayInfo ray(view.GetPosition(), view.GetPosition() + direction * (camera.farPlane - camera.nearPlane));
  const CDeck* deck = GetDeck(static_cast<size_t>(viewedDeck_));
  if (deck != nullptr) {
    const TBox& box = deck->GetBox();
    TVector planePoint = (box.min + box.max) * 0.5f;
    // The grid cell's position is preferred to the middle of the deck's box, which can lie well
    // above the floor.
    if (const WalkGridCell* cell = deck->GetGridCell(planePoint)) planePoint = cell->Position;
    // The plane has no edges, so a hit may lie outside the deck's box.
    if (IntersectLinePlane(planePoint, TVector(0, 0, 1), ray.Start, direction, point)) return true;
    if (deck->RayTest(ray)) {
      point = ray.Hit.HitPoint;
      return true;
    }
  }
  CBoundedObject* hit = nullptr;
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  if (hierarchy != nullptr && hierarchy->QueryIntersection(ray, &hit, kPickableQueryClass, true, 0)) {
    point = ray.Hit.HitPoint;
    return true;
  }
  point = ray.End;
  return false;
}

void CShip::UpdateUsePointReachability() {
  const CUsePoint* embark = UsePointTable::Find(embarkPoint0_);
  // Without the type 0 embark point there is no target to search for, and the reachable flags stay
  // as they were.
  if (embarkPoint0_ == kNoUsePointId || embark == nullptr) return;
  const auto start = std::chrono::steady_clock::now();
  const TVector target = embark->GetUsePlacement().GetPosition();
  for (const auto& entry : UsePointTable::Entries()) {
    std::vector<TVector> path;
    // One path search runs for every point in the shared table, so the cost grows with the table
    // as well as with the path lengths.
    const bool found = FindPath(entry.second->GetUsePlacement().GetPosition(), target, path, FLT_MAX);
    entry.second->SetReachable(found);
  }
  DebugPrintf("%.2fms to Update Use Points.\n", MillisecondsSince(start));
}

void CShip::AddDeckDecal(std::unique_ptr<DeckDecal> decal) {
  if (decal == nullptr) return;
  // The ID and deck are copied out first, because the mark is moved into the table before they are
  // used.
  const uint32_t id = decal->Id;
  const int32_t deck = decal->DeckIndex;
  DeckDecalTable::Add(std::move(decal));
  DebugPrintf("Ship: mark %u on deck %d\n", id, deck);
  // A mark whose deck index does not fit the ship is still kept in the table, but no deck lists
  // it.
  if (deck >= 0 && static_cast<size_t>(deck) < decks_.size()) decks_[static_cast<size_t>(deck)]->Decals.push_back(id);
}

// ---------------------------------------------------------------- record

void CShip::SaveRecord(ByteWriter& writer) const {
  writer.U16(kShipRecordVersion);
  writer.CString(shipFile_);
  // A view of -1 is stored as 0xFFFFFFFF, and LoadRecord's cast turns it back.
  writer.U32(static_cast<uint32_t>(viewedDeck_));
  writer.U32(static_cast<uint32_t>(decks_.size()));
  for (const auto& deck : decks_) deck->SaveRecord(writer);
  writer.U32(static_cast<uint32_t>(usePoints_.size()));
  for (uint32_t id : usePoints_) writer.U32(id);
  writer.U32(embarkPoint0_);
  writer.U32(embarkPoint4_);
  writer.F32(decalTimer_);
}

bool CShip::LoadRecord(ByteReader& reader) {
  const uint16_t version = reader.U16();
  if (!reader.Ok() || version > kShipRecordVersion) return false;
  const std::string file = reader.CString();
  if (!reader.Ok()) return false;
  // Replaces the ship before the rest of the record is read, so a later failure leaves the newly
  // loaded ship and not the former one. No use points are made here, since the record brings its
  // own list of IDs.
  Load(file.c_str(), false);
  const auto viewed = static_cast<int32_t>(reader.U32());
  const uint32_t deckCount = reader.U32();
  // A record for more decks than the ship file made cannot be applied.
  if (!reader.Ok() || deckCount > decks_.size()) return false;
  for (uint32_t i = 0; i < deckCount; ++i) {
    if (!decks_[i]->LoadRecord(reader)) return false;
  }
  const uint32_t pointCount = reader.U32();
  // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation: with
  // 10 bytes left, at most 2 IDs fit and a count of 3 is refused.
  if (pointCount > reader.Remaining() / kIdSize) return false;
  std::vector<uint32_t> points(pointCount);
  for (uint32_t& id : points) id = reader.U32();
  const uint32_t embark0 = reader.U32();
  const uint32_t embark4 = reader.U32();
  // Earlier records hold no timer; 0 makes the first Update run a pass at once.
  const float timer = version >= 2 ? reader.F32() : 0.0f;
  // One test covers all reads since the count, and the members below change only after it passes.
  if (!reader.Ok()) return false;
  // A viewed deck the ship does not have would be drawn and stepped from.
  viewedDeck_ = decks_.empty() ? -1 : std::clamp(viewed, 0, static_cast<int32_t>(decks_.size()) - 1);
  usePoints_ = std::move(points);
  // The saved IDs are needed because Load had no use points to search, so FindEmbarkPoints left
  // both at kNoUsePointId.
  embarkPoint0_ = embark0;
  embarkPoint4_ = embark4;
  decalTimer_ = timer;
  return true;
}
