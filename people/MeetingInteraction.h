#pragma once
// A meeting of two characters: the owner waits, the partner walks up, they
// greet, talk and part. Every character owns one of its own.
#include <cstddef>
#include <functional>

#include "people/InteractionBase.h"

struct CharacterPersonality;

namespace MeetingStage {
inline constexpr int32_t kEnded = -1;
inline constexpr int32_t kWaiting = 0;
inline constexpr int32_t kGreeting = 1;
inline constexpr int32_t kTalking = 2;
inline constexpr int32_t kParting = 3;
}  // namespace MeetingStage

class CCharacterInteraction : public CInteractionBase {
 public:
  static constexpr uint16_t kTypeId = 43936;

  CCharacterInteraction() { AddKind(InteractionKind::kCharacter); }

  bool Load(ByteReader& in) override;
  void Save(ByteWriter& out) const override;
  uint16_t GetTypeId() const override { return kTypeId; }
  // The owner's data toward its partner comes from the partner's own
  // interaction; anyone else's is kept or made with its feelings toward the owner.
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override;
  // The owner starts waiting; the partner it expects greets it face to face.
  void Start(CGameObject& character) override;
  // Stores the stage and plays its animation.
  void SetCharacterStage(int32_t value, CGameObject& character) override;
  // Greeting, talking and parting; true when the character's part is over.
  bool Step(float seconds, CGameObject& character) override;
  void Stop(CGameObject& character) override;

  // The owner's watchdog while waiting for and talking with the partner.
  float meetingTime = 0.0f;
  float talkTime = 0.0f;
  uint8_t active = 0;
  uint32_t spareValue = 0;
  int32_t ownerId = -1;
  int32_t partnerId = -1;
  int32_t stage = MeetingStage::kEnded;
};

// What a meeting reads of one side.
struct MeetingSide {
  const CharacterPersonality* personality = nullptr;
  float happiness = 0.0f;
  float drunkenness = 0.0f;
  const char* typeName = "";
  bool activityDirector = false;
};

// The friendliness and attraction of `self` toward `other`, into the data.
void ComputeFeelings(CCharacterInteractionData& data, const MeetingSide& self, const MeetingSide& other);

// How much a side wants a tryst after the meeting (below 0: not at all).
float TrystWish(const MeetingSide& side, float attraction);
// Both must want it; then the chance is the product of the two wishes.
bool WantsTryst(float wishA, float wishB, float random);

struct MeetingAnimation {
  const char* name;
  float weight;
};
enum class MeetingAnimationTable { kWaiting, kFriendlyTalk, kUnfriendlyTalk };
// A weighted draw among the table's animations the mesh has; null when it has none.
const char* ChooseMeetingAnimation(MeetingAnimationTable table, const std::function<bool(const char*)>& hasSequence);
