#pragma once
// The companion sound file of a 3D interface scene (".bsnd"): a u16 header,
// then a list of records, each naming an element of the current container.
// Container records carry a nested list; button records carry four sounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct UISoundRecord {
  uint8_t kind = 0;  // 0 container, 1 button, other kinds carry nothing
  std::string name;
  std::vector<UISoundRecord> children;  // kind 0
  uint8_t selectLoop = 0;               // kind 1 from here on
  std::string selectSound;
  uint8_t hoverLoop = 0;
  std::string hoverSound;
  std::string unhoverSound;
  std::string deselectSound;
};

inline constexpr uint8_t kUISoundContainer = 0;
inline constexpr uint8_t kUISoundButton = 1;
// Deeper nesting than any scene has is refused rather than followed.
inline constexpr int kUISoundMaxDepth = 32;

// The top-level records of a whole file image; false (with a diagnostic
// line) for a truncated or too deeply nested file, and out is then empty.
bool Parse3DUISoundFile(const uint8_t* data, size_t size, std::vector<UISoundRecord>& out);

class CBaseUIContainer;
// Gives each record's sounds to the named button of the container (nested
// lists to the named container); names that do not resolve are skipped.
void Apply3DUISounds(CBaseUIContainer& container, const std::vector<UISoundRecord>& records);
