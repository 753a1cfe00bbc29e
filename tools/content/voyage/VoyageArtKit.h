#pragma once
// The pieces the voyage's art sets are made of: panels with a title, labels
// and outlined boxes, and buttons of three frames (normal, under the mouse,
// pressed) whose picture may sit at an offset inside a larger layout.
#include <string>
#include <vector>

#include "tools/ArtSetWriter.h"
#include "tools/content/frontend/CaptionCanvas.h"

inline constexpr CanvasColour kDeepSea{10, 34, 60, 255};
inline constexpr CanvasColour kPanelBlue{22, 58, 96, 255};
inline constexpr CanvasColour kBrass{214, 178, 92, 255};
inline constexpr CanvasColour kFoamWhite{230, 238, 246, 255};
inline constexpr CanvasColour kBoxBlack{6, 14, 24, 255};

// A framed panel with a gradient and a title along its top.
CCaptionCanvas TitledPanel(int width, int height, const std::string& title);
// A dark box with a thin brass outline for a value field.
void ValueBox(CCaptionCanvas& canvas, int left, int top, int right, int bottom);
void Caption(CCaptionCanvas& canvas, const std::string& text, int size, int left, int top, int right, int bottom);

// One picture as a frame; hit-tested by its box when hittable.
ArtSetWriterFrame PictureFrame(const CCaptionCanvas& canvas, int x, int y, bool hittable, float timeMs);
ArtSetWriterEntry PictureEntry(const std::string& name, const CCaptionCanvas& canvas, int x = 0, int y = 0);
// A button with its caption, placed at (x, y) relative to its sprite.
ArtSetWriterEntry ButtonEntry(const std::string& name, const std::string& caption, int width, int height, int x = 0,
                              int y = 0);
