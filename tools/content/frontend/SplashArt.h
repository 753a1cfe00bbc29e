#pragma once
// The two splash art sets: the publisher's animated "Opening" logo
// (data/ui/splashscreen/open.bin) and the maker's "Background" logo
// (data/ui/splashscreen/splashscreen.bin), each 640 x 480 frames with a
// full-screen, invisible "NillButton" that any click presses.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/frontend/CaptionCanvas.h"

inline constexpr int kSplashWidth = 640;
inline constexpr int kSplashHeight = 480;
inline constexpr int kPublisherFrames = 24;
// Frame times are milliseconds: the 2D toolkit animates in milliseconds.
inline constexpr float kPublisherFrameTimeMs = 100.0f;
inline constexpr float kMakerFrameTimeMs = 150.0f;
inline constexpr int kMakerFrames = 8;

std::vector<uint8_t> WritePublisherSplashArt();
std::vector<uint8_t> WriteMakerSplashArt();

// One canvas as a QM picture: its colours become the palette (index 0 left
// unused), coarsened until they fit.
std::vector<uint8_t> CanvasToQm(const CCaptionCanvas& canvas);
