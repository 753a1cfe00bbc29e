#pragma once
// The level's switches. Each trigger has an id and a value between 0 and 1
// that it recomputes every tick: from a region around a node of a level mesh
// (attach triggers), from a box of the level's trigger file (manual
// triggers), from another trigger, from a script camera's time window or from
// the level itself (game-world triggers).
#include <cstdint>

#include "framework/Box.h"
#include "framework/Vector.h"
#include "level/GenericCam.h"

class CMeshInstance;
class CTriggerManager;

class CTrigger {
 public:
  CTrigger() = default;
  virtual ~CTrigger() = default;
  CTrigger(const CTrigger&) = delete;
  CTrigger& operator=(const CTrigger&) = delete;

  virtual float GetValue() const { return value; }
  virtual void GetBox(TBox& out) const = 0;
  virtual float GetRadius() const = 0;
  virtual void GetCenter(TVector& out) const = 0;
  virtual void Update() {}

  // Set by the manager that takes the trigger.
  void SetManager(CTriggerManager* owner) { manager_ = owner; }
  CTriggerManager* GetManager() const { return manager_; }

  uint8_t enabled = 1;
  uint32_t id = 0;
  float value = 0.0f;
  // Non-zero: the trigger is updated only on ticks where the shared tick
  // counter has one of these bits.
  uint32_t updateMask = 0;

 private:
  CTriggerManager* manager_ = nullptr;
};

// A trigger whose region is a trigger node of a level mesh: the node's local
// box moved by its world position, and its radius.
class CAttachTrigger : public CTrigger {
 public:
  void GetBox(TBox& out) const override;
  float GetRadius() const override { return radius_; }
  void GetCenter(TVector& out) const override;
  // Reads the kind's own keys; false refuses the trigger.
  virtual bool ReadParams(const char* text) = 0;

  // Takes the node's region from its data (a node whose data is too short has
  // an empty region at the node).
  void BindNode(CMeshInstance* instance, uint32_t node);
  uint32_t GetNode() const { return node_; }

 private:
  CMeshInstance* instance_ = nullptr;
  uint32_t node_ = 0xFFFFFFFFu;
  TBox localBox_;
  float radius_ = 0.0f;
};

// What a script trigger needs of a camera that runs a script.
class CScriptCam : public CGenericCam {
 public:
  virtual uint32_t GetScriptId() const = 0;
  virtual float GetScriptTime() const = 0;
};

class CScriptTrigger : public CAttachTrigger {
 public:
  bool ReadParams(const char* text) override;
  void Update() override;

  uint32_t cameraScriptId = 0;
  float start = 0.0f;
  float end = 0.0f;

 private:
  CScriptCam* FindCamera() const;

  CScriptCam* camera_ = nullptr;
};

// The proximity kinds: a point inside the box the node had when the
// parameters were read, or, when moving, within the radius of the node now.
class CProximityTrigger : public CAttachTrigger {
 public:
  bool ReadParams(const char* text) override;
  void Update() override;

  uint8_t moving = 0;
  TBox box;

 protected:
  // The point tested; false when there is none (the value becomes 0).
  virtual bool GetProbePoint(TVector& out) const = 0;
};

class CCameraProximityTrigger : public CProximityTrigger {
 protected:
  bool GetProbePoint(TVector& out) const override;
};

class CLocalAvatarProximityTrigger : public CProximityTrigger {
 protected:
  bool GetProbePoint(TVector& out) const override;
};

// Any bounded object of mask 0x8000 touching the node's sphere; tested on 16
// ticks out of 32.
class CObjectProximityTrigger : public CProximityTrigger {
 public:
  static constexpr uint32_t kObjectMask = 0x8000;

  bool ReadParams(const char* text) override;
  void Update() override;

 protected:
  bool GetProbePoint(TVector& out) const override;
};

// One minus another trigger's value of the previous tick.
class CInverseTrigger : public CAttachTrigger {
 public:
  bool ReadParams(const char* text) override;
  void Update() override;

  uint32_t targetId = 0;
};

// A box of the level's trigger file. Its value stays 0.
class CManualTrigger : public CTrigger {
 public:
  void GetBox(TBox& out) const override { out = box; }
  float GetRadius() const override;
  void GetCenter(TVector& out) const override;

  TBox box;
};

// The local avatar's box centre inside the box.
class CManualProximityTrigger : public CManualTrigger {
 public:
  void Update() override;
};

// The level's answer for the id, computed when asked.
class CGameWorldTrigger : public CAttachTrigger {
 public:
  float GetValue() const override;
  bool ReadParams(const char* text) override {
    (void)text;
    return false;
  }
};

// The avatar's box centre; false without an avatar that is a bounded object.
bool GetLocalAvatarCenter(CTriggerManager& manager, TVector& out);
// A number of a parameter text as a 32-bit word: truncated toward zero, a
// negative value wrapping as its 32-bit two's complement (-1 is all ones).
uint32_t TruncateToWord(float value);
// Bounds included on every axis.
bool IsPointInBox(const TBox& box, const TVector& p);
