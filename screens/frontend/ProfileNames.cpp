/*
 * Turns a profile name into a stem and a stem into paths. Both path builders test the stem first,
 * so callers must expect an empty result.
 */
#include "screens/frontend/ProfileNames.h"

#include <algorithm>

std::string ProfileStemOf(const std::string& name) {
  std::string stem = name;
  stem.erase(std::remove(stem.begin(), stem.end(), ' '), stem.end());
  return stem;
}

bool IsSafeProfileStem(const std::string& stem) {
  if (stem.empty() || stem == "." || stem.find("..") != std::string::npos) return false;
  return std::none_of(stem.begin(), stem.end(), [](char c) {
    // Where char is signed, bytes above 0x7F are negative and would count as control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
  });
}

std::string ProfileFilePath(const std::string& stem) {
  return IsSafeProfileStem(stem) ? std::string(kProfileFolder) + "/" + stem + ".ini" : std::string();
}

std::string ProfileFolderPath(const std::string& stem) {
  return IsSafeProfileStem(stem) ? std::string(kProfileFolder) + "/" + stem : std::string();
}
