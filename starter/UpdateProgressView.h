#pragma once
// The update's status as it happens, in a band across the foot of the
// starter's window: the last lines of the status text, newest at the bottom,
// white on dark blue, so the player sees each step while the run goes on
// (the full text follows in the status box at its end).
#include <memory>
#include <string>

#include "ui/image/DibImage.h"

class CTrueTypeFont;

inline constexpr char kUpdateProgressFontFile[] = "Data/Fonts/DejaVuSans.ttf";
inline constexpr int kUpdateProgressTop = 250;
inline constexpr int kUpdateProgressLines = 3;
inline constexpr uint16_t kUpdateProgressBackground = 0x0008;  // 15-bit dark blue

class UpdateProgressView {
 public:
  // The font file lies below the program folder (which ends with a slash,
  // or is empty for the working folder).
  explicit UpdateProgressView(const std::string& programFolder);
  ~UpdateProgressView();
  UpdateProgressView(const UpdateProgressView&) = delete;
  UpdateProgressView& operator=(const UpdateProgressView&) = delete;

  // The band over the visible window (width x height of the client area).
  void Draw(const DibSurfaceDesc& surface, const std::string& status, int width, int height) const;

 private:
  std::string fontFile_;
  bool registered_ = false;
  std::unique_ptr<CTrueTypeFont> font_;
};

// The last `count` lines of the status text (lines end with "\r\n"), joined
// with line feeds.
std::string LastStatusLines(const std::string& status, int count);
