#pragma once
// The front end's two small dialogs, each its own 3D scene laid over the main
// menu. Neither calls back: each writes its answer (0 confirmed, 1 refused)
// into an integer its creator owns and polls.
#include <cstdint>

#include "ui/3d/3DUIActionLayer.h"

inline constexpr int32_t kDialogIdle = 2;
inline constexpr int32_t kDialogWaiting = 3;
inline constexpr int32_t kDialogYes = 0;
inline constexpr int32_t kDialogNo = 1;

class CShellEnterNameScreen final : public C3DUIActionLayer {
 public:
  static constexpr const char* kScenePath = "data/ui/shell_entername/shell_entername.mesh";
  static constexpr int kMaxName = 30;

  void SetTargets(int32_t* answer, char* name) {
    answer_ = answer;
    name_ = name;
  }
  void OnAdded(bool added) override;
  void Update(float dt) override;

 private:
  void Answer(int32_t value);
  int32_t* answer_ = nullptr;
  char* name_ = nullptr;
};

class CShellYesNoScreen final : public C3DUIActionLayer {
 public:
  static constexpr const char* kScenePath = "data/ui/shell_yesno/shell_yesno.mesh";

  void SetTarget(int32_t* answer) { answer_ = answer; }
  void OnAdded(bool added) override;
  void Update(float dt) override;

 private:
  int32_t* answer_ = nullptr;
};
