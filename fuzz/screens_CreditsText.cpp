// The credits text as the credits page shows it: the whole file added to the
// page's text field of at most 5000 lines, then scrolled through. Every line
// the field keeps must be a piece of the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DebugSink.h"
#include "screens/frontend/MainScreen.h"
#include "ui/3d/3DUITextField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  // The file is read with a NUL behind it; the field takes it up to the first.
  const std::string text(reinterpret_cast<const char*>(data), size);
  C3DUITextField box;
  box.SetMaxLines(kCreditsMaxLines);
  box.AddText(text.c_str(), true);
  if (box.GetLineCount() < 1 || box.GetLineCount() > kCreditsMaxLines) __builtin_trap();
  size_t kept = 0;
  for (int line = 0; line < box.GetLineCount(); ++line) kept += box.GetLineText(line).size();
  if (kept > size) __builtin_trap();
  for (float offset : {0.0f, -1.5f, 3.25f, static_cast<float>(box.GetLineCount())}) box.SetScrollOffset(offset);
  return 0;
}
