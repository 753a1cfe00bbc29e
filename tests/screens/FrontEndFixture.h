#pragma once
// A headless world holding the front end's own sample content (a copy of
// the built game folder's data tree in a temporary folder, which is the
// working folder while the test runs), and helpers that press scene buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "framework/GameWorld.h"
#include "screens/frontend/FrontEndGame.h"
#include "screens/frontend/MainScreen.h"
#include "screens/frontend/ProfilePage.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIResourceCache.h"
#include "ui/text3d/TextureFontRegistry.h"

namespace frontend_test {

class FrontEndWorld {
 public:
  FrontEndWorld() : cwd_(dir_.Path()) {
    contentWritten_ = testing_support::CopyBuiltData(dir_.Path() / "data") &&
                      std::filesystem::exists(dir_.Path() / "data/ui/Shell/UI.mesh");
    // The program's UI services register the game folder's font files, from
    // which the 3D text builds its glyphs.
    fonts_ = std::make_unique<CUIResourceCache>();
    WorldServiceFactories services;
    InstallUIServices(services);
    InstallTextureFontRegistry(services);
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    RegisterMeshLoader(*world_->GetResourceRegistry());
  }
  CGameWorld& World() { return *world_; }
  const std::filesystem::path& Folder() const { return dir_.Path(); }
  bool ContentWritten() const { return contentWritten_; }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  bool contentWritten_ = false;
  std::unique_ptr<CUIResourceCache> fonts_;
  std::unique_ptr<CGameWorld> world_;
};

// Installed while it lives: records what the pages ask to start or load and
// answers as told.
class RecordingStarter final : public FrontEndGameStarter {
 public:
  RecordingStarter() { SetFrontEndGameStarter(this); }
  ~RecordingStarter() override { SetFrontEndGameStarter(nullptr); }
  bool StartNewGame(const NewGameChoice& choice, const StartedGameSettings& settings) override {
    started.push_back(choice);
    startSettings.push_back(settings);
    return answer;
  }
  bool LoadSavedGame(const std::string& path, const StartedGameSettings& settings) override {
    loaded.push_back(path);
    loadSettings.push_back(settings);
    return answer;
  }
  bool ClearedTheMenu() const override { return cleared; }
  bool answer = true;
  bool cleared = false;  // a refusal that came after the world was cleared
  std::vector<NewGameChoice> started;
  std::vector<StartedGameSettings> startSettings;
  std::vector<std::string> loaded;
  std::vector<StartedGameSettings> loadSettings;
};

// A main menu (built without its title) on its generated scene, in the
// world above.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.ContentWritten());
    screen_ = new CMainScreen(false);
    world_.World().PushLayer(screen_);
    ASSERT_NE(screen_->GetScene(), nullptr);
  }
  C3DUIManager* Scene() { return screen_->GetScene(); }

  FrontEndWorld world_;
  CMainScreen* screen_ = nullptr;  // owned by the world
};

// Puts the named element into the selected state, as a click does.
inline void Press(C3DUIManager* scene, const char* name) {
  C3DUIElement* element = scene != nullptr ? scene->FindElementAny(name) : nullptr;
  ASSERT_NE(element, nullptr) << name;
  element->SetState(k3DStateSelected);
}

inline int32_t StateOf(C3DUIManager* scene, const char* name) {
  C3DUIElement* element = scene != nullptr ? scene->FindElementAny(name) : nullptr;
  return element != nullptr ? element->GetState() : -1;
}

inline bool MeshShown(C3DUIManager* scene, const char* name) {
  C3DUIElement* element = scene != nullptr ? scene->FindElementAny(name) : nullptr;
  return element != nullptr && element->GetMesh() != nullptr && !element->IsMeshHidden();
}

// The text field's lines, one after the other; empty when it is missing.
inline std::string FieldText(C3DUIManager* scene, const char* name) {
  std::string text;
  C3DUITextField* field = FindTextField(scene, name);
  for (int i = 0; field != nullptr && i < field->GetLineCount(); ++i) text += field->GetLineText(i) + std::string("\n");
  return text;
}

}  // namespace frontend_test
