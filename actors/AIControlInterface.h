#pragma once
// The mixin through which AI scripts drive an actor: its AI name, a stack of
// running script instances with priorities, an optional base script below the
// stack, the trigger rules that start new scripts when a predicate holds, and
// the creature's perception. The virtual operations are the vocabulary scripts
// use; the base answers every query neutrally and ignores every command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/InputEvent.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class C3DPath;
class CAIControlInterface;
class CAIPerception;
class CGameObject;
class CInventory;
class CResourceRegistry;
class CRenderContext;

// One parameter of a script action, as stored in the binary scripts file.
struct AIScriptParam {
  uint32_t kind = 0;
  uint32_t values[3] = {0, 0, 0};
  std::string text;
  uint32_t extra = 0;
};

struct AIScriptAction {
  AIScriptParam main;
  std::vector<AIScriptParam> arguments;
};

struct AITriggerRule {
  uint32_t predicateId = 0;
  int32_t priority = 0;
  std::vector<AIScriptAction> actions;
};

inline constexpr int32_t kGaitWalk = 0;
inline constexpr int32_t kGaitRun = 1;
inline constexpr int32_t kGaitSneak = 2;
inline constexpr int32_t kGaitCrouch = 3;

// A running script, made by the AI manager.
class AIScriptInstance {
 public:
  virtual ~AIScriptInstance() = default;
  // True when the script has finished.
  virtual bool Update(float dt) = 0;
  virtual void DrawDebug(CRenderContext& context) { (void)context; }
  virtual const char* GetName() const = 0;
  virtual void Start(CAIControlInterface& actor) { (void)actor; }
  virtual void Suspend() {}

  int32_t movementMode = kGaitWalk;
  int32_t priority = 0;
};

class CAIControlInterface {
 public:
  CAIControlInterface();
  virtual ~CAIControlInterface();
  CAIControlInterface(const CAIControlInterface&) = delete;
  CAIControlInterface& operator=(const CAIControlInterface&) = delete;

  // Empties the stack; the scripts it owned are deleted.
  virtual void ClearScripts();
  virtual bool EvaluatePredicate(uint32_t predicateId);
  // The nearest node of the path that can be seen from the start point, -1
  // when none is found within maxTries + 1 tries.
  virtual int32_t FindVisiblePathNode(C3DPath& path, const TVector& start, uint32_t maxTries);
  virtual CInventory* GetInventory();
  virtual COrientation& GetViewFrame(COrientation& out);
  virtual TVector& GetBodyPoint(TVector& out);
  virtual TVector& GetEyePoint(TVector& out);
  virtual int32_t GetControllingTeamId();
  virtual CGameObject* GetGameObject();
  virtual float GetHealthFraction();
  virtual float GetRadius();
  virtual TVector& GetVelocity(TVector& out);
  virtual float GetSpeedFraction();
  virtual void StopMoving() {}
  virtual void Crouch() {}
  virtual void Walk() {}
  virtual void Run() {}
  virtual void Sneak() {}
  virtual void MoveTowards(const TVector& target, float speed, float turnRate, float tolerance);
  virtual void MoveAlong(const TVector& offset, float speed, float turnRate);
  // The angle still to turn.
  virtual float TurnTowardsPoint(const TVector& point, float fraction, float dt);
  virtual float TurnTowards(const TVector& direction, float fraction, float dt);
  // True when the item was used.
  virtual bool FireAt(uint32_t item, const TVector& target);
  virtual void HandleInputEvent(const InputEvent& event) { (void)event; }

  void PushScript(std::unique_ptr<AIScriptInstance> script, int32_t priority);
  void SetBaseScript(std::unique_ptr<AIScriptInstance> script);
  void PushRuleActions(const AITriggerRule& rule);
  void AITick(float dt, bool alive);

  const std::string& GetAIName() const { return aiName_; }
  void SetAIName(const std::string& name) { aiName_ = name; }
  AIScriptInstance* GetBaseScript() const { return baseScript_.get(); }
  // The stack top, else the base script; null when neither exists.
  AIScriptInstance* GetCurrentScript() const;
  size_t GetScriptCount() const { return scriptStack_.size(); }
  std::vector<AITriggerRule>& GetTriggerRules() { return triggerRules_; }
  CAIPerception* GetPerception() const { return perception_.get(); }
  void SetPerception(std::unique_ptr<CAIPerception> perception);

 private:
  std::unique_ptr<AIScriptInstance> baseScript_;
  std::unique_ptr<CAIPerception> perception_;
  std::string aiName_ = "NoNameDude";
  std::vector<std::unique_ptr<AIScriptInstance>> scriptStack_;
  std::vector<AITriggerRule> triggerRules_;
};

// One named sound of a body's table: 129-byte entries, a 64-byte name then a
// 65-byte file name. The first entry whose name matches exactly (case counts)
// registers "data/sounds/<file>" and answers its index; -1 otherwise.
inline constexpr size_t kSoundTableNameSize = 64;
inline constexpr size_t kSoundTableEntrySize = 129;
int32_t FindSoundResource(const uint8_t* table, size_t tableBytes, const char* name, CResourceRegistry& registry);

class COctree;
// FindVisiblePathNode's search through a given octree; -1 without one.
int32_t FindVisiblePathNodeIn(COctree* octree, C3DPath& path, const TVector& start, uint32_t maxTries);
