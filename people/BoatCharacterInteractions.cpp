/*
 * Moves a character in and out of interactions and keeps the data each one leaves behind. Joining
 * always leaves the current interaction first, and leaving either files its data by group or frees
 * it. The owned interaction is held only as an id and is separate from the current one, though
 * both may name the same interaction. Save and Load carry the ids and the data, not the
 * interactions themselves.
 */
#include "people/BoatCharacterInteractions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "people/InteractionFactory.h"

namespace {

// Looked up by group at every meeting and chat request.
constexpr size_t kKeptBuckets = 100;

}  // namespace

CBoatCharacterInteractions::CBoatCharacterInteractions() : kept_(kKeptBuckets) {}

// Frees the current and kept data only. Stopping the current interaction and deleting the owned
// one takes Clear, which needs the character.
CBoatCharacterInteractions::~CBoatCharacterInteractions() = default;

void CBoatCharacterInteractions::LeaveCurrent(CGameObject& character) {
  if (current_ != kNoInteraction) {
    // Stop runs while current_ and the data are still set, so the interaction ends with the
    // character's slots intact.
    if (CInteractionBase* interaction = FindInteraction(current_)) interaction->Stop(character);
  }
  if (currentData_ != nullptr) {
    if (currentData_->keep != 0) {
      KeepInteractionRecord(std::move(currentData_));
    } else {
      currentData_.reset();
    }
  }
  current_ = kNoInteraction;
}

// The old interaction is left even when the new one cannot be joined: going from 5 to a deleted 9
// stops 5, answers false and leaves the character in none. Passing the current id stops it and
// joins again with new data.
bool CBoatCharacterInteractions::SetInteraction(uint32_t id, CGameObject& character) {
  LeaveCurrent(character);
  if (id == kNoInteraction) return false;
  CInteractionBase* interaction = FindInteraction(id);
  if (interaction == nullptr) return false;
  currentData_ = interaction->CreateData(character);
  if (currentData_ == nullptr) return false;
  // Set only once the data exists, and before Start, so that Start finds the character already
  // joined.
  current_ = id;
  interaction->Start(character);
  return true;
}

void CBoatCharacterInteractions::KeepInteractionRecord(std::unique_ptr<CInteractionData> data) {
  if (data == nullptr) return;
  const uint32_t group = data->groupId;
  kept_[group] = std::move(data);
}

CInteractionData* CBoatCharacterInteractions::FindKeptRecord(uint32_t groupId) const {
  const auto it = kept_.find(groupId);
  return it != kept_.end() ? it->second.get() : nullptr;
}

std::unique_ptr<CInteractionData> CBoatCharacterInteractions::TakeKeptRecord(uint32_t groupId) {
  const auto it = kept_.find(groupId);
  if (it == kept_.end()) return nullptr;
  std::unique_ptr<CInteractionData> data = std::move(it->second);
  kept_.erase(it);
  return data;
}

void CBoatCharacterInteractions::ReplaceOwnInteraction(CInteractionBase* interaction) {
  DeleteInteraction(own_);
  own_ = kNoInteraction;
  if (interaction == nullptr) return;
  // The id is read before the pointer is handed over to the registration.
  const uint32_t id = interaction->GetId();
  RegisterInteraction(interaction);
  own_ = id;
}

void CBoatCharacterInteractions::Clear(CGameObject& character) {
  // Leaving comes first: it may file data into the kept map, which is emptied next, and the
  // current interaction may be the owned one deleted last.
  LeaveCurrent(character);
  kept_.clear();
  DeleteInteraction(own_);
  own_ = kNoInteraction;
}

void CBoatCharacterInteractions::Save(ByteWriter& out) const {
  out.U32(own_);
  out.U32(current_);
  SaveInteractionData(out, currentData_.get());
  // By group, so that the same character always writes the same bytes.
  std::vector<uint32_t> groups;
  groups.reserve(kept_.size());
  for (const auto& entry : kept_) groups.push_back(entry.first);
  std::sort(groups.begin(), groups.end());
  for (uint32_t group : groups) SaveInteractionData(out, kept_.at(group).get());
  // The kept list has no count; this mark ends it, and Load stops at the null data it reads there.
  out.U16(kNoSavedRecord);
}

bool CBoatCharacterInteractions::Load(ByteReader& in) {
  const uint32_t own = in.U32();
  const uint32_t current = in.U32();
  std::unique_ptr<CInteractionData> currentData;
  if (!in.Ok() || !LoadInteractionData(in, currentData)) {
    DebugPrintf("CBoatCharacterInteractions: bad current interaction data\n");
    return false;
  }
  std::vector<std::unique_ptr<CInteractionData>> kept;
  for (;;) {
    std::unique_ptr<CInteractionData> data;
    if (!LoadInteractionData(in, data)) {
      DebugPrintf("CBoatCharacterInteractions: bad kept interaction data\n");
      return false;
    }
    if (data == nullptr) break;
    kept.push_back(std::move(data));
  }
  // Nothing is assigned until the whole record has been read. If two kept records share a group,
  // the later one wins.
  own_ = own;
  current_ = current;
  currentData_ = std::move(currentData);
  kept_.clear();
  for (auto& data : kept) KeepInteractionRecord(std::move(data));
  return true;
}
