#include "starter/Updater.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Spawn.h"
#include "render/Crc32.h"
#include "starter/Dlz.h"

namespace {

constexpr char kAgent[] = "Microsoft Internet Explorer";
constexpr char kPackedVersionFile[] = "version.ver.dlz";
constexpr char kPackedSuffix[] = ".dlz";
constexpr size_t kNameLimit = 260;
constexpr uint32_t kMaxVersionListSize = 16u << 20;
constexpr uint64_t kMaxPackedListSize = static_cast<uint64_t>(kMaxVersionListSize) + 8;
// A download whose size the server does not tell may not grow beyond this.
constexpr uint64_t kMaxDownloadSize = static_cast<uint64_t>(kMaxDlzRawSize) + 8;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The remote folder cut at its last separator: where the version list lies.
std::string ParentOf(const std::string& remoteFolder) {
  const size_t separator = remoteFolder.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : remoteFolder.substr(0, separator);
}

bool HasPackedSuffix(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, kPackedSuffix) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint32_t Crc32Of(const uint8_t* data, size_t size) {
  constexpr size_t kChunk = 1u << 30;
  uint32_t crc = 0;
  for (size_t done = 0; done < size; done += kChunk) {
    crc = Crc32Update(crc, data + done, static_cast<int32_t>(std::min(kChunk, size - done)));
  }
  return crc;
}

std::string TrimTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

struct FolderListing {
  std::vector<std::string> packedFiles;
  std::vector<std::string> folders;
};

// Symbolic links are not followed, so the walk stays inside the folder.
FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return listing;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (lstat((folder + "/" + name).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode) && name.rfind(".update-", 0) != 0) listing.folders.push_back(name);
    if (S_ISREG(info.st_mode) && HasPackedSuffix(name)) listing.packedFiles.push_back(name);
  }
  closedir(dir);
  std::sort(listing.packedFiles.begin(), listing.packedFiles.end());
  std::sort(listing.folders.begin(), listing.folders.end());
  if (listing.folders.size() > kMaxWalkFolders) {
    DebugPrintf("CUpdater: %s has more than %zu sub-folders; the rest are not looked into\n", folder.c_str(),
                kMaxWalkFolders);
    listing.folders.resize(kMaxWalkFolders);
  }
  return listing;
}

}  // namespace

mode_t UpdatedFileMode(const std::string& path) {
  std::string finalPath = path;
  if (HasPackedSuffix(finalPath)) finalPath.resize(finalPath.size() - (sizeof kPackedSuffix - 1));
  const std::string name = BaseName(finalPath);
  if (name == platform::kGameProgram || name == platform::kUpdaterProgram || name == platform::kFixerProgram ||
      name == std::string("New") + platform::kUpdaterProgram) {
    return 0755;
  }
  return ExistingModeOr(finalPath, 0644);
}

void CUpdater::CreateStatusDialog(IUpdateStatusDialog* dialog) {
  ftp_.Close();
  dialog_ = dialog;
}

void CUpdater::SetSecurity(const std::string& publicKeyHex, const std::atomic<bool>* cancel) {
  publicKeyHex_ = publicKeyHex;
  cancel_ = cancel;
  ftp_.SetCancelFlag(cancel);
}

void CUpdater::Append(const char* text) {
  if (dialog_ != nullptr) dialog_->AppendStatus(text);
}

void CUpdater::AppendAndLog(const std::string& text) {
  Append(text.c_str());
  DebugPrintf("%s", text.c_str());
}

void CUpdater::Fail(const std::string& reason) {
  Append(Cancelled() ? "Update cancelled.\r\n" : ("Error: " + reason + ".\r\n").c_str());
}

void CUpdater::FailLookup(platform::FtpStatus status, const std::string& missing) {
  Fail(status == platform::FtpStatus::kNotFound || ftp_.LastError().empty() ? missing : ftp_.LastError());
}

void CUpdater::ConnectToUpdateServer(const char* proxy, const char* host, const char* userName, const char* password,
                                     uint16_t port, platform::FtpTls tls) {
  Append("Connecting To Server...\r\n");
  if (!ftp_.Open(kAgent, proxy)) {
    Append("Error Accessing Internet - Make sure that you are connected!\r\n");
    return;
  }
  if (!ftp_.Connect(host, port, userName, password, tls)) {
    Append("Error in Connecting to FTP Server - Make sure that you are connected!\r\n");
    if (!ftp_.LastError().empty() || Cancelled()) Fail(ftp_.LastError());
  }
}

bool CUpdater::RunUpdate(const char* remoteFolder, const char* localFolder) {
  if (!ftp_.IsConnected() || remoteFolder == nullptr) return false;
  if (localFolder == nullptr || localFolder[0] == '\0') {
    Append("Please install the game first.\r\n");
    succeeded_ = false;
    return false;
  }
  localFolder_ = TrimTrailingSlashes(localFolder);
  if (!CheckUpdateVersion(localFolder_.c_str(), remoteFolder)) {
    succeeded_ = false;
    if (!listFailed_) Append("You already have the latest version.\r\n");
    return false;
  }
  char line[64];
  std::snprintf(line, sizeof line, "Downloading files for version %02d.\r\n", list_.VersionNumber());
  Append(line);
  succeeded_ = DownloadQueuedFiles(remoteFolder, localFolder_.c_str());
  if (!succeeded_) {
    stage_.Discard();
    Append("Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n");
  }
  return succeeded_;
}

bool CUpdater::CheckUpdateVersion(const char* localFolder, const char* remoteFolder) {
  queue_.clear();
  listFailed_ = true;
  if (!ftp_.IsConnected() || localFolder == nullptr || remoteFolder == nullptr) return false;
  localFolder_ = TrimTrailingSlashes(localFolder);
  std::vector<uint8_t> text;
  if (!FetchListText(ParentOf(remoteFolder), text) || !ListIsAuthentic(ParentOf(remoteFolder), text)) return false;
  if (!list_.Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
    Append("Error decompressing version file!\r\n");
    Fail("the version list is malformed or names a place outside the game folder");
    return false;
  }
  listFailed_ = false;
  for (const VersionEntry& entry : list_.Entries()) {
    if (LocalCopyDiffers(entry)) queue_.push_back(entry.index);
  }
  return !queue_.empty();
}

bool CUpdater::FetchListText(const std::string& remoteFolder, std::vector<uint8_t>& text) {
  const std::string remote = remoteFolder + "\\" + kPackedVersionFile;
  const platform::FtpStatus found = ftp_.FindFile(remote, nullptr);
  const std::optional<std::vector<uint8_t>> packed =
      found == platform::FtpStatus::kOk ? FetchToMemory(remote, kMaxPackedListSize) : std::nullopt;
  if (!packed) {
    Append("Error in download!\r\n");
    FailLookup(found, "the server has no version list");
    return false;
  }
  if (!DecodeDlz(packed->data(), packed->size(), text)) {
    Append("Error decompressing version file!\r\n");
    Fail("the version list is not a valid compressed file");
    return false;
  }
  return true;
}

bool CUpdater::ListIsAuthentic(const std::string& remoteFolder, const std::vector<uint8_t>& text) {
  if (publicKeyHex_.empty()) {
    Append("Note: updates are not authenticated (runzlm.ini sets no UpdatePublicKey).\r\n");
    return true;
  }
  const std::optional<platform::PublicKey> key = platform::PublicKeyFromHex(publicKeyHex_);
  if (!key) {
    Fail("the UpdatePublicKey in runzlm.ini is not 64 hexadecimal digits");
    return false;
  }
  const std::string remote = remoteFolder + "\\" + kVersionSignatureFile;
  const platform::FtpStatus found = ftp_.FindFile(remote, nullptr);
  const std::optional<std::vector<uint8_t>> signature =
      found == platform::FtpStatus::kOk ? FetchToMemory(remote, platform::kSignatureSize) : std::nullopt;
  if (!signature || signature->size() != platform::kSignatureSize) {
    FailLookup(found == platform::FtpStatus::kOk ? platform::FtpStatus::kNotFound : found,
               "the version list is not signed");
    return false;
  }
  platform::Signature bytes{};
  std::copy(signature->begin(), signature->end(), bytes.begin());
  if (!platform::VerifySignature(text.data(), text.size(), bytes, *key)) {
    Fail("the version list's signature does not match the publisher's key");
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> CUpdater::FetchToMemory(const std::string& remotePath, uint64_t limit) {
  ReplacementFile download(localFolder_);
  uint64_t written = 0;
  if (!download.IsOpen() || ftp_.Download(remotePath, download.Descriptor(), limit, &written) != platform::FtpStatus::kOk) {
    return std::nullopt;
  }
  uint32_t size = 0;
  const FileBuffer data = LoadFile(download.Path().c_str(), &size, 0, static_cast<uint32_t>(limit));
  if (data == nullptr && written != 0) return std::nullopt;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.get());
  return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + size);
}

std::string CUpdater::LocalPathOf(const VersionEntry& entry) const {
  return platform::ResolvePath(localFolder_ + "/" + entry.relativePath);
}

bool CUpdater::LocalCopyDiffers(const VersionEntry& entry) const {
  const std::string path = LocalPathOf(entry);
  if (!IsRegularFile(path)) return true;
  uint32_t size = 0;
  const FileBuffer data = LoadFile(path.c_str(), &size);
  if (data == nullptr) return true;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.get());
  return Crc32Of(bytes, size) != entry.crc || (entry.sha256 && platform::Sha256(bytes, size) != *entry.sha256);
}

bool CUpdater::DownloadQueuedFiles(const char* remoteFolder, const char* localFolder) {
  if (remoteFolder == nullptr || localFolder == nullptr) return false;
  const std::string folder = TrimTrailingSlashes(localFolder);
  if (!IsDirectory(folder) && !CreateFolderPath(folder)) {
    Fail("the game folder cannot be created");
    return false;
  }
  localFolder_ = folder;
  for (const int32_t index : queue_) {
    const VersionEntry* entry = list_.Find(index);
    if (entry == nullptr || !DownloadEntry(remoteFolder, *entry)) return false;
  }
  queue_.clear();
  return true;
}

bool CUpdater::DownloadEntry(const std::string& remoteFolder, const VersionEntry& entry) {
  bool packed = true;
  std::string remote = remoteFolder + entry.path + kPackedSuffix;
  platform::FtpFileInfo found;
  platform::FtpStatus status = ftp_.FindFile(remote, &found);
  if (status == platform::FtpStatus::kNotFound) {
    packed = false;
    remote = remoteFolder + entry.path;
    status = ftp_.FindFile(remote, &found);
  }
  if (status != platform::FtpStatus::kOk) {
    FailLookup(status, entry.path + " is listed but not on the server");
    return false;
  }
  const std::string fileFolder = FolderOf(LocalPathOf(entry));
  if (!IsDirectory(fileFolder) && !CreateFolderPath(fileFolder)) {
    Fail("the folder " + fileFolder + " cannot be created");
    return false;
  }
  AppendAndLog(found.name.size() >= kNameLimit ? std::string("Downloading file: <name too long>\r\n")
                                               : "Downloading file: " + found.name + ".\r\n");
  return StageFile(remote, found, entry, packed);
}

bool CUpdater::StageFile(const std::string& remotePath, const platform::FtpFileInfo& found,
                         const VersionEntry& entry, bool packed) {
  const std::string target = LocalPathOf(entry);
  const uint64_t limit = found.size >= 0 ? static_cast<uint64_t>(found.size) : kMaxDownloadSize;
  const std::optional<std::vector<uint8_t>> bytes = FetchToMemory(remotePath, limit);
  std::vector<uint8_t> raw;
  std::string problem;
  if (!bytes || (found.size >= 0 && bytes->size() != static_cast<uint64_t>(found.size))) {
    problem = ftp_.LastError().empty() ? found.name + " arrived incomplete" : ftp_.LastError();
  } else if (packed && !DecodeDlz(bytes->data(), bytes->size(), raw)) {
    problem = found.name + " is not a valid compressed file";
  } else {
    if (!packed) raw = *bytes;
    const bool crcMatches = Crc32Of(raw.data(), raw.size()) == entry.crc;
    if (!crcMatches || (entry.sha256 && platform::Sha256(raw.data(), raw.size()) != *entry.sha256)) {
      problem = found.name + " does not match the version list";
    }
  }
  ReplacementFile file(FolderOf(target));
  if (problem.empty() && (!file.Write(raw.data(), raw.size()) ||
                          !stage_.Add(file, target, UpdatedFileMode(target), packed ? found.name : std::string()))) {
    problem = "no room for " + found.name + " beside its target";
  }
  if (problem.empty()) return true;
  DebugPrintf("CUpdater: %s\n", problem.c_str());
  Append("Error in download!\r\n");
  Fail(problem);
  return false;
}

bool CUpdater::CreateFolderPath(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return !error && IsDirectory(path);
}

bool CUpdater::PutStagedFilesInPlace() {
  for (const UpdateStage::File& file : stage_.Files()) {
    if (!file.label.empty()) AppendAndLog("Decompressing file: " + file.label + ".\r\n");
  }
  if (stage_.CommitAll()) return true;
  Fail("the downloaded files cannot be put in place; the old ones are kept");
  Append("Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n");
  return false;
}

void CUpdater::FinishUpdate() {
  finishedOk_ = ftp_.IsOpen() && ftp_.IsConnected() && succeeded_;
  ftp_.Close();
  Append("Disconnecting From Server...\r\n");
  if (finishedOk_) finishedOk_ = PutStagedFilesInPlace();
  if (!finishedOk_) {
    if (dialog_ != nullptr) dialog_->EnableOkButton();
    return;
  }
  DecompressFolder(localFolder_);
  ShowUpdateComplete(localFolder_);
}

void CUpdater::DecompressFolder(const std::string& folder, size_t depth) {
  if (!finishedOk_) return;
  const FolderListing listing = ListFolder(folder);
  for (const std::string& name : listing.packedFiles) DecompressDownloadedFile(folder + "/" + name);
  if (depth >= kMaxWalkDepth) return;
  for (const std::string& name : listing.folders) DecompressFolder(folder + "/" + name, depth + 1);
}

bool CUpdater::DecompressDownloadedFile(const std::string& path) {
  AppendAndLog("Decompressing file: " + BaseName(path) + ".\r\n");
  if (!HasPackedSuffix(path)) return true;
  if (!DecompressDlzFile(path.c_str())) return false;
  const std::string target = platform::ResolvePath(path.substr(0, path.size() - (sizeof kPackedSuffix - 1)));
  return std::rename(path.c_str(), target.c_str()) == 0;
}

FileBuffer LoadReleaseNotes(const std::string& folder) {
  uint32_t size = 0;
  return LoadFile(platform::ResolvePath(folder + "/" + kReleaseNotesFile).c_str(), &size, 0, kMaxReleaseNotesSize);
}

void CUpdater::ShowUpdateComplete(const std::string& folder) {
  if (!finishedOk_) return;
  Append("Update Complete.\r\n");
  const FileBuffer notes = LoadReleaseNotes(folder);
  if (notes != nullptr) {
    Append("\r\n\r\n\r\n\r\n\r\n");
    Append(notes.get());
  }
  if (dialog_ != nullptr) dialog_->EnableOkButton();
}
