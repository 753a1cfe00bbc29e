/*
 * Gives the front-end screens their sounds and small input helpers, keeping no state of its own.
 * The sound manager is looked up anew on each call, so a screen need not hold one and a call
 * without one does nothing. TakeSelected turns a selection in the scene into a single press.
 */
#include "screens/frontend/FrontEndServices.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "platform/InputState.h"
#include "sound/SoundMan.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"

CSoundMan* FrontEndSoundManager() {
  CGameWorld* world = GetGameWorld();
  // A sound manager of another type fails the cast and counts as none.
  return world != nullptr ? dynamic_cast<CSoundMan*>(world->GetSoundManager()) : nullptr;
}

int32_t PlayFrontEndSound(const char* path) {
  CSoundMan* sound = FrontEndSoundManager();
  CResourceRegistry* registry = GetGameWorld() != nullptr ? GetGameWorld()->GetResourceRegistry() : nullptr;
  if (sound == nullptr || registry == nullptr || !DataFileExists(path)) return -1;
  const ResourceHandle id = registry->GetIndex(path);
  if (id < 0) return -1;
  registry->GetObject(id);
  return sound->PlaySound2D(static_cast<uint32_t>(id), 0, false, 1.0f, -1);
}

void StopFrontEndSounds() {
  if (CSoundMan* sound = FrontEndSoundManager()) sound->StopAllSounds(false);
}

void RegisterFrontEndSound(const char* path) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetResourceRegistry() != nullptr && DataFileExists(path))
    world->GetResourceRegistry()->GetIndex(path);
}

void DiscardPendingPresses(std::initializer_list<uint32_t> virtualKeys) {
  for (const uint32_t key : virtualKeys) platform::GetAsyncKeyState(key);
}

bool IsKeyOrClick(const InputEvent& event) { return event.code == kInputKeyDown || event.code == kInputLeftReleased; }

std::string TakeSelected(C3DUIManager* scene, std::initializer_list<const char*> names) {
  if (scene == nullptr) return std::string();
  std::vector<C3DUIElement*> selected;
  scene->CollectSelectedElements(selected);
  // The order of the scene's selection decides, not that of `names`. With two matches selected,
  // the first is reset and returned and the second stays selected for a later call.
  for (C3DUIElement* element : selected) {
    for (const char* name : names) {
      if (element->GetName() != name) continue;
      element->SetState(k3DStateNormal);
      return element->GetName();
    }
  }
  return std::string();
}
