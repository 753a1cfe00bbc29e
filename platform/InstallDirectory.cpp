/*
 * Finds the per-user settings file from the environment and stores or reads one value in it
 * through the profile functions. Reading and writing both get the path from InstallDirectoryFile,
 * so they agree as long as the environment stays the same.
 */
#include "platform/InstallDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Profile.h"

namespace platform {
namespace {

constexpr const char* kFileName = "registry.ini";
constexpr uint32_t kMaxValue = 4096;

// A relative value counts as unset, so the file's place never depends on the working directory.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string InstallDirectoryFile() {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); IsAbsolute(home)) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (base / "solvantis" / kFileName).string();
}

bool WriteInstallDirectory(const std::string& folder) {
  const std::string file = InstallDirectoryFile();
  if (file.empty()) return false;
  std::error_code error;
  // An existing folder is no error here, so repeated writes pass.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  if (error) return false;
  return WritePrivateProfileString(kInstallSection, kInstallKey, folder.c_str(), file.c_str());
}

std::string ReadInstallDirectory() {
  const std::string file = InstallDirectoryFile();
  if (file.empty()) return {};
  std::vector<char> value(kMaxValue);
  // A missing entry yields the empty default, hence length 0 and an empty result.
  const uint32_t length = GetPrivateProfileString(kInstallSection, kInstallKey, "", value.data(), kMaxValue, file.c_str());
  return std::string(value.data(), length);
}

}  // namespace platform
