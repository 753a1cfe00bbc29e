#pragma once
// Turns a sound recipe into 16-bit mono samples. Deterministic: the noise
// comes from a generator of its own, seeded by the voice.
#include <cstdint>
#include <vector>

#include "tools/content/audio/SoundRecipe.h"

std::vector<int16_t> SynthesiseSound(const SoundRecipe& recipe);
