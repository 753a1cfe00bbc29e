/*
 * Declares the data an interaction keeps for a character: a common base with group, stage and kind
 * bits, a use-point branch with timers and animation state, and two classes beside that branch.
 * Constructors set the kind bits, and loading does not restore a subclass's bits, so an object of
 * the right class must exist before its Load is called. The type id names that class for saved
 * records.
 */
#pragma once
// The state of one character in one interaction. The kind flags tell the data
// classes apart: code that needs a subclass tests its bit first.
#include <cstdint>

class ByteReader;
class ByteWriter;

namespace DataKind {
inline constexpr uint16_t kUsePoint = 0x01;
inline constexpr uint16_t kBoardBoat = 0x02;
inline constexpr uint16_t kGuestService = 0x04;
inline constexpr uint16_t kStaffService = 0x08;
inline constexpr uint16_t kCharacter = 0x10;
inline constexpr uint16_t kTryst = 0x20;
inline constexpr uint16_t kNurse = 0x40;  // the nurse's interaction keeps no data of its own
inline constexpr uint16_t kJanitor = 0x80;
}  // namespace DataKind

// The largest finite float. Subtracting a frame's seconds from it rounds back to the same value,
// so a countdown that starts here never runs down.
inline constexpr float kNoTimeLimit = 3.4028235e38f;

class CInteractionData {
 public:
  static constexpr uint16_t kTypeId = 0;

  CInteractionData() = default;
  CInteractionData(uint32_t groupId, uint32_t characterId, uint16_t kindFlags = 0)
      : groupId(groupId), characterId(characterId), kindFlags(kindFlags) {}
  // Must be virtual, because interactions hand this data out as unique_ptr to the base and
  // subclasses are deleted through it.
  virtual ~CInteractionData() = default;

  virtual bool Load(ByteReader& in);
  virtual void Save(ByteWriter& out);
  virtual uint16_t GetTypeId() const { return kTypeId; }
  virtual int32_t SetStage(int32_t value) { return stage = value; }
  virtual int32_t SetUseStage(int32_t value) { return useStage = value; }

  // All the asked bits must be set: flags 0x05 pass for 0x01 and for 0x05 but fail for 0x06.
  bool Is(uint16_t kind) const { return (kindFlags & kind) == kind; }

  // The key under which a character keeps the data; it is the interaction's group id, which can
  // differ from its own id.
  uint32_t groupId = 0;
  uint32_t characterId = 0;
  uint16_t kindFlags = 0;
  uint8_t keep = 0;
  int32_t stage = -1;
  int32_t useStage = -1;
};

class CUsePointData : public CInteractionData {
 public:
  static constexpr uint16_t kTypeId = 24215;

  CUsePointData() { kindFlags = DataKind::kUsePoint; }
  // The use-point bit is added here, so a subclass passes only its own: tryst data passes 0x20 and
  // ends up with 0x21.
  CUsePointData(uint32_t groupId, uint32_t characterId, uint16_t kindFlags)
      : CInteractionData(groupId, characterId, kindFlags | DataKind::kUsePoint) {}

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  uint8_t done = 0;
  uint8_t animateJoint = 0;
  uint8_t costPaid = 0;
  float minTimeLeft = 0.0f;
  float maxTimeLeft = kNoTimeLimit;
  uint8_t animationChosen = 0;
  int32_t animationIndex = 1;
};

class CGuestServiceData : public CUsePointData {
 public:
  static constexpr uint16_t kTypeId = 24871;
  // Records of this type id hold only the use-point part.
  static constexpr uint16_t kOldTypeId = 24879;

  // The parent's default constructor has set only the use-point bit; this assignment replaces the
  // flags, so it must name both.
  CGuestServiceData() { kindFlags = DataKind::kUsePoint | DataKind::kGuestService; }
  CGuestServiceData(uint32_t groupId, uint32_t characterId)
      : CUsePointData(groupId, characterId, DataKind::kGuestService) {}

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  // Must be nonzero before Load when the record has kOldTypeId, since Load chooses the layout by
  // it. Save sets it back to 0.
  uint8_t oldFormat = 0;
  float waitTime = 15.0f;
};

class CStaffServiceData : public CUsePointData {
 public:
  static constexpr uint16_t kTypeId = 33071;
  static constexpr uint8_t kOrderWaiting = 0x01;
  static constexpr uint8_t kDeliveryWaiting = 0x02;

  CStaffServiceData() {
    kindFlags = DataKind::kUsePoint | DataKind::kStaffService;
    // Plain use-point data starts with 0 here. The 1 survives a use-point part of version 0, which
    // does not store the field; later versions overwrite it.
    animationChosen = 1;
  }
  CStaffServiceData(uint32_t groupId, uint32_t characterId)
      : CUsePointData(groupId, characterId, DataKind::kStaffService) {
    animationChosen = 1;
  }

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  // Holds the two waiting bits above, which can be set together as 0x03.
  uint8_t serviceFlags = 0;
};

class CTrystData : public CUsePointData {
 public:
  static constexpr uint16_t kTypeId = 65223;

  CTrystData() { kindFlags = DataKind::kUsePoint | DataKind::kTryst; }
  CTrystData(uint32_t groupId, uint32_t characterId) : CUsePointData(groupId, characterId, DataKind::kTryst) {}

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  float trystTime = 25.0f;
};

// Derives from the base directly, so it has no use timers and fails a test for kUsePoint; a cast
// to CUsePointData would be wrong.
class CCharacterInteractionData : public CInteractionData {
 public:
  static constexpr uint16_t kTypeId = 47806;

  CCharacterInteractionData() { kindFlags = DataKind::kCharacter; }
  CCharacterInteractionData(uint32_t groupId, uint32_t characterId)
      : CInteractionData(groupId, characterId, DataKind::kCharacter) {}

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  float friendliness = 0.0f;
  float attraction = 0.0f;
  uint8_t releasePartner = 1;
  float happinessEffect = 0.0f;
  // Saved and loaded with the rest, so its place in the record must stay even where the value is
  // not used.
  int32_t spareValue = -1;
};

// Also outside the use-point branch: its one timer is its own, and loading takes no kind bits from
// the record.
class CJanitorData : public CInteractionData {
 public:
  static constexpr uint16_t kTypeId = 37326;

  CJanitorData() { kindFlags = DataKind::kJanitor; }
  CJanitorData(uint32_t groupId, uint32_t characterId)
      : CInteractionData(groupId, characterId, DataKind::kJanitor) {}

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) override;
  uint16_t GetTypeId() const override { return kTypeId; }

  float moppingTimeLeft = 0.0f;
};
