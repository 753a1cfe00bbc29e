#pragma once
// What the interface's 2D windows share: the art set loaded into the layer,
// the interface sounds looked up for their buttons, and the elements deleted
// before the art set whose sprites they point at.
#include <cstdint>

#include "framework/UIActionLayer.h"

class CArtSet;
class CArtSprite;
class CUIManager;

// A sound's registry index for a button; 0 (none) when the file is missing.
int32_t InterfaceSoundId(const char* path);

class CArtSetLayer : public CUIActionLayer {
 public:
  CArtSetLayer() = default;
  ~CArtSetLayer() override;
  CArtSetLayer(const CArtSetLayer&) = delete;
  CArtSetLayer& operator=(const CArtSetLayer&) = delete;

 protected:
  // Loads the art set and switches off the frame clearing; a missing file
  // leaves the windows' sprites null, so they draw nothing.
  void LoadArt(const char* path);
  // Null without an art set or such an entry.
  CArtSprite* Sprite(const char* entry);
  CUIManager* Elements();
};
