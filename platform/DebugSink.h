#pragma once
// The one place every diagnostic line of the program ends up. It writes to
// stderr, or to the file named by SOLVANTIS_DEBUG_LOG, and can be captured by
// tests so they can assert on the exact lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

void DebugSinkWrite(std::string_view text);

// While alive, every text written to the sink is collected here (and still
// passed through to stderr only when the environment asks for it).
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  const std::string& Text() const { return text_; }
  bool Contains(std::string_view piece) const { return text_.find(piece) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  friend void DebugSinkWrite(std::string_view text);
  std::string text_;
  DebugCapture* previous_;
};

}  // namespace platform
