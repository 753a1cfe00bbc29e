#pragma once
// Interactions run one activity of a character. They live in one program-wide
// registry by id; characters hold the id and look the interaction up at every
// use, and keep their own progress in the data object the interaction makes.
#include <cstdint>
#include <memory>
#include <vector>

#include "people/InteractionData.h"

class ByteReader;
class ByteWriter;
class CBoatCharacterInteractions;
class CGameObject;

// Interactions and their data share one set of kind bits.
namespace InteractionKind = DataKind;

inline constexpr uint32_t kFirstInteractionId = 100;

class CInteractionBase {
 public:
  static constexpr uint16_t kTypeId = 0;

  CInteractionBase();
  virtual ~CInteractionBase() = default;
  CInteractionBase(const CInteractionBase&) = delete;
  CInteractionBase& operator=(const CInteractionBase&) = delete;

  virtual bool Load(ByteReader& in);
  virtual void Save(ByteWriter& out) const;
  virtual uint16_t GetTypeId() const { return kTypeId; }
  // The character's data for this interaction, or null when it cannot take part.
  virtual std::unique_ptr<CInteractionData> CreateData(CGameObject& character);
  virtual void Start(CGameObject& character) { (void)character; }
  virtual void Stop(CGameObject& character) { (void)character; }
  virtual void SetCharacterStage(int32_t value, CGameObject& character);
  virtual void SetCharacterUseStage(int32_t value, CGameObject& character);
  // One frame of the character's part; true when its part is over.
  virtual bool Step(float seconds, CGameObject& character) {
    (void)seconds;
    (void)character;
    return true;
  }

  uint32_t GetId() const { return id_; }
  // The key under which characters keep this interaction's data.
  uint32_t GetGroupId() const { return groupId_; }
  uint16_t GetKindFlags() const { return kindFlags_; }
  bool Is(uint16_t kind) const { return (kindFlags_ & kind) == kind; }

 protected:
  void AddKind(uint16_t kind) { kindFlags_ |= kind; }
  void SetGroupId(uint32_t groupId) { groupId_ = groupId; }

 private:
  uint32_t id_ = 0;
  uint32_t groupId_ = 0;
  uint16_t kindFlags_ = 0;
};

// How interactions reach a character's interaction slots (its current data
// and the data it keeps by group); the character class installs it. The
// lookup answers null for an object that is no character.
using InteractionSlotsLookup = CBoatCharacterInteractions* (*)(CGameObject& character);
void InstallInteractionSlotsLookup(InteractionSlotsLookup lookup);
CBoatCharacterInteractions* InteractionSlotsOf(CGameObject& character);
CInteractionData* CurrentInteractionData(CGameObject& character);
// The character's current data when it carries the kind bits of Data, else null.
template <typename Data>
Data* CurrentDataOfKind(CGameObject& character, uint16_t kind) {
  CInteractionData* data = CurrentInteractionData(character);
  return data != nullptr && data->Is(kind) ? static_cast<Data*>(data) : nullptr;
}
// The character's kept data of the group, taken out of its table; null when none.
std::unique_ptr<CInteractionData> TakeKeptInteractionData(CGameObject& character, uint32_t groupId);

// The registry takes ownership. Registering null, or an object already held
// under its id, does nothing; another object under the same id is deleted.
void RegisterInteraction(CInteractionBase* interaction);
void DeleteInteraction(uint32_t id);
void DeleteAllInteractions();
CInteractionBase* FindInteraction(uint32_t id);
size_t InteractionCount();
// Every registered interaction, lowest id first.
std::vector<CInteractionBase*> RegisteredInteractions();

uint32_t NextInteractionId();
// Leaving a game puts the counter back to kFirstInteractionId.
void SetNextInteractionId(uint32_t id);
