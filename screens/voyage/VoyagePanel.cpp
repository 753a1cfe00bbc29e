/*
 * Gives the voyage panels one way to load art, place elements and read their state. A panel
 * normally starts with OpenCentredPanel, passes the returned parts to the Add helpers and keeps
 * the element pointers for later. Missing art or services give null pointers, which the state and
 * text helpers accept, so a panel can run with some of its elements absent.
 */
#include "screens/voyage/VoyagePanel.h"

#include <cstdarg>
#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/UIActionLayer.h"
#include "ui/UIButton.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UIResourceCache.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSet.h"

int32_t CentredOffset(uint32_t outer, int32_t inner) {
  // The subtraction is done in 64 bits because an unsigned one would wrap when the screen is
  // smaller than the panel: 640 - 800 has to give -160 and an offset of -80.
  return static_cast<int32_t>((static_cast<int64_t>(outer) - inner) / 2);
}

PanelParts LoadPanelArt(CUIActionLayer& layer, const char* artFile) {
  PanelParts parts{GetLayerUIManager(layer), GetLayerArtSet(layer)};
  // A failed load is only logged. The parts still count as ready, so callers find out entry by
  // entry when a sprite cannot be created.
  if (parts.art != nullptr && parts.art->Load(artFile) == 0) {
    DebugPrintf("Voyage screens: cannot load '%s'\n", artFile);
  }
  return parts;
}

// The sprite is made here for its size: a 400 x 300 frame on a 1024 x 768 screen gives (312, 234).
// Without the sprite or the world the corner is (0, 0).
PanelCorner CentredCorner(const PanelParts& parts, const char* entry) {
  CArtSprite* sprite = parts.Ready() ? parts.art->CreateSprite(entry) : nullptr;
  CGameWorld* world = GetGameWorld();
  if (sprite == nullptr || world == nullptr) return {};
  return {CentredOffset(world->GetScreenWidth(), sprite->GetFrameWidth()),
          CentredOffset(world->GetScreenHeight(), sprite->GetFrameHeight())};
}

PanelParts OpenCentredPanel(CUIActionLayer& layer, const char* artFile, const char* backdrop, int32_t backdropId,
                            PanelCorner& corner) {
  const PanelParts parts = LoadPanelArt(layer, artFile);
  SoundIndex(kAltRolloverSound);
  layer.SetClearFrame(false);
  // The corner is measured from the art set, so the loading above must come first. It is passed
  // back so that the caller can place its buttons relative to the backdrop.
  corner = CentredCorner(parts, backdrop);
  AddSprite(parts, backdrop, backdropId, corner.x, corner.y);
  return parts;
}

int32_t SoundIndex(const char* path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  const ResourceHandle handle = registry != nullptr ? registry->GetIndex(path) : -1;
  // The registry answers a negative handle for an unknown sound, and this is turned into 0, the
  // index that stands for no sound.
  return handle < 0 ? 0 : static_cast<int32_t>(handle);
}

CFont* PanelFont(int height, uint32_t colour, int smoothing) {
  CUIResourceCache* cache = GetUIResourceCache();
  return cache != nullptr ? cache->GetFont("arial", height, colour, false, false, true, 1, 1, 0, smoothing) : nullptr;
}

CUISprite* AddSprite(const PanelParts& parts, const char* entry, int32_t id, int x, int y) {
  if (!parts.Ready()) return nullptr;
  CArtSprite* sprite = parts.art->CreateSprite(entry);
  if (sprite == nullptr) return nullptr;
  sprite->SetFrame(0);
  auto* element = new CUISprite(id, sprite, x, y, false);
  // The new element is handed to the layer's manager. Callers keep the returned pointer to change
  // or read its state and do not delete it.
  parts.manager->AddElement(element);
  return element;
}

CUIButton* AddButton(const PanelParts& parts, const char* entry, int32_t id, int x, int y, const char* clickSound,
                     const char* hoverSound) {
  if (!parts.Ready()) return nullptr;
  CArtSprite* sprite = parts.art->CreateSprite(entry);
  if (sprite == nullptr) return nullptr;
  auto* button =
      new CUIButton(id, sprite, x, y, -1, SoundIndex(clickSound), SoundIndex(hoverSound), 0, false, false);
  parts.manager->AddElement(button);
  return button;
}

// No art is needed, so this asks for a manager and not for PanelParts. The result is never null,
// and callers use it unchecked. A field meant for typing is switched to editable afterwards, as
// the save screen does.
CUITextField* AddField(CUIManager& manager, int32_t id, CFont* font, int left, int top, int right, int bottom,
                       bool centred) {
  auto* field = new CUITextField(id, font, nullptr, left, top, right, bottom, false);
  field->editable = false;
  field->keepCase = true;
  field->alignment = centred ? 1 : 0;
  manager.AddElement(field);
  return field;
}

void SetFieldText(CUITextField* field, const std::string& text) {
  if (field == nullptr) return;
  field->Clear();
  field->AddText(text.c_str());
}

void SetFieldLines(CUITextField* field, const std::vector<std::string>& lines) {
  if (field == nullptr) return;
  field->Clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    field->AddText(lines[i].c_str());
    // Breaks go between lines and not after the last, so three lines get two breaks and no empty
    // line follows.
    if (i + 1 < lines.size()) field->AddText("\n");
  }
}

void SetState(CUIElement* element, int32_t state) {
  if (element != nullptr) element->SetState(state);
}

// A click counts once the button has been let go over the element, whereas IsHeld is true while it
// is still down. Actions that repeat use IsHeld.
bool IsClicked(const CUIElement* element) {
  return element != nullptr &&
         (element->GetState() == kUIStateSelected || element->GetState() == kUIStateSelectedHover);
}

bool IsHeld(const CUIElement* element) { return element != nullptr && element->GetState() == kUIStatePressed; }

void CallMusicRoutine(const char* routine) {
  CGameWorld* world = GetGameWorld();
  if (SoundService* sound = world != nullptr ? world->GetSoundManager() : nullptr) sound->CallMusicRoutine(routine);
}

std::string PanelText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, and it uses a copy because a va_list cannot be read twice.
  // "$%.2f" with 50 measures 6 characters.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
  // The size passed includes the terminating null, for which std::string keeps room behind its
  // text. A formatting error gives a negative length and so an empty string.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

CUIElement* FindPanelElement(CUIActionLayer& layer, int32_t id) {
  CUIManager* manager = GetLayerUIManager(layer);
  return manager != nullptr ? manager->FindElement(id) : nullptr;
}
