#pragma once
// A headless world with the parameter editor on its real 3D interface scene
// (the editor's scene from the built game folder, copied to a temporary game
// folder that is the working folder), a level with its default camera, and an
// input service whose mouse codes, mouse motion and held keys the tests set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/Camera.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "game/ParamEditorScene.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "level/ParamManager.h"
#include "mesh/MeshData.h"
#include "platform/Process.h"
#include "support/TempDir.h"
#include "../framework/WorldFakes.h"

namespace param_editor_test {

// The world fakes' input with the drag's mouse codes, the mouse motion, the
// cursor bounds and the bound actions' values added.
class EditInput : public world_test::FakeInput {
 public:
  bool IsMouseInputActive(uint32_t code) override { return mouseCodes.count(code) != 0; }
  void GetMouseMotion(float& x, float& y) override {
    x = motionX;
    y = 0.0f;
  }
  void SetCursorBounds(float minX, float minY, float maxX, float maxY) override {
    cursorHeld = minX == maxX && minY == maxY;
  }
  float GetActionValue(uint32_t action) override {
    const auto found = actions.find(action);
    return found != actions.end() ? found->second : 0.0f;
  }

  std::set<uint32_t> mouseCodes;
  float motionX = 0.0f;
  bool cursorHeld = false;
  std::map<uint32_t, float> actions;
};

inline std::filesystem::path BuiltGameData() {
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game" / "data";
}

class ParamEditorTest : public ::testing::Test {
 protected:
  ParamEditorTest() : cwd_(dir_.Path()) {
    std::error_code error;
    for (const char* folder : {"ui/ParamEdit", "fonts", "textures"}) {
      std::filesystem::create_directories(dir_.Path() / "data" / folder, error);
      std::filesystem::copy(BuiltGameData() / folder, dir_.Path() / "data" / folder,
                            std::filesystem::copy_options::recursive, error);
    }
    WorldServiceFactories factories;
    factories.makeInput = [this](void*, void*) {
      auto input = std::make_unique<EditInput>();
      input_ = input.get();
      return input;
    };
    factories.makeParamManager = [] { return std::make_unique<CParamManager>(); };
    RegisterGameLevelType();
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, factories);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    world_->LoadLevel("NumTerrainMeshes = 0\nAddDefaultObserverCamera = true\n", 0);
    InstallParamEditorScene();
    manager_ = GetWorldParamManager();
  }
  ~ParamEditorTest() override {
    if (manager_ != nullptr) manager_->CloseEditor();
    world_.reset();
    InstallParamEditorSceneMaker(nullptr);
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  CParamDef& Kind(const char* name) { return *manager_->FindParamType(name); }
  CGameLevel& Level() { return *dynamic_cast<CGameLevel*>(world_->GetCurrentLevel()); }
  TCamera& Camera() { return Level().GetCurrentGenericCamera()->view; }
  // The camera at the eye, looking along +x.
  void AimCamera(const TVector& eye) {
    Camera().frame.SetIdentity();
    Camera().frame.position = eye;
  }

  ParamWidget* Widget(const char* name) { return manager_->GetScene()->Find(name); }
  ParamWidget* PanelWidget(const char* panel, const char* name) { return Widget(panel)->Find(name); }
  // As a click on a button does.
  void Press(ParamWidget* widget) {
    ASSERT_NE(widget, nullptr);
    widget->SetState(kWidgetSelected);
  }
  void Type(ParamWidget* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    WriteWidget(field, text);
  }
  void Frame() { manager_->Update(0.05f); }
  // Selects the node in the tree as the user's click does; the next frame follows it.
  void Select(const ParamNode& node) {
    manager_->GetScene()->GetTree()->Select(node.Item);
    Frame();
  }
  const ParamNode& Root() { return *manager_->GetRoot(); }
  std::string TreeText(const ParamNode& node) { return manager_->GetScene()->GetTree()->GetText(node.Item); }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  EditInput* input_ = nullptr;
  std::unique_ptr<CGameWorld> world_;
  CParamManager* manager_ = nullptr;
};

// A value block of any kind, built as the kind's default and destroyed with it.
class Value {
 public:
  explicit Value(const CParamDef& kind) : kind_(kind), block_(kind.GetValueSize() + 8) { kind.ConstructDefault(Get()); }
  ~Value() { kind_.Destroy(Get()); }
  void* Get() { return block_.data(); }
  template <class T>
  T& As() {
    return *static_cast<T*>(Get());
  }

 private:
  const CParamDef& kind_;
  std::vector<uint64_t> block_;
};

}  // namespace param_editor_test
