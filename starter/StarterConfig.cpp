/*
 * Lays the values of one ini section over the defaults of StarterConfig. Each string's current
 * value is the fallback for its own key.
 */
#include "starter/StarterConfig.h"

#include <cstdlib>

#include "platform/Profile.h"

namespace {

constexpr char kSection[] = "Starter";
constexpr uint32_t kValueSize = 256;

void ReadString(const char* path, const char* key, std::string& value) {
  char text[kValueSize];
  // The fallback points into value, so the result goes to a separate buffer first. That buffer
  // holds 255 characters and the terminator.
  platform::GetPrivateProfileString(kSection, key, value.c_str(), text, kValueSize, path);
  value = text;
}

}  // namespace

StarterConfig LoadStarterConfig(const char* path) {
  StarterConfig config;
  ReadString(path, "PublisherSite", config.publisherSite);
  ReadString(path, "MakerSite", config.makerSite);
  ReadString(path, "UpdateHost", config.updateHost);
  ReadString(path, "UpdateUser", config.updateUser);
  ReadString(path, "UpdatePassword", config.updatePassword);
  ReadString(path, "UpdateFolder", config.updateFolder);
  ReadString(path, "UpdatePublicKey", config.updatePublicKey);
  config.allowUnsignedUpdates = platform::GetPrivateProfileInt(kSection, "AllowUnsignedUpdates", 0, path) != 0;
  config.requireTls = platform::GetPrivateProfileInt(kSection, "RequireTls", 0, path) != 0;
  const int port = platform::GetPrivateProfileInt(kSection, "UpdatePort", kFtpPort, path);
  // The range is tested before narrowing, which would turn 70000 into 4464. A port outside 1 to
  // 65535 leaves the default 21.
  if (port > 0 && port <= 65535) config.updatePort = static_cast<uint16_t>(port);
  return config;
}
