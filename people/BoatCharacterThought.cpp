/*
 * Turns a thought number into the path of its bubble texture. The number itself is the table
 * index, so the entries must keep the order of CharacterThought, from kThoughtHappy at 0 to
 * kThoughtExclamation at 15. Numbers outside that range, such as kNoThought (-1) or kThoughtCount
 * (16), give null.
 */
#include "people/BoatCharacterThought.h"

namespace {

constexpr const char* kTextures[kThoughtCount] = {
    "data/textures/thoughts/happy.tga",         "data/textures/thoughts/sad.tga",
    "data/textures/thoughts/love.tga",          "data/textures/thoughts/broken_heart.tga",
    "data/textures/thoughts/drunk.tga",         "data/textures/thoughts/hurt.tga",
    "data/textures/thoughts/PathBlocked.tga",   "data/textures/thoughts/company.tga",
    "data/textures/thoughts/food.tga",          "data/textures/thoughts/drink.tga",
    "data/textures/thoughts/booze.tga",         "data/textures/thoughts/bathroom.tga",
    "data/textures/thoughts/entertainment.tga", "data/textures/thoughts/rest.tga",
    "data/textures/thoughts/shopping.tga",      "data/textures/thoughts/exclamation.tga",
};

}  // namespace

const char* ThoughtTexturePath(int32_t thought) {
  return thought >= 0 && thought < kThoughtCount ? kTextures[thought] : nullptr;
}
