#pragma once
// A headless cruise game with the in-game interface: a world with the UI
// toolkit's services, the interface's art sets, the structure catalogue and
// the sample meshes copied from the built game folder's data tree into a
// temporary working folder, and a game started the way the front end starts
// one. The interface can be laid out for any back-buffer size, and the ship
// can be given a number of bare decks (no meshes, nothing to walk on).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "platform/InputState.h"
#include "platform/Process.h"
#include "screens/ingame/IngameInterface.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/StructureCatalogue.h"
#include "support/TempDir.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"

namespace interface_test {

inline std::filesystem::path BuiltGameData() {
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game" / "data";
}

// The interface laid out for a chosen back buffer.
class SizedInterface : public CIngameInterface {
 public:
  SizedInterface(CIngameLogic& logic, uint32_t width, uint32_t height)
      : CIngameInterface(logic), width_(width), height_(height) {}

 protected:
  void GetScreenSize(uint32_t& width, uint32_t& height) const override {
    width = width_;
    height = height_;
  }

 private:
  uint32_t width_;
  uint32_t height_;
};

class InterfaceWorld {
 public:
  // withFonts: the faces too, for tests that look at the drawn text.
  explicit InterfaceWorld(uint32_t width = 1024, uint32_t height = 768, bool withFonts = false, int decks = 0)
      : cwd_(dir_.Path()) {
    platform::KeyStateReset();
    IngameModalFlag() = 0;
    // Each game reads the catalogue anew; what an earlier test read goes first.
    FreeStructureCatalogue();
    std::error_code error;
    std::filesystem::create_directories(dir_.Path() / "data/ui", error);
    for (const char* folder : {"ui/MENUBAR_2D", "ui/Trash", "ui/INGAME_YESNO2D", "ui/BUILD2D", "objects"})
      std::filesystem::copy(BuiltGameData() / folder, dir_.Path() / "data" / folder,
                            std::filesystem::copy_options::recursive, error);
    if (withFonts)
      std::filesystem::copy(BuiltGameData() / "fonts", dir_.Path() / "data/fonts", std::filesystem::copy_options::recursive,
                            error);
    dir_.Write("BigBoat.ini", "NumTerrainMeshes = 0\n");
    WorldServiceFactories services;
    InstallUIServices(services);
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    RegisterMeshLoader(*world_->GetResourceRegistry());
    InstallMeshInstanceServices();
    InstallIngameInterfaceMaker([width, height](CIngameLogic& logic) -> IngameInterfaceLink* {
      return new SizedInterface(logic, width, height);
    });
    NewGameRequest request;
    if (decks > 0) request.shipFile = WriteDeckedShip(decks);
    logic_ = StartNewGame(*world_, request);
  }
  ~InterfaceWorld() {
    world_.reset();
    FreeStructureCatalogue();
    InstallIngameInterfaceMaker(nullptr);
    IngameModalFlag() = 0;
    platform::KeyStateReset();
  }

  CBoatGameWorld& World() { return *world_; }
  CIngameLogic& Logic() { return *logic_; }
  CIngameInterface& Interface() { return *dynamic_cast<CIngameInterface*>(logic_->GetInterface()); }
  bool Ready() const { return logic_ != nullptr && logic_->GetInterface() != nullptr; }
  CBoatLevel& Level() { return *dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel()); }
  testing_support::TempDir& Dir() { return dir_; }

 private:
  std::string WriteDeckedShip(int decks) {
    std::string text = "NumDecks = " + std::to_string(decks) + "\n";
    for (int i = 1; i <= decks; ++i) text += "[Deck" + std::to_string(i) + "]\nFriendlyName = Deck " + std::to_string(i) + "\n";
    dir_.Write("decked.ini", text);
    return "decked.ini";
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
  CIngameLogic* logic_ = nullptr;
};

// An element anywhere in the manager, groups included.
inline CUIElement* FindElement(CUIManager* manager, int32_t id) {
  if (manager == nullptr) return nullptr;
  for (uint32_t i = 0; i < manager->GetElementCount(); ++i) {
    CUIElement* element = manager->GetElement(i);
    if (element->GetId() == id) return element;
    if (CUIElement* inner = FindElement(dynamic_cast<CUIManager*>(element), id)) return inner;
  }
  return nullptr;
}

inline int32_t StateOf(CIngameInterface& face, int32_t id) {
  CUIElement* element = FindElement(face.Elements(), id);
  return element != nullptr ? element->GetState() : -1;
}

// A completed click on the element, as the mouse leaves it.
inline void Click(CIngameInterface& face, int32_t id) {
  CUIElement* element = FindElement(face.Elements(), id);
  ASSERT_NE(element, nullptr) << id;
  element->SetState(kUIStateSelected);
}

// Frames of 10 ms until no panel moves (at most 2 s).
inline void Settle(CIngameInterface& face) {
  for (int i = 0; i < 200 && face.IsSliding(); ++i) face.Update(0.01f);
}

}  // namespace interface_test
