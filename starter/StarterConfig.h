#pragma once
// The starter's configuration values: the two web sites, the update server and
// its account, read from "runzlm.ini" in the program folder (section
// "Starter"); anything missing keeps its default. "RequireTls=1" refuses a
// server that does not offer TLS; "UpdatePublicKey" (64 hexadecimal digits,
// the publisher's Ed25519 key) makes the updater accept only a version list
// signed with that key. Without a key nothing is installed, unless
// "AllowUnsignedUpdates=1" opens the unauthenticated path for a private test
// server.
#include <cstdint>
#include <string>

inline constexpr char kStarterConfigFile[] = "runzlm.ini";
inline constexpr uint16_t kFtpPort = 21;

struct StarterConfig {
  std::string publisherSite = "https://www.varnholt.example/";
  std::string makerSite = "https://www.quillmoor.example/";
  std::string updateHost = "update.varnholt.example";
  uint16_t updatePort = kFtpPort;
  std::string updateUser = "PatchRole";
  std::string updatePassword = "silverpond";
  std::string updateFolder = "\\Solvantis\\Updater\\compressed";
  bool requireTls = false;
  std::string updatePublicKey;
  bool allowUnsignedUpdates = false;
};

// The defaults with the file's values over them; the defaults alone when the
// file is missing.
StarterConfig LoadStarterConfig(const char* path);
