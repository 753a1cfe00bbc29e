#pragma once
// The frame of the ten-frame "DeckAni" picture that the menu bar and the deck
// popup show for a deck: the top deck always shows frame 9 and the decks
// below it count down. A ship of more than ten decks shows its lowest decks
// on frame 0 rather than wrapping round to the top deck's picture.
#include <algorithm>
#include <cstdint>

inline constexpr int32_t kDeckPictureFrames = 10;

inline int32_t DeckPictureFrame(int32_t deckIndex, int32_t deckCount) {
  return std::clamp(deckIndex - deckCount + kDeckPictureFrames, 0, kDeckPictureFrames - 1);
}
