/*
 * Makes and reads the publisher's signing key, and signs an update folder with it. Signing parses
 * the draft list, builds a new text with a checksum and hash for each listed file, and then stores
 * that text, its packed form and its signature. The signature covers the unpacked text, so all
 * three outputs must come from the same string. No file in the folder is changed until every entry
 * has been resolved.
 */
#include "tools/UpdateSigning.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <unordered_map>

#include "framework/FileUtils.h"
#include "platform/MappedFile.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "render/Crc32.h"
#include "starter/Dlz.h"
#include "tools/DlzWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMaxKeyFileSize = 1024;
constexpr uint32_t kMaxDraftSize = 16u << 20;
// Crc32Update takes a signed 32-bit length, so large files are fed to it in pieces of 1 MiB.
constexpr size_t kCrcChunk = 1u << 20;

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

bool WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings buffered write errors into the result. A failed open also ends
  // up false here.
  return static_cast<bool>(out.flush());
}

// The listed file's bytes as the starter will install them: unpacked when
// the folder has it packed.
bool InstalledBytes(const fs::path& compressed, const std::string& listed, std::vector<uint8_t>& raw) {
  // Expects a leading backslash, which the caller has checked. It must go, because joining an
  // absolute path would replace the folder instead of extending it: "\data\a.bin" becomes
  // "data/a.bin".
  std::string relative = listed.substr(1);
  for (char& c : relative) c = c == '\\' ? '/' : c;
  const platform::MappedFile packed = platform::MappedFile::Open((compressed / (relative + ".dlz")).string());
  // A packed copy takes precedence; if it does not decode, the entry fails without trying a plain
  // one.
  if (packed) return DecodeDlz(packed.Data(), packed.Size(), raw);
  const fs::path plain = compressed / relative;
  std::error_code error;
  if (!fs::is_regular_file(plain, error)) return false;
  // An empty file is a valid entry and is answered here, without needing a mapping.
  if (fs::file_size(plain, error) == 0 && !error) {
    raw.clear();
    return true;
  }
  const platform::MappedFile file = platform::MappedFile::Open(plain.string());
  if (!file) return false;
  raw.assign(file.Data(), file.Data() + file.Size());
  return true;
}

// Builds path:CRC:SHA-256, both values taken over the unpacked bytes. For an empty file the CRC
// loop does not run, so its part reads 00000000.
std::string PinnedValue(const std::string& listed, const std::vector<uint8_t>& raw) {
  uint32_t crc = 0;
  for (size_t done = 0; done < raw.size(); done += kCrcChunk) {
    crc = Crc32Update(crc, raw.data() + done, static_cast<int32_t>(std::min(kCrcChunk, raw.size() - done)));
  }
  const platform::Sha256Digest digest = platform::Sha256(raw.data(), raw.size());
  char crcText[16];
  std::snprintf(crcText, sizeof crcText, "%08X", crc);
  return listed + ":" + crcText + ":" + platform::ToHex(digest.data(), digest.size());
}

// The signed list's text, each entry pinned; empty with the problem set when
// an entry is malformed or its file missing.
std::string PinnedList(const fs::path& folder, std::string_view draft, std::string& problem) {
  std::unordered_map<std::string, std::string> values;
  for (const auto& [key, value] : platform::ProfileSectionEntries(draft, "UPDATEFILES")) {
    // Keys compare without regard to ASCII case, and emplace keeps the first value when a key is
    // repeated.
    values.emplace(LowerCase(key), std::string(value));
  }
  const auto version = values.find("version");
  // The text is built afresh, so only VERSION and the numbered files carry over from the draft.
  std::string list = "[UPDATEFILES]\r\nVERSION=" + (version == values.end() ? std::string("0.1") : version->second) +
                     "\r\n";
  for (int index = 0;; ++index) {
    const auto found = values.find("file" + std::to_string(index));
    // The numbering must run without gaps: with FILE0, FILE1 and FILE3, the list ends after FILE1.
    // An empty value ends it too.
    if (found == values.end() || found->second.empty()) break;
    // Cutting at the first colon drops values pinned by an earlier run, so an already signed list
    // can serve as the draft again.
    const std::string listed = found->second.substr(0, found->second.find(':'));
    std::vector<uint8_t> raw;
    if (listed.size() < 2 || listed[0] != '\\' || !platform::IsConfinedPath(listed.substr(1))) {
      problem = "FILE" + std::to_string(index) + " (" + listed + ") is not a path inside the game folder";
      return {};
    }
    if (!InstalledBytes(folder / "compressed", listed, raw)) {
      problem = "FILE" + std::to_string(index) + ": " + listed + " is not in compressed/, packed or plain";
      return {};
    }
    list += "FILE" + std::to_string(index) + "=" + PinnedValue(listed, raw) + "\r\n";
  }
  // Holds at least the section header and version, which lets the caller take an empty string as
  // failure.
  return list;
}

}  // namespace

bool MakeUpdateSigningKey(const fs::path& path, platform::PublicKey& publicKey) {
  platform::SecretKey secret{};
  if (!platform::MakeSigningKeys(publicKey, secret)) return false;
  // O_EXCL makes the call fail if the path exists, and the mode applies from creation, so the
  // secret is never briefly readable by others.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = platform::ToHex(secret.data(), secret.size()) + "\n";
  // A short write or a failed sync counts as failure. The unlink below can only hit the file
  // created here, thanks to O_EXCL.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  close(fd);
  if (!written) unlink(path.c_str());
  return written;
}

std::optional<platform::SecretKey> ReadUpdateSigningKey(const fs::path& path) {
  uint32_t size = 0;
  const FileBuffer data = LoadFile(path.c_str(), &size, 0, kMaxKeyFileSize);
  if (data == nullptr) return std::nullopt;
  // The view borrows from data. Trailing line ends are trimmed because the key file is written
  // with one after its digits.
  std::string_view text(data.get(), size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return platform::SecretKeyFromHex(text);
}

std::string PublicKeyIniLine(const platform::PublicKey& key) {
  return "UpdatePublicKey=" + platform::ToHex(key.data(), key.size());
}

bool SignUpdateFolder(const fs::path& folder, const platform::SecretKey& key, std::string& problem) {
  uint32_t size = 0;
  const FileBuffer draft = LoadFile((folder / kDraftVersionList).c_str(), &size, 0, kMaxDraftSize);
  if (draft == nullptr) {
    problem = (folder / kDraftVersionList).string() + " cannot be read";
    return false;
  }
  const std::string list = PinnedList(folder, std::string_view(draft.get(), size), problem);
  if (list.empty()) return false;
  const std::vector<uint8_t> packed = EncodeDlz(list);
  const platform::Signature signature = platform::Sign(list.data(), list.size(), key);
  // Written in this order, stopping at the first failure; files already written by then keep their
  // new contents.
  if (!WriteWhole(folder / kDraftVersionList, list) ||
      !WriteWhole(folder / kPackedVersionList, std::string(packed.begin(), packed.end())) ||
      !WriteWhole(folder / kVersionListSignature, std::string(signature.begin(), signature.end()))) {
    problem = "the signed list cannot be written in " + folder.string();
    return false;
  }
  return true;
}
