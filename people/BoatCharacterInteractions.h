#pragma once
// A character's part in interactions: the interaction it owns, the one it
// takes part in with its data there, and the data of past interactions kept
// by group. Interactions are looked up by id at every use, so one deleted
// meanwhile is simply not found.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "people/InteractionBase.h"

class ByteReader;
class ByteWriter;
class CGameObject;

inline constexpr uint32_t kNoInteraction = 0xFFFFFFFFu;

class CBoatCharacterInteractions {
 public:
  CBoatCharacterInteractions();
  ~CBoatCharacterInteractions();
  CBoatCharacterInteractions(const CBoatCharacterInteractions&) = delete;
  CBoatCharacterInteractions& operator=(const CBoatCharacterInteractions&) = delete;

  // Leaves the current interaction (its data kept when flagged so, else
  // deleted) and joins the one with the id; kNoInteraction only leaves.
  // True when the character is now in an interaction.
  bool SetInteraction(uint32_t id, CGameObject& character);

  // Files the data under its group; older data of that group is deleted.
  void KeepInteractionRecord(std::unique_ptr<CInteractionData> data);
  CInteractionData* FindKeptRecord(uint32_t groupId) const;
  // The kept data leaves the map; the caller owns it.
  std::unique_ptr<CInteractionData> TakeKeptRecord(uint32_t groupId);

  // Deletes the owned interaction and registers the new one in its place.
  void ReplaceOwnInteraction(CInteractionBase* interaction);
  // Leaves, forgets the kept data and deletes the owned interaction.
  void Clear(CGameObject& character);

  // The interaction ids, the current data and the kept data, as in a saved
  // character. A refused record leaves the slots as they were.
  void Save(ByteWriter& out) const;
  bool Load(ByteReader& in);

  uint32_t GetOwnInteraction() const { return own_; }
  uint32_t GetCurrentInteraction() const { return current_; }
  CInteractionData* GetCurrentData() const { return currentData_.get(); }
  size_t GetKeptCount() const { return kept_.size(); }

 private:
  void LeaveCurrent(CGameObject& character);

  uint32_t own_ = kNoInteraction;
  uint32_t current_ = kNoInteraction;
  std::unique_ptr<CInteractionData> currentData_;
  std::unordered_map<uint32_t, std::unique_ptr<CInteractionData>> kept_;
};
