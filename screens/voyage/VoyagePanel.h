#pragma once
// What the voyage's 2D panels share: loading a layer's art set, sound
// indices, the arial fonts they are set in, and adding sprites, buttons and
// text fields to a layer's element manager. Each helper does nothing (and
// answers null) when the layer or world lacks the toolkit's services.
#include <cstdint>
#include <string>
#include <vector>

class CArtSet;
class CFont;
class CUIActionLayer;
class CUIButton;
class CUIElement;
class CUIManager;
class CUISprite;
class CUITextField;

inline constexpr const char* kIngameRolloverSound = "data/sounds/ui/ingame_rollover.wav";
inline constexpr const char* kDownClickSound = "data/sounds/ui/downclick.wav";
inline constexpr const char* kAltRolloverSound = "data/sounds/ui/alt_rollover.wav";
inline constexpr const char* kRolloverSound = "data/sounds/ui/rollover.wav";
inline constexpr uint32_t kPanelGreen = 0xFF49E85F;

// (outer - inner) / 2 in signed integers, rounding toward zero.
int32_t CentredOffset(uint32_t outer, int32_t inner);

// The layer's element manager and art set with the file loaded into it.
struct PanelParts {
  CUIManager* manager = nullptr;
  CArtSet* art = nullptr;
  bool Ready() const { return manager != nullptr && art != nullptr; }
};
PanelParts LoadPanelArt(CUIActionLayer& layer, const char* artFile);

// The corner that centres the entry's first frame on the screen.
struct PanelCorner {
  int x = 0;
  int y = 0;
};
PanelCorner CentredCorner(const PanelParts& parts, const char* entry);
// The start of every panel: its art loaded, the alternative hover sound
// registered, the frame not cleared, and the backdrop entry added centred.
PanelParts OpenCentredPanel(CUIActionLayer& layer, const char* artFile, const char* backdrop, int32_t backdropId,
                            PanelCorner& corner);

// The resource index of a sound file; 0 (no sound) when it is not registered.
int32_t SoundIndex(const char* path);
// An arial font with a shadow one pixel down and right.
CFont* PanelFont(int height, uint32_t colour, int smoothing);

// The entry's first frame at (x, y); null when the entry is missing.
CUISprite* AddSprite(const PanelParts& parts, const char* entry, int32_t id, int x, int y);
CUIButton* AddButton(const PanelParts& parts, const char* entry, int32_t id, int x, int y, const char* clickSound,
                     const char* hoverSound);
// A display field (not typed into): one line, centred or left-aligned.
CUITextField* AddField(CUIManager& manager, int32_t id, CFont* font, int left, int top, int right, int bottom,
                       bool centred);

// Replaces the field's text; lines are broken where the field is too narrow.
void SetFieldText(CUITextField* field, const std::string& text);
void SetFieldLines(CUITextField* field, const std::vector<std::string>& lines);
void SetState(CUIElement* element, int32_t state);
// State 5 or 6: a click has completed on the element.
bool IsClicked(const CUIElement* element);
bool IsHeld(const CUIElement* element);

// The named routine of the music script that is playing, if one is.
void CallMusicRoutine(const char* routine);
// printf into a growing string.
std::string PanelText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The layer's element of that id and kind; null when there is none.
CUIElement* FindPanelElement(CUIActionLayer& layer, int32_t id);
template <typename Element>
Element* FindPanelElementAs(CUIActionLayer& layer, int32_t id) {
  return dynamic_cast<Element*>(FindPanelElement(layer, id));
}
