#pragma once
// A passenger: a character with ten growing needs, a purse, a name, a cabin
// and the members of its booking party. With nothing to do it walks to the
// use point that best serves its needs; its mood falls while needs go unmet.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "people/BoatCharacter.h"
#include "people/GuestNeeds.h"

class CGuest : public CBoatCharacter {
 public:
  CGuest();

  // Needs grow, the character steps, pressing needs cost happiness.
  void Update(float seconds) override;
  uint16_t GetSaveTypeId() const override { return kSaveTypeGuest; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  // The guest's own part of the record, after the character's.
  void SaveGuestFields(ByteWriter& writer) const;
  bool LoadGuestFields(ByteReader& reader);

  // The character's setup, then the purse and the type's name.
  bool Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
             bool addToWorld) override;
  void PickThought() override;
  uint32_t FindAlternativeUsePoint(uint32_t usePointId) override;
  bool UseTick(float seconds, CUsePoint* point) override;
  int32_t RespondToChat(CBoatCharacter* asker) override;
  void SetTarget(uint32_t usePointId) override;
  void ChooseNextActivity(float seconds) override;
  // Gives up the cabin, then leaves like any character.
  void RemoveFromWorld() override;

  // How much the guest wants the point now; kUnusablePointScore when it cannot use it.
  float ScoreUsePoint(CUsePoint& point);
  // Surname first, then a first name from the male or the female table.
  void ChooseNames();
  std::string GetFullName() const;
  const std::string& GetSurname() const { return surname_; }
  void SetSurname(const std::string& surname) { surname_ = surname; }
  // Gives the cabin back before the guest goes.
  void LeaveWorld() override;
  void AddRelation(uint32_t guestId, uint32_t relationKind) { relations_.emplace_back(guestId, relationKind); }

  GuestNeeds& Needs() { return needs_; }
  const GuestNeeds& Needs() const { return needs_; }
  float GetMoney() const { return money_; }
  void SetMoney(float money) { money_ = money; }
  uint32_t GetCabin() const { return cabin_; }
  void SetCabin(uint32_t cabin) { cabin_ = cabin; }
  uint32_t GetLastBuilding() const { return lastBuilding_; }
  uint32_t GetLegs() const { return legs_; }
  void AddLeg() { ++legs_; }
  bool IsLeaving() const { return leaving_ != 0; }
  void SetLeaving(bool leaving) { leaving_ = leaving ? 1 : 0; }
  const std::vector<std::pair<uint32_t, uint32_t>>& Relations() const { return relations_; }

 private:
  CUsePoint* FindBestUsePoint();
  bool ConsidersPoint(CUsePoint* point, bool reportNonGuest) const;
  bool BuildingStopsUse(const CUsePoint& point) const;

  GuestNeeds needs_;
  uint32_t cabin_ = 0xFFFFFFFFu;
  uint8_t departure_ = 0;
  uint8_t leaving_ = 0;
  std::string firstName_;
  std::string surname_;
  float money_ = 0.0f;
  std::vector<std::pair<uint32_t, uint32_t>> relations_;
  uint32_t clothesVariant_ = 0;
  uint32_t legs_ = 0;
  uint32_t lastBuilding_ = 0xFFFFFFFFu;
};

// Lets the saved-game reader make guests (type 0x6E57). Called once at start-up.
void InstallGuestHooks();
