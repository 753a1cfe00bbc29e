#pragma once
// A headless cruise game for the voyage's screens: a world with the UI
// toolkit's services, an empty cruise level with its logic, the screens
// installed, and the voyage art written once per suite by the generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/WorldFakes.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "platform/InputState.h"
#include "screens/voyage/VoyageScreensInstall.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/GuestRoom.h"
#include "ship/VoyageScreens.h"
#include "support/TempDir.h"
#include "tools/content/voyage/VoyageContent.h"
#include "ui/UIButton.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace voyage_fixtures {

inline constexpr const char* kRouteFile = "data/objects/routes/line.ini";
// Two ports 100 pixels apart at 1 mile a pixel.
inline constexpr const char* kRoute =
    "[RouteInfo]\nNumberOfPorts=1\nNumHazards=0\nMilesPerPixel=1.0\n[DockInfo]\nDockName=Port Solvan\n"
    "Position=40,40\n[Port1]\nDockName=Lanternquay\nPosition=40,140\n";

class VoyageScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    content_ = new testing_support::TempDir();
    content_->Write(kRouteFile, kRoute);
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }

  VoyageScreenTest() : cwd_(content_->Path()) {
    platform::KeyStateReset();
    WorldServiceFactories services;
    InstallUIServices(services);
    services.makeInput = [this](void*, void*) -> std::unique_ptr<InputService> {
      auto input = std::make_unique<world_test::FakeInput>();
      input_ = input.get();
      return input;
    };
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    world_->LoadLevel("NumTerrainMeshes = 0\n", 0);
    level_ = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
    logic_ = std::make_unique<CIngameLogic>();
    level_->SetLogic(logic_.get());
    InstallVoyageScreens();
    logic_->Voyage().LoadRoute(kRouteFile);
  }
  ~VoyageScreenTest() override {
    InstallVoyageScreenFactory(nullptr);
    InstallRouteMapWindowFactory({});
    GetIngameScreens().openSaveScreen = nullptr;
    GetIngameScreens().showBookRooms = nullptr;
    logic_.reset();
    world_.reset();
    cabinTypes_.clear();
    platform::KeyStateReset();
  }

  // Writes the art file (a path ending as one of the voyage's art files) the
  // first time a test of the suite needs it.
  static void UseArt(const std::string& ending) {
    for (const VoyageArtFile& file : VoyageArtFiles()) {
      const std::string path = file.path;
      if (path.size() < ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0) continue;
      if (std::filesystem::exists(content_->Path() / "data" / path)) return;
      std::vector<std::string> written;
      ASSERT_TRUE(WriteVoyageArt(content_->Path() / "data", file, written));
      return;
    }
    FAIL() << "no art file " << ending;
  }

  CVoyage& Voyage() { return logic_->Voyage(); }
  CBoatProfile& Economy() { return logic_->Profile(); }

  // A cabin of the named type filed in the level, so the world finds it by id.
  CGuestRoom& AddCabin(const std::string& typeName) {
    auto type = std::make_unique<CGuestRoomAttributes>();
    type->UniqueName = typeName;
    auto cabin = std::make_unique<CGuestRoom>();
    cabin->LoadMeshes(type.get(), false);
    cabin->SetOpen(true);
    cabin->SetId(7000 + static_cast<uint32_t>(cabinTypes_.size()));
    cabin->SetFlag(kObjectNetworked, true);
    CGuestRoom& added = *cabin;
    cabinTypes_.push_back(std::move(type));
    level_->AddLocalObject(std::move(cabin));
    return added;
  }

  // A click completed on the layer's element, as the UI manager leaves it.
  static void Click(CUIActionLayer& layer, int32_t id) {
    if (CUIManager* manager = GetLayerUIManager(layer)) manager->SetStateIfId(id, kUIStateSelected);
  }
  // The mouse pressed over the button's picture: it is held from the next update on.
  void Hold(CUIActionLayer& layer, int32_t id) {
    CUIManager* manager = GetLayerUIManager(layer);
    auto* button = manager != nullptr ? dynamic_cast<CUIButton*>(manager->FindElement(id)) : nullptr;
    ASSERT_NE(button, nullptr);
    ASSERT_NE(input_, nullptr);
    const DibRect rect = button->GetSprite()->GetScreenRect();
    input_->cursorX = (rect.left + rect.right) / 2;
    input_->cursorY = (rect.top + rect.bottom) / 2;
    input_->leftDown = true;
  }
  // The mouse let go far from every element.
  void Release() {
    input_->leftDown = false;
    input_->cursorX = input_->cursorY = -5000;
  }
  static int32_t StateOf(CUIActionLayer& layer, int32_t id) {
    CUIManager* manager = GetLayerUIManager(layer);
    CUIElement* element = manager != nullptr ? manager->FindElement(id) : nullptr;
    return element != nullptr ? element->GetState() : -1;
  }

  static testing_support::TempDir* content_;
  testing_support::ScopedWorkingDirectory cwd_;
  world_test::FakeInput* input_ = nullptr;
  std::unique_ptr<CBoatGameWorld> world_;
  CBoatLevel* level_ = nullptr;
  std::unique_ptr<CIngameLogic> logic_;
  std::vector<std::unique_ptr<CGuestRoomAttributes>> cabinTypes_;
};

inline testing_support::TempDir* VoyageScreenTest::content_ = nullptr;

}  // namespace voyage_fixtures
