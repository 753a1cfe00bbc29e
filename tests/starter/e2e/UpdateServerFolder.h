#pragma once
// The update server's folder as the starter's end-to-end tests serve it: the
// packed version list (and its signature) beside "compressed", which holds
// the files packed; entries as the list gives them.
#include <cstdio>
#include <string>

#include "platform/Signature.h"
#include "render/Crc32.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/DlzWriter.h"
#include "tools/content/SampleUpdate.h"

namespace starter_e2e {

// The sample update server that the content generator writes beside the game
// folder under test: its runzlm.ini names the test key that signed it, and
// "server" is the root to serve.
inline std::filesystem::path SampleUpdateFolder() {
  return testing_support::GameFolder().parent_path() / kSampleUpdateFolderName;
}

inline std::string Hex(const uint8_t* bytes, size_t size) {
  std::string hex;
  char pair[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

inline std::string CrcHex(const std::string& contents) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X",
                Crc32Update(0, reinterpret_cast<const uint8_t*>(contents.data()), static_cast<int32_t>(contents.size())));
  return text;
}

inline std::string Sha256Hex(const std::string& contents) {
  const platform::Sha256Digest digest = platform::Sha256(contents.data(), contents.size());
  return Hex(digest.data(), digest.size());
}

// "path:CRC:SHA-256" of the contents.
inline std::string PinnedEntry(const std::string& listed, const std::string& contents) {
  return listed + ":" + CrcHex(contents) + ":" + Sha256Hex(contents);
}

class UpdateServerFolder {
 public:
  // A file under "compressed", packed (name + ".dlz") or as it is.
  void Put(const std::string& relative, const std::string& raw, bool packed = true) const {
    if (!packed) {
      root_.Write("Solvantis/Updater/compressed/" + relative, raw);
      return;
    }
    const std::vector<uint8_t> image = EncodeDlz(raw);
    root_.Write("Solvantis/Updater/compressed/" + relative + ".dlz", std::string(image.begin(), image.end()));
  }
  // The list of the entries ("FILE0" first), signed by `signer` when given.
  void Publish(const std::vector<std::string>& entries, const platform::SecretKey* signer) const {
    std::string list = "[UPDATEFILES]\r\nVERSION=4\r\n";
    for (size_t i = 0; i < entries.size(); ++i) list += "FILE" + std::to_string(i) + "=" + entries[i] + "\r\n";
    const std::vector<uint8_t> image = EncodeDlz(list);
    root_.Write("Solvantis/Updater/version.ver.dlz", std::string(image.begin(), image.end()));
    if (signer != nullptr) {
      const platform::Signature signature = platform::Sign(list.data(), list.size(), *signer);
      root_.Write("Solvantis/Updater/version.ver.sig", std::string(signature.begin(), signature.end()));
    }
  }
  const std::filesystem::path& Path() const { return root_.Path(); }

 private:
  testing_support::TempDir root_;
};

}  // namespace starter_e2e
