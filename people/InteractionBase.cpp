/*
 * Keeps the registry that owns the interactions and the counter that numbers them, and links a
 * character to its interaction data. A new interaction takes its id on construction but can be
 * found only after RegisterInteraction. Character data is reached through an installed lookup;
 * until that is set, each character counts as having none.
 */
#include "people/InteractionBase.h"

#include <algorithm>
#include <unordered_map>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "people/BoatCharacterInteractions.h"

namespace {

uint32_t g_nextId = kFirstInteractionId;
std::unordered_map<uint32_t, std::unique_ptr<CInteractionBase>> g_registry;
InteractionSlotsLookup g_slots = nullptr;

}  // namespace

// Both members read the counter before the body raises it, so a new interaction starts as its own
// group. Raising it in the first initializer would make the two differ.
CInteractionBase::CInteractionBase() : id_(g_nextId), groupId_(g_nextId) { ++g_nextId; }

bool CInteractionBase::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  const uint32_t id = in.U32();
  const uint32_t groupId = in.U32();
  in.U16();  // the constructors have set the kind flags
  // The last id could not be followed by a fresh one.
  if (!in.Ok() || version != 0 || id == UINT32_MAX) return false;
  // The registry is not told of the new id, so load an interaction before registering it;
  // otherwise it stays filed under its old one.
  id_ = id;
  groupId_ = groupId;
  // Keeps fresh ids clear of loaded ones: loading id 250 with the counter at 100 moves it to 251,
  // while a counter at 300 stays.
  if (id >= g_nextId) g_nextId = id + 1;
  return true;
}

void CInteractionBase::Save(ByteWriter& out) const {
  out.U8(0);
  out.U32(id_);
  out.U32(groupId_);
  out.U16(kindFlags_);
}

std::unique_ptr<CInteractionData> CInteractionBase::CreateData(CGameObject& character) {
  return std::make_unique<CInteractionData>(groupId_, character.GetId());
}

void CInteractionBase::SetCharacterStage(int32_t value, CGameObject& character) {
  // Without current data the call does nothing, and the caller is not told.
  if (CInteractionData* data = CurrentInteractionData(character)) data->SetStage(value);
}

void CInteractionBase::SetCharacterUseStage(int32_t value, CGameObject& character) {
  if (CInteractionData* data = CurrentInteractionData(character)) data->SetUseStage(value);
}

void InstallInteractionSlotsLookup(InteractionSlotsLookup lookup) { g_slots = lookup; }

CBoatCharacterInteractions* InteractionSlotsOf(CGameObject& character) {
  return g_slots != nullptr ? g_slots(character) : nullptr;
}

CInteractionData* CurrentInteractionData(CGameObject& character) {
  CBoatCharacterInteractions* slots = InteractionSlotsOf(character);
  return slots != nullptr ? slots->GetCurrentData() : nullptr;
}

std::unique_ptr<CInteractionData> TakeKeptInteractionData(CGameObject& character, uint32_t groupId) {
  CBoatCharacterInteractions* slots = InteractionSlotsOf(character);
  return slots != nullptr ? slots->TakeKeptRecord(groupId) : nullptr;
}

void RegisterInteraction(CInteractionBase* interaction) {
  if (interaction == nullptr) return;
  const uint32_t id = interaction->GetId();
  if (FindInteraction(id) == interaction) return;
  // The old holder of the id is gone before the new one moves in, so that its
  // destructor cannot reach the newcomer through the id.
  DeleteInteraction(id);
  g_registry[id].reset(interaction);
}

void DeleteInteraction(uint32_t id) {
  const auto found = g_registry.find(id);
  if (found == g_registry.end()) return;
  // Holding the object here delays its destructor until the function returns, after the entry is
  // erased. A destructor that looks up or deletes its own id then finds nothing, and the map is
  // not changed in the middle of an erase.
  const std::unique_ptr<CInteractionBase> doomed = std::move(found->second);
  g_registry.erase(found);
}

void DeleteAllInteractions() {
  // Destructors may delete further interactions by id; they find none.
  const auto doomed = std::move(g_registry);
  // A moved-from map is valid but its content is unspecified, so it is emptied before the
  // destructors run at the end of the function.
  g_registry.clear();
}

CInteractionBase* FindInteraction(uint32_t id) {
  const auto found = g_registry.find(id);
  return found != g_registry.end() ? found->second.get() : nullptr;
}

size_t InteractionCount() { return g_registry.size(); }

std::vector<CInteractionBase*> RegisteredInteractions() {
  std::vector<CInteractionBase*> list;
  list.reserve(g_registry.size());
  for (const auto& entry : g_registry) list.push_back(entry.second.get());
  // The hash map has no dependable order; sorting by id gives callers a repeatable one. The
  // pointers are borrowed and die with their registry entries.
  std::sort(list.begin(), list.end(),
            [](const CInteractionBase* a, const CInteractionBase* b) { return a->GetId() < b->GetId(); });
  return list;
}

uint32_t NextInteractionId() { return g_nextId; }
// The value is not checked against live interactions. It must lie above their ids, since
// registering a second object under a used id deletes the first.
void SetNextInteractionId(uint32_t id) { g_nextId = id; }
