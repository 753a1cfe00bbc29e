/*
 * Both answers come from Linux's /proc/self and are read afresh on each call; a failed read gives
 * an empty string.
 */
#include "platform/Process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

std::string GetCommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!raw.empty() && raw.back() == '\0') raw.pop_back();
  // Arguments arrive separated by NULs, so "a\0b c\0" becomes "a b c" and the boundaries between
  // arguments are lost.
  for (char& c : raw) {
    if (c == '\0') c = ' ';
  }
  return raw;
}

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

}  // namespace platform
