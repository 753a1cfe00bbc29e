#pragma once
// The picture of a loading screen: a sprite's frame 0 centred on the screen.
#include <cstdint>

#include "level/LevelLoadScreen.h"

class CArtSprite;
class CUIManager;
class CUISprite;

// Wraps the sprite (null: nothing happens) in a sprite element `id` of the
// manager, at frame 0, centred on a screen of width x height.
CUISprite* AddCentredSprite(CUIManager& manager, CArtSprite* sprite, int32_t id, uint32_t width, uint32_t height);

// Sets the element's sprite to the frame it is given; empty for no element.
LoadScreenFrame SpriteFrameSetter(CUISprite* element);

// Installs the engine level's maker of its loading picture (level/LevelLoadScreen.h).
void InstallLevelLoadScreenArt();
