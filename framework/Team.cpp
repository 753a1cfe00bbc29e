/*
 * Keeps a team as lists of object ids that are looked up in the world on each use, so every user
 * here copes with a null result for an object that is gone. Outside a network client, Update
 * watches the base, which is the key object in slot 0, and shares out the resource pool; on
 * clients too it refreshes the cached centres. BuildStateMessage and ApplyState mirror each other
 * field for field and must change together. Choosing a start point is separate from this and uses
 * the level's start file or the points added earlier.
 */
#include "framework/Team.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/ResourceContainer.h"
#include "framework/SessionManager.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

constexpr float kDistributionInterval = 1.9f;
constexpr float kStartPointHalfSize = 0.6f;
const TVector kFallbackStart(1200.0f, 1200.0f, 100.0f);
constexpr const char* kStartFileSuffix = "_playerstart.bin";

void RemoveAll(std::vector<uint32_t>& list, uint32_t id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }

bool IsClient() { return GetNetworkMode() == kNetworkClient; }

CGameObject* Find(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  return world ? world->FindObject(id) : nullptr;
}

// The caller must check count against the bytes left, because reserve allocates for whatever
// number it is given.
void ReadIds(ByteReader& reader, uint32_t count, std::vector<uint32_t>& out) {
  out.clear();
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) out.push_back(reader.U32());
}

// Fills the container; answers what did not fit.
float Give(CResourceContainer& container, float amount) {
  // With a capacity of 100 and an amount of 90, giving 25 leaves 100 in the container and answers
  // 15.
  container.amount += amount;
  if (container.amount <= container.capacity) return 0.0f;
  const float excess = container.amount - container.capacity;
  container.amount = container.capacity;
  return excess;
}

}  // namespace

CTeam::CTeam() {
  SetReplicationFlags(true, true, false, false, true, false, false);
  SetFlag(kObjectWorldRegistered, true);
}

void CTeam::OnAdded(bool addedNew) {
  (void)addedNew;
  CGameWorld* world = GetGameWorld();
  if (CSessionManager* session = world ? world->GetSessionManager() : nullptr) session->AddTeamId(GetId());
}

// Removing the id first keeps it unique and moves it to the end: adding 5 to 3, 5, 7 gives 3, 7,
// 5.
void CTeam::AddPlayer(uint32_t id) {
  RemoveAll(players_, id);
  players_.push_back(id);
  SetFlag(kObjectDirty, true);
}

void CTeam::AddObject(uint32_t id) {
  RemoveAll(objects_, id);
  objects_.push_back(id);
  SetFlag(kObjectDirty, true);
}

void CTeam::RemovePlayer(uint32_t id) {
  RemoveAll(players_, id);
  SetFlag(kObjectDirty, true);
}

void CTeam::RemoveObject(uint32_t id) {
  RemoveAll(objects_, id);
  SetFlag(kObjectDirty, true);
}

// Null for an index past the end, for an id the world does not find and for an object that is not
// a CPlayer.
CPlayer* CTeam::GetPlayer(size_t index) const {
  return index < players_.size() ? dynamic_cast<CPlayer*>(Find(players_[index])) : nullptr;
}

CGameObject* CTeam::GetObject(size_t index) const { return index < objects_.size() ? Find(objects_[index]) : nullptr; }

void CTeam::SetName(const char* name) {
  std::memset(block_, 0, sizeof(block_));
  // Copies at most 31 characters, so the last of the 32 zeroed bytes stays as the terminator that
  // GetTeamName relies on.
  if (name != nullptr) std::memcpy(block_, name, strnlen(name, kTeamBlockSize - 1));
}

void CTeam::SetKeyObject(size_t slot, uint32_t id) {
  if (slot < kTeamKeyObjects) keyIds_[slot] = id;
}

// The id and its centre share one index in two parallel vectors, which therefore grow and are
// cleared together; RefreshCentres walks both by that index.
void CTeam::TrackObject(bool listB, uint32_t id) {
  (listB ? trackedB_ : trackedA_).push_back(id);
  (listB ? centresB_ : centresA_).emplace_back();
}

void CTeam::AddResourceReceiver(uint32_t id) { receivers_.push_back(id); }

void CTeam::AddStartPoint(const COrientation& frame, uint32_t tag) { startPoints_.push_back(StartPoint{frame, tag}); }

// The players, the pool, the name and the team's state are kept; only what refers to the level's
// own objects and places goes.
void CTeam::ClearLevelData() {
  objects_.clear();
  for (uint32_t& id : keyIds_) id = kNoObjectId;
  trackedA_.clear();
  centresA_.clear();
  trackedB_.clear();
  centresB_.clear();
  startPoints_.clear();
  receivers_.clear();
}

uint32_t CTeam::CountLivingObjects() {
  uint32_t living = 0;
  for (uint32_t id : objects_) {
    auto* body = dynamic_cast<ActorBody*>(Find(id));
    float damage = 0.0f;
    float maximum = 0.0f;
    // Damage counts up towards the maximum, so an object with 100 of 100 is dead and one with 99
    // still lives. Ids without an ActorBody behind them are not counted.
    if (body != nullptr && body->GetDamage(damage, maximum) && damage < maximum) ++living;
  }
  return living;
}

// ---------------------------------------------------------------------------
// Messages

std::vector<uint8_t> CTeam::BuildStateMessage(bool full) {
  (void)full;
  CGameWorld* world = GetGameWorld();
  ByteWriter writer = BeginMessage(GetId(), kMessageState);
  writer.U32(world ? world->GetTickCounter() : 0);
  writer.U8(kObjectTypeTeam);
  writer.U32(GetOwnerId());
  writer.Bytes(block_, sizeof(block_));
  for (uint32_t id : keyIds_) writer.U32(id);
  writer.U32(state_);
  // The counts go ahead of the id lists so that the receiver can compare the total with the bytes
  // left before it reads a single id. The pool, the capacity, the start points and the tracked
  // lists are not sent.
  writer.U32(static_cast<uint32_t>(players_.size()));
  writer.U32(static_cast<uint32_t>(objects_.size()));
  writer.U32(static_cast<uint32_t>(receivers_.size()));
  writer.U32(value_);
  for (uint32_t id : players_) writer.U32(id);
  for (uint32_t id : objects_) writer.U32(id);
  for (uint32_t id : receivers_) writer.U32(id);
  return FinishMessage(writer);
}

bool CTeam::HandleMessage(int32_t sender, const ObjectMessage& message) {
  (void)sender;
  DebugPrintf("CTeam: Receiving Object Message!\n");
  switch (message.Type()) {
    case kMessageCreate:
    case kMessageState: return ApplyState(message);
    // A client learns of the defeat from this message or from a state message, since CheckBase
    // does not run there.
    case kTeamMessageDefeat: state_ = kTeamDefeated; return true;
    case kTeamMessageVictory: state_ = kTeamVictorious; return true;
    default: return false;
  }
}

bool CTeam::ApplyState(const ObjectMessage& message) {
  ByteReader reader = message.Body();
  reader.Skip(5);  // tick and class
  reader.U32();  // the owner is not taken from the state
  // Everything of fixed size is read into locals first, so a message that fails the check below
  // leaves the team untouched.
  uint8_t block[kTeamBlockSize];
  reader.Read(block, sizeof(block));
  uint32_t keys[kTeamKeyObjects];
  for (uint32_t& id : keys) id = reader.U32();
  const uint32_t state = reader.U32();
  const uint32_t playerCount = reader.U32();
  const uint32_t objectCount = reader.U32();
  const uint32_t receiverCount = reader.U32();
  const uint32_t value = reader.U32();
  // Summed in 64 bits because the counts come from the message: in 32 bits a count of 0x40000000
  // times 4 would wrap to 0 and pass the check.
  const uint64_t idBytes = (uint64_t{playerCount} + objectCount + receiverCount) * 4u;
  if (!reader.Ok() || idBytes > reader.Remaining()) {
    DebugPrintf("CTeam: Dropping malformed state message.\n");
    return false;
  }
  std::memcpy(block_, block, sizeof(block_));
  // The sender's block may lack a terminator, and GetTeamName hands it out as a C string.
  block_[kTeamBlockSize - 1] = 0;
  std::copy(std::begin(keys), std::end(keys), keyIds_);
  state_ = state;
  value_ = value;
  ReadIds(reader, playerCount, players_);
  ReadIds(reader, objectCount, objects_);
  ReadIds(reader, receiverCount, receivers_);
  // A dt of 0 leaves the distribution timer where it is, while the centres follow the ids just
  // taken over.
  Update(0.0f);
  return true;
}

// ---------------------------------------------------------------------------
// Update

void CTeam::Update(float dt) {
  if (!IsClient()) {
    CheckBase();
    distributionTimer_ += dt;
    // The timer starts at the full interval and keeps running while the pool is empty, so the
    // first resources to arrive are shared without a wait. After that, shares are at least 1.9
    // seconds apart.
    if (distributionTimer_ >= kDistributionInterval && pool_ > 0.0f) {
      distributionTimer_ = 0.0f;
      SharePool();
    }
  }
  RefreshCentres();
}

void CTeam::CheckBase() {
  // Defeat is announced once; a defeated team stays defeated.
  if (keyIds_[0] == kNoObjectId || state_ == kTeamDefeated) return;
  // A base that is not found, is no ActorBody or reports no damage values counts as lost, just
  // like one whose damage has reached its maximum.
  auto* base = dynamic_cast<ActorBody*>(Find(keyIds_[0]));
  float damage = 0.0f;
  float maximum = 0.0f;
  if (base != nullptr && base->GetDamage(damage, maximum) && damage < maximum) return;
  state_ = kTeamDefeated;
  DebugPrintf("CTeam: Sending Defeat Message!\n");
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  const std::vector<uint8_t> defeat = HeaderOnlyMessage(GetId(), kTeamMessageDefeat);
  // Loops over a copy, so a change to players_ during sending cannot invalidate the iteration.
  for (uint32_t id : std::vector<uint32_t>(players_)) {
    if (auto* player = dynamic_cast<CPlayer*>(Find(id))) {
      world->SendMessage(static_cast<int32_t>(player->GetNetworkId()), defeat, true, true);
    }
  }
}

void CTeam::SharePool() {
  std::vector<CResourceContainer*> receivers;
  for (uint32_t id : receivers_) {
    if (auto* container = dynamic_cast<CResourceContainer*>(Find(id))) receivers.push_back(container);
  }
  // Counted before anything is given, so a container that fills up during the loop does not change
  // the share of the others.
  const auto notFullReceivers = std::count_if(receivers.begin(), receivers.end(), [](auto* c) { return !c->IsFull(); });
  float carry = pool_ * 0.5f;
  if (notFullReceivers > 0) {
    const float share = pool_ * 0.5f / (2.0f * static_cast<float>(notFullReceivers));
    for (CResourceContainer* container : receivers) carry += Give(*container, share);
  } else {
    // With no receiver in need, the whole pool goes on to the players instead of half.
    carry = pool_;
  }
  std::vector<CResourceContainer*> players;
  for (uint32_t id : players_) {
    if (auto* player = dynamic_cast<CPlayer*>(Find(id))) players.push_back(player);
  }
  const auto notFullPlayers = std::count_if(players.begin(), players.end(), [](auto* c) { return !c->IsFull(); });
  pool_ = 0.0f;
  // Also keeps the division below from a zero count, be it that all players are full or that there
  // are none.
  if (notFullPlayers == 0) return;
  const float share = carry / static_cast<float>(notFullPlayers);
  for (CResourceContainer* container : players) pool_ += Give(*container, share);
}

void CTeam::Refresh(uint32_t id, TVector& centre) {
  if (id == kNoObjectId || id == 0) return;
  auto* body = dynamic_cast<ActorBody*>(Find(id));
  TVector middle;
  // When the object is gone or has no box, the last known centre stays in place.
  if (body != nullptr && body->GetBoxCentre(middle)) centre = middle;
}

void CTeam::RefreshCentres() {
  for (size_t i = 0; i < kTeamKeyObjects; ++i) Refresh(keyIds_[i], keyCentres_[i]);
  for (size_t i = 0; i < trackedA_.size(); ++i) Refresh(trackedA_[i], centresA_[i]);
  for (size_t i = 0; i < trackedB_.size(); ++i) Refresh(trackedB_[i], centresB_[i]);
}

// ---------------------------------------------------------------------------
// Start points

std::optional<StartPoint> CTeam::ReadStartFile() {
  LevelService* level = GetCurrentLevel();
  if (level == nullptr) return std::nullopt;
  const std::string& levelFile = level->GetFileName();
  // The length test keeps the subtraction below from wrapping and leaves at least one character
  // before the four-character extension. A level called "arena.lev" leads to
  // "arena_playerstart.bin".
  if (levelFile.size() <= 4 || !DataFileExists(levelFile)) return std::nullopt;
  const std::string name = levelFile.substr(0, levelFile.size() - 4) + kStartFileSuffix;
  uint32_t size = 0;
  FileBuffer data = LoadFile(name.c_str(), &size);
  if (!data) return std::nullopt;
  ByteReader reader(data.get(), size);
  StartPoint start;
  for (float& value : start.frame.matrix.m) value = reader.F32();
  start.frame.position.x = reader.F32();
  start.frame.position.y = reader.F32();
  start.frame.position.z = reader.F32();
  // One check after all the reads covers a file that ends anywhere in the matrix or the position;
  // extra bytes at the end are ignored.
  if (!reader.Ok()) {
    DebugPrintf("CTeam: Player start \"%s\" is shorter than %zu bytes, ignored.\n", name.c_str(), kPlayerStartFileSize);
    return std::nullopt;
  }
  DebugPrintf("Using player start \"%s\"\n", name.c_str());
  return start;
}

std::optional<StartPoint> CTeam::ChooseStartPoint() {
  // A start file wins outright: neither its point nor the fallback below is tested for being
  // occupied.
  if (std::optional<StartPoint> fromFile = ReadStartFile()) return fromFile;
  if (startPoints_.empty()) {
    StartPoint fallback;
    fallback.frame.position = kFallbackStart;
    return fallback;
  }
  platform::SeedRandom(platform::TimeGetTime());
  const size_t count = startPoints_.size();
  const size_t first = static_cast<size_t>(platform::Random()) % count;
  LevelService* level = GetCurrentLevel();
  const TVector half(kStartPointHalfSize, kStartPointHalfSize, kStartPointHalfSize);
  for (size_t step = 0; step < count; ++step) {
    // Walks the points as a ring from a random entry, so each is tried once: with 4 points and a
    // first of 2 the order is 2, 3, 0, 1.
    const StartPoint& point = startPoints_[(first + step) % count];
    const TBox region(point.frame.position - half, point.frame.position + half);
    // The region is a cube with sides of 1.2 around the point. Without a level nothing can be
    // tested, and the random first point is taken.
    if (level == nullptr || !level->IsRegionOccupied(region, kObjectDynamicBody)) return point;
  }
  return std::nullopt;
}
