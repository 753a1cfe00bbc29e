/*
 * Looks up single values in INI text held in memory, and loads such text from files inside the
 * game folder. Both number readers go through the string reader, so a missing key is converted
 * from its default text by the same decimal rules as a value that is present.
 */
#include "ship/RouteIni.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Profile.h"

std::string IniTextString(std::string_view text, const char* section, const char* key, const char* defaultValue,
                           uint32_t size) {
  std::vector<char> out(size, '\0');
  // The result is built from this returned length, not by searching the buffer for a NUL.
  const uint32_t length = platform::ProfileGetString(text, section, key, defaultValue, out.data(), size);
  return std::string(out.data(), length);
}

int32_t IniTextInt(std::string_view text, const char* section, const char* key, const char* defaultValue) {
  return DecimalToInt(IniTextString(text, section, key, defaultValue).c_str());
}

float IniTextFloat(std::string_view text, const char* section, const char* key, const char* defaultValue) {
  return static_cast<float>(DecimalToDouble(IniTextString(text, section, key, defaultValue).c_str()));
}

bool ReadConfinedIniText(const std::string& path, const char* owner, bool reportMissing, std::string& text) {
  text.clear();
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(path);
  if (!resolved) {
    DebugPrintf("%s: refused file '%s'\n", owner, path.c_str());
    return false;
  }
  std::error_code error;
  // Ends quietly for an absent file or a folder when the caller wants no report; the error_code
  // overload keeps a failed query from throwing.
  if (!reportMissing && !std::filesystem::is_regular_file(*resolved, error)) return false;
  uint32_t size = 0;
  FileBuffer data = LoadFile(path.c_str(), &size);
  if (!data) return false;
  text.assign(data.get(), size);
  return true;
}
