#pragma once
// The engine level's loading picture. The interface toolkit is built after
// the level code, so the program installs the maker that fills the picture's
// layer from its art set (ui/LoadScreenSprite.cpp).
#include <cstdint>
#include <functional>

class CUIActionLayer;

// Shows a frame of the loading picture: the loading stage.
using LoadScreenFrame = std::function<void(int frame)>;
// Loads the art set at `path` into the layer, takes one of its sprites at
// random, centres that sprite's frame 0 on a screen of width x height and
// hands it to the layer's manager; an empty function when the art set does
// not load or yields no sprite.
using LoadScreenArtMaker =
    std::function<LoadScreenFrame(CUIActionLayer& layer, const char* path, uint32_t width, uint32_t height)>;

// Pass an empty maker to uninstall.
void InstallLoadScreenArtMaker(LoadScreenArtMaker maker);
