#pragma once
// The base of every person on board. It holds the character's behaviour
// state, personality, condition and type record, its target use point and
// partner, its part in interactions, its private use-point grants, the use
// points it failed to reach, its recent comments and its thought bubble.
// Guests and the crew derive from it and supply the choices.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Vector.h"
#include "people/BoatCharacterInteractions.h"
#include "people/CharacterBehaviour.h"
#include "people/CharacterCondition.h"
#include "people/Personality.h"
#include "ship/AnimatedObject.h"
#include "ship/UsePoint.h"

struct AnimSequence;
class CBoatCharacterComments;
class CCharacterInteraction;
class CCommonCharacterAttributes;
class CUsePoint;

class CShip;

inline constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;

// What characters need of the running game: its ship, its storm level and
// the in-game logic's list of hurt characters. The game installs it when a
// game starts; without one there is no ship and the sea is calm.
class BoatCharacterGame {
 public:
  virtual ~BoatCharacterGame() = default;
  virtual CShip* GetShip() { return nullptr; }
  virtual float GetStormLevel() { return 0.0f; }
  virtual void AddPatient(uint32_t characterId) { (void)characterId; }
  virtual void RemovePatient(uint32_t characterId) { (void)characterId; }
  virtual bool HasPatient(uint32_t characterId) {
    (void)characterId;
    return false;
  }
  // The hurt characters waiting for a nurse, in the order they were hurt.
  virtual std::vector<uint32_t> GetPatients() { return {}; }
  // The screens' guest statistics window (reused when one is open) or the
  // crew window, showing the character and queuing its id.
  virtual void ShowGuestWindow(uint32_t characterId) { (void)characterId; }
  virtual void ShowStaffWindow(uint32_t characterId) { (void)characterId; }
};
// Null puts back the answers of a game that is not running.
void InstallBoatCharacterGame(BoatCharacterGame* game);
BoatCharacterGame& GetBoatCharacterGame();

// Lets interactions reach a character's interaction slots and the saved-game
// reader make plain characters (type 0xEEEE) and crew. Called once at start-up.
void InstallBoatCharacterHooks();

class CBoatCharacter : public CAnimatedObject {
 public:
  CBoatCharacter();
  ~CBoatCharacter() override;

  // Drift of the condition, the thought bubble, the own character
  // interaction, the animation, then the step of the current state.
  void Update(float seconds) override;
  // The path (developers), the mesh, the shadow and the thought bubble.
  void Draw(CRenderContext& context) override;
  // Re-filed in the octree only once it has moved 0.2 from its box.
  void UpdateBounds(CSpacialHeirarchy* hierarchy) override;
  uint16_t GetSaveTypeId() const override { return kSaveTypeBoatCharacter; }
  // Opens the statistics window on this character.
  bool OnSelected() override;
  bool RefusesOpenFloor() const override { return false; }
  // The type name, the object's record, then the character's fields. A
  // loaded character keeps the deck lists as the decks' own records left them.
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;

  bool IsHeldOrFalling() const { return state_ == kStateHeld || state_ == kStateFalling; }
  // A new character interaction owned by this character replaces the old one.
  virtual void RestartOwnInteraction();
  // The hurt bubble below hurt health, else none; both bubble timers 1 s.
  virtual void PickThought();
  virtual uint32_t FindAlternativeUsePoint(uint32_t usePointId);
  // Using the point for one tick; true when done (here at once).
  virtual bool UseTick(float seconds, CUsePoint* point);
  // 0 refuse, 1 not now, 2 likes the asker but busy, 3 yes.
  virtual int32_t RespondToChat(CBoatCharacter* asker);
  virtual void SetTarget(uint32_t usePointId);
  virtual void ChooseNextActivity(float seconds) { (void)seconds; }
  virtual void WaitStep(float seconds);
  virtual void InteractStep(float seconds);
  virtual void OnStateChange(int32_t newState) { (void)newState; }
  // Leaves every activity: state 8 when held, else 0.
  virtual void ResetActivity(bool held);
  virtual bool SetInteraction(uint32_t interactionId);
  // Leaves every activity; the world deletes the character at its next tick.
  virtual void RemoveFromWorld();
  // Whether this character is a nurse treating that one.
  virtual bool IsTreating(uint32_t patientId) const {
    (void)patientId;
    return false;
  }
  // The player let go of the held character: it falls.
  void Slip();
  // Tripping over a mark: health lost, and the fall-over animation when the mesh has one.
  void StumbleDrunk(float amount);
  float GetNausea() const;
  // A mark on the deck under the character; drunkenness falls by a third.
  void Puke();
  bool CanStumble() const { return canStumble_ != 0; }
  bool IsWaitTimerClear() const { return waitTimer_ == 0.0f; }
  float GetChatTimer() const { return chatTimer_; }
  // Nothing plays, or the current key sequence has reached its end.
  bool IsAnimationDone() const;

  // Rolls the personality, loads the type's mesh, faces the placement's
  // forward direction on the horizontal and joins the deck at its height.
  // False when the mesh cannot be loaded.
  virtual bool Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
                     bool addToWorld);
  // Places the collider and follows the deck at the new height.
  void SetPosition(const COrientation& placement);
  // Moves the character's id from its deck's guest or crew list to the new one's.
  void ChangeDeck(int32_t deckIndex);
  // Shown on the viewed deck, hidden above it, and below it only where the
  // deck over the character does not cover it.
  void UpdateVisibility();

  void SetState(int32_t state);
  int32_t GetState() const { return state_; }

  // Targets the point and searches a walk to it; true (state 1) when found.
  bool WalkToTarget(uint32_t usePointId);
  // A walk to the point, without length limit, into the path.
  bool PathTo(const TVector& point);
  // After a walk to a use point was tried: forget failures, or remember this one.
  void OnPathResult(bool started, CUsePoint* point);
  // The walk style the condition selects, stored in it; answers its sequence.
  virtual const char* ChooseWalkAnimation();
  virtual void StartWalking(float seconds);
  virtual void WalkStep(float seconds);
  virtual void StartAtTarget(float seconds);
  // Turns the desired facing towards the next waypoint.
  void FacePathEnd();

  CUsePoint* GetTargetUsePoint() const;
  uint32_t GetTargetUsePointId() const { return target_; }
  uint32_t GetPreviousTargetUsePointId() const { return previousTarget_; }
  uint32_t GetTargetCharacter() const { return targetCharacter_; }
  void SetTargetCharacter(uint32_t id) { targetCharacter_ = id; }
  void SetChatTimer(float seconds) { chatTimer_ = seconds; }

  bool GrantUsePoint(uint32_t usePointId);
  bool RevokeUsePoint(uint32_t usePointId);
  bool HasUsePointGrant(uint32_t usePointId) const;
  const std::vector<uint32_t>& GetPrivateUsePoints() const { return privateUsePoints_; }

  // A walk to the point could not start: wait a little, remember the point
  // and its building as unreachable, show the blocked bubble.
  void RememberUnreachable(const CUsePoint& point);
  bool HasFailedUsePoint(const CUsePoint& point) const;
  bool HasFailedBuilding(const CUsePoint& point) const;
  int32_t GetFailureCount() const { return failureCount_; }
  uint32_t GetAttendingNurse() const { return attendingNurse_; }
  void SetAttendingNurse(uint32_t nurseId) { attendingNurse_ = nurseId; }

  // Interaction slots (the own character interaction, the current one and
  // the kept data of past ones).
  CBoatCharacterInteractions& Interactions() { return interactions_; }
  void KeepInteractionRecord(std::unique_ptr<CInteractionData> data);
  CInteractionData* FindKeptRecord(uint32_t groupId) const { return interactions_.FindKeptRecord(groupId); }
  CCharacterInteraction* GetOwnCharacterInteraction() const;
  bool IsFreeToChat() const;

  void AddComment(int32_t kind, const char* text);
  void AddNeedComment(int32_t needIndex);
  const CBoatCharacterComments& Comments() const { return *comments_; }

  int32_t GetThought() const { return thought_; }
  void SetThought(int32_t thought, float seconds, float repickSeconds);

  CharacterPersonality& Personality() { return personality_; }
  const CharacterPersonality& Personality() const { return personality_; }
  CCharacterCondition& Condition() { return *condition_; }
  const CCharacterCondition& Condition() const { return *condition_; }
  const CCommonCharacterAttributes* GetTypeRecord() const { return type_; }

  // Waypoints from the end of the walk back to its start (next one last).
  std::vector<TVector>& Path() { return path_; }
  int32_t GetDeckIndex() const { return deckIndex_; }
  float GetWaitTime() const { return waitTime_; }

 protected:
  void RebuildNearby();
  // The first nearby character ahead within 0.4 m of the next two metres.
  CBoatCharacter* FindBlocker() const;
  void Pause();
  // A five-point arc around the blocker, replacing the path ahead.
  void Sidestep(const CBoatCharacter& blocker);
  // Pauses (true) for a passing blocker, else walks around it.
  bool MeetBlocker();
  // The periodic look for blockers; true when the step ends in a pause.
  bool StepAvoidance();
  // True while a pause holds the walk.
  bool ResumeAfterPause(float seconds);
  // The chat timer's look for company; true when a meeting began.
  bool StepCompany();
  std::vector<CBoatCharacter*> ChatCandidates();
  // Friends first, then the others in random passes; null when nobody accepts.
  CBoatCharacter* AskForChat(const std::vector<CBoatCharacter*>& candidates);
  bool FindChatPartner();
  // Run on the chosen partner: it walks up to one metre in front of the initiator.
  bool ApproachPartner(CBoatCharacter& initiator);
  // True while throwing up holds the walk.
  bool StepPuking(float seconds);
  void HeldStep(float seconds);
  void FallStep(float seconds);
  void HurtStep(float seconds);
  void StumbleStep();
  // The first deck face under the fall's segment, from the viewed deck down.
  bool FindLanding(const TVector& from, const TVector& to, TVector& landing) const;
  void Land(const TVector& at);
  // A sound of the type's own folder.
  std::string SoundFile(const char* name) const;
  void FollowDeck();
  float WalkingSpeed() const;
  // Passes the next waypoint when it lies within the step; false when the path ran out.
  bool PassWaypoint(float step);
  void TurnTowardsDesiredFacing();
  void Complain();
  // The guest or crew list of a deck that this character's kind belongs in.
  std::vector<uint32_t>* DeckList(int32_t deckIndex) const;
  void LeaveDeckLists();
  // Takes the id off the list that joining the deck index entered it in.
  void ForgetDeckIndex();
  bool LoadFields(ByteReader& reader, uint8_t version);
  // The nurse whose patient this hurt character is, or kNoCharacter.
  uint32_t FindTreatingNurse() const;
  void PlayIdle(bool restart);

  int32_t state_ = kStateChoosing;
  CharacterPersonality personality_;
  uint32_t target_ = kNoUsePointId;
  uint32_t previousTarget_ = kNoUsePointId;
  uint32_t attendingNurse_ = kNoCharacter;
  CBoatCharacterInteractions interactions_;
  uint8_t puking_ = 0;
  int32_t thought_ = -1;
  float thoughtTimer_ = 0.0f;
  float thoughtRepickTimer_ = 0.0f;
  std::vector<uint32_t> unreachableUsePoints_;
  std::vector<uint32_t> unreachableBuildings_;
  std::unique_ptr<CBoatCharacterComments> comments_;
  float waitTimer_ = 0.0f;
  int32_t detourMark_ = -1;
  uint32_t frameCounter_ = 0;
  int32_t blockedCount_ = 0;
  std::unique_ptr<CCharacterCondition> condition_;
  const CCommonCharacterAttributes* type_ = nullptr;
  TVector desiredFacing_{1.0f, 0.0f, 0.0f};
  std::vector<uint32_t> privateUsePoints_;
  uint32_t targetCharacter_ = kNoCharacter;
  float chatTimer_ = 0.0f;
  float waitTime_ = 0.0f;
  int32_t failureCount_ = 0;
  std::vector<TVector> path_;
  int32_t deckIndex_ = -1;
  TVector reservedVector_;     // kept in saved games only
  uint32_t reservedWord_ = 0;  // kept in saved games only
  uint8_t canPuke_ = 0;
  uint8_t canStumble_ = 0;
  std::vector<uint32_t> nearby_;
  const AnimSequence* savedSequence_ = nullptr;
  int32_t voiceSound_ = -1;
  float voiceTimer_ = 0.0f;
  TVector velocity_;
};
