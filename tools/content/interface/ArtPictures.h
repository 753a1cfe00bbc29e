#pragma once
// The pieces the interface's art sets are drawn from: canvases turned into
// QM pictures (fully transparent pixels skipped), frames placed at their
// 800 x 600 layout position with a hit box over the picture, and the three
// looks of a labelled button.
#include <string>
#include <vector>

#include "tools/ArtSetWriter.h"
#include "tools/content/frontend/CaptionCanvas.h"

inline constexpr CanvasColour kClear{0, 0, 0, 0};
inline constexpr CanvasColour kNavy{14, 28, 58, 255};
inline constexpr CanvasColour kDeepNavy{8, 16, 36, 255};
inline constexpr CanvasColour kBrass{206, 168, 84, 255};
inline constexpr CanvasColour kCream{240, 232, 208, 255};
inline constexpr CanvasColour kSteel{70, 96, 132, 255};
inline constexpr CanvasColour kSky{120, 168, 220, 255};
inline constexpr CanvasColour kAmber{255, 127, 0, 255};
inline constexpr CanvasColour kRed{210, 40, 30, 255};
inline constexpr CanvasColour kGreen{60, 200, 90, 255};

// The canvas as a QM picture; pixels with alpha below 128 are left out.
std::vector<uint8_t> PictureQm(const CCaptionCanvas& canvas);
// The canvas coded by the game's own QM encoder, read from a 32-bit Targa
// whose alpha becomes the encoder's alpha plane: clear pixels are skipped,
// translucent ones blend. Empty when the encoder refuses the picture.
std::vector<uint8_t> EncodedPictureQm(const CCaptionCanvas& canvas);
// One frame: the canvas placed at (x, y) with its hit box.
ArtSetWriterFrame PlacedFrame(const CCaptionCanvas& canvas, int x, int y, float timeMs = 100.0f);
// The same with the picture from EncodedPictureQm.
ArtSetWriterFrame EncodedFrame(const CCaptionCanvas& canvas, int x, int y, float timeMs = 100.0f);
ArtSetWriterEntry Entry(const std::string& name, std::vector<ArtSetWriterFrame> frames);
// The entry with every picture's body in the compact coded form, which the
// game unpacks each time it draws the picture.
ArtSetWriterEntry Packed(ArtSetWriterEntry entry);
// The pixels a plate's caption keeps clear of its sides, and the smallest
// text height a caption shrinks to so that it fits.
inline constexpr int kPlateMargin = 2;
inline constexpr int kSmallestCaption = 6;
// The largest text height up to textHeight at which every line, bold, is at
// most `width` pixels wide; kSmallestCaption when none is.
int FittingTextHeight(const std::vector<std::string>& lines, int width, int textHeight);
// A plate with a frame and a centred caption (lines split at '\n'), its text
// made smaller where a line would not fit between the margins.
CCaptionCanvas LabelPlate(int width, int height, const std::string& caption, CanvasColour face, CanvasColour ink,
                          int textHeight);
// Normal, under the mouse and pressed looks of a labelled button at (x, y).
ArtSetWriterEntry ButtonEntry(const std::string& name, int x, int y, int width, int height,
                              const std::string& caption, int textHeight = 11);
// A part of a canvas, [left, right) across its whole height.
CCaptionCanvas Slice(const CCaptionCanvas& canvas, int left, int right);
