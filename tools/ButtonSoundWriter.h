#pragma once
// Our writer of a 3D scene's button-sound file (scene path with ".bsnd" for
// ".mesh"): a u16 header word, then a u16-counted list of records, each a
// kind byte and a name; containers hold a nested list, buttons their select
// and hover sounds (each after its loop byte), unhover and deselect sounds.
#include <cstdint>
#include <vector>

#include "ui/3d/3DUISoundFile.h"

std::vector<uint8_t> WriteButtonSoundFile(const std::vector<UISoundRecord>& records, uint16_t header = 1);
