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
#include "starter/ReplacementFile.h"

namespace {

constexpr char kAgent[] = "Microsoft Internet Explorer";
constexpr char kVersionFile[] = "version.ver";
constexpr char kPackedVersionFile[] = "version.ver.dlz";
constexpr char kPackedSuffix[] = ".dlz";
constexpr size_t kNameLimit = 260;
constexpr uint32_t kMaxVersionListSize = 16u << 20;
constexpr uint32_t kMaxReleaseNotesSize = 1u << 20;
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
    if (S_ISDIR(info.st_mode)) listing.folders.push_back(name);
    if (S_ISREG(info.st_mode) && HasPackedSuffix(name)) listing.packedFiles.push_back(name);
  }
  closedir(dir);
  std::sort(listing.packedFiles.begin(), listing.packedFiles.end());
  std::sort(listing.folders.begin(), listing.folders.end());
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

void CUpdater::Append(const char* text) {
  if (dialog_ != nullptr) dialog_->AppendStatus(text);
}

void CUpdater::AppendAndLog(const std::string& text) {
  Append(text.c_str());
  DebugPrintf("%s", text.c_str());
}

void CUpdater::ConnectToUpdateServer(const char* proxy, const char* host, const char* userName, const char* password,
                                     uint16_t port) {
  Append("Connecting To Server...\r\n");
  if (!ftp_.Open(kAgent, proxy)) {
    Append("Error Accessing Internet - Make sure that you are connected!\r\n");
    return;
  }
  if (!ftp_.Connect(host, port, userName, password)) {
    Append("Error in Connecting to FTP Server - Make sure that you are connected!\r\n");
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
  versionPath_ = localFolder_ + "/" + kVersionFile;
  if (!CheckUpdateVersion(localFolder_.c_str(), remoteFolder)) {
    succeeded_ = false;
    Append("You already have the latest version.\r\n");
  } else {
    char line[64];
    std::snprintf(line, sizeof line, "Downloading files for version %02d.\r\n", list_.VersionNumber());
    Append(line);
    succeeded_ = DownloadQueuedFiles(remoteFolder, localFolder_.c_str());
    if (!succeeded_) {
      Append("Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n");
    }
  }
  unlink(versionPath_.c_str());
  return succeeded_;
}

bool CUpdater::CheckUpdateVersion(const char* localFolder, const char* remoteFolder) {
  queue_.clear();
  if (!ftp_.IsConnected() || localFolder == nullptr || remoteFolder == nullptr) return false;
  const std::string folder = TrimTrailingSlashes(localFolder);
  localFolder_ = folder;
  versionPath_ = folder + "/" + kVersionFile;

  const std::string remote = ParentOf(remoteFolder) + "\\" + kPackedVersionFile;
  const std::string packedPath = folder + "/" + kPackedVersionFile;
  platform::FtpFileInfo found;
  if (ftp_.FindFile(remote, &found) != platform::FtpStatus::kOk ||
      !FetchFile(remote, found, packedPath, nullptr, false)) {
    Append("Error in download!\r\n");
    return false;
  }
  if (!DecompressDlzFile(packedPath.c_str()) || std::rename(packedPath.c_str(), versionPath_.c_str()) != 0 ||
      !ReadVersionList()) {
    Append("Error decompressing version file!\r\n");
    return false;
  }
  for (const VersionEntry& entry : list_.Entries()) {
    if (LocalCopyDiffers(entry)) queue_.push_back(entry.index);
  }
  return !queue_.empty();
}

bool CUpdater::ReadVersionList() {
  uint32_t size = 0;
  const FileBuffer text = LoadFile(versionPath_.c_str(), &size, 0, kMaxVersionListSize);
  return text != nullptr && list_.Parse(std::string_view(text.get(), size));
}

std::string CUpdater::LocalPathOf(const VersionEntry& entry) const {
  return platform::ResolvePath(localFolder_ + "/" + entry.relativePath);
}

bool CUpdater::LocalCopyDiffers(const VersionEntry& entry) const {
  const std::string path = LocalPathOf(entry);
  if (!IsRegularFile(path)) return true;
  uint32_t size = 0;
  const FileBuffer data = LoadFile(path.c_str(), &size);
  return data == nullptr || Crc32Of(reinterpret_cast<const uint8_t*>(data.get()), size) != entry.crc;
}

bool CUpdater::DownloadQueuedFiles(const char* remoteFolder, const char* localFolder) {
  if (remoteFolder == nullptr || localFolder == nullptr) return false;
  const std::string folder = TrimTrailingSlashes(localFolder);
  if (!IsDirectory(folder) && !CreateFolderPath(folder)) return false;
  localFolder_ = folder;
  for (const int32_t index : queue_) {
    const VersionEntry* entry = list_.Find(index);
    if (entry == nullptr) continue;
    bool packed = true;
    std::string remote = remoteFolder + entry->path + kPackedSuffix;
    platform::FtpFileInfo found;
    if (ftp_.FindFile(remote, &found) != platform::FtpStatus::kOk) {
      packed = false;
      remote = remoteFolder + entry->path;
      const platform::FtpStatus plain = ftp_.FindFile(remote, &found);
      if (plain == platform::FtpStatus::kNotFound) continue;
      if (plain != platform::FtpStatus::kOk) return false;
    }
    const std::string localPath = LocalPathOf(*entry);
    const std::string fileFolder = FolderOf(localPath);
    if (!IsDirectory(fileFolder) && !CreateFolderPath(fileFolder)) return false;
    if (!DownloadFile(found, remote, packed ? localPath + kPackedSuffix : localPath, *entry, packed)) return false;
  }
  queue_.clear();
  return true;
}

bool CUpdater::DownloadFile(const platform::FtpFileInfo& found, const std::string& remotePath,
                            const std::string& target, const VersionEntry& entry, bool packed) {
  AppendAndLog(found.name.size() >= kNameLimit ? std::string("Downloading file: <name too long>\r\n")
                                               : "Downloading file: " + found.name + ".\r\n");
  if (!FetchFile(remotePath, found, target, &entry, packed)) {
    Append("Error in download!\r\n");
    return false;
  }
  return true;
}

bool CUpdater::FetchFile(const std::string& remotePath, const platform::FtpFileInfo& found,
                         const std::string& target, const VersionEntry* entry, bool packed) {
  ReplacementFile download(FolderOf(target));
  if (!download.IsOpen()) {
    DebugPrintf("CUpdater: cannot create a file beside %s\n", target.c_str());
    return false;
  }
  const uint64_t limit = found.size >= 0 ? static_cast<uint64_t>(found.size) : kMaxDownloadSize;
  uint64_t written = 0;
  if (ftp_.Download(remotePath, download.Descriptor(), limit, &written) != platform::FtpStatus::kOk) return false;
  if (found.size >= 0 && written != static_cast<uint64_t>(found.size)) {
    DebugPrintf("CUpdater: %s arrived incomplete\n", found.name.c_str());
    return false;
  }
  if (entry != nullptr) {
    uint32_t size = 0;
    const FileBuffer data = LoadFile(download.Path().c_str(), &size);
    if (data == nullptr) return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.get());
    std::vector<uint8_t> raw;
    if (packed && !DecodeDlz(bytes, size, raw)) return false;
    const uint32_t crc = packed ? Crc32Of(raw.data(), raw.size()) : Crc32Of(bytes, size);
    if (crc != entry->crc) {
      DebugPrintf("CUpdater: %s does not match the version list\n", found.name.c_str());
      return false;
    }
  }
  return download.Commit(target, UpdatedFileMode(target));
}

bool CUpdater::CreateFolderPath(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return !error && IsDirectory(path);
}

void CUpdater::FinishUpdate() {
  finishedOk_ = ftp_.IsOpen() && ftp_.IsConnected() && succeeded_;
  ftp_.Close();
  Append("Disconnecting From Server...\r\n");
  if (!finishedOk_) {
    if (dialog_ != nullptr) dialog_->EnableOkButton();
    return;
  }
  DecompressFolder(localFolder_);
  ShowUpdateComplete(localFolder_);
}

void CUpdater::DecompressFolder(const std::string& folder) {
  if (!finishedOk_) return;
  const FolderListing listing = ListFolder(folder);
  for (const std::string& name : listing.packedFiles) DecompressDownloadedFile(folder + "/" + name);
  for (const std::string& name : listing.folders) DecompressFolder(folder + "/" + name);
}

bool CUpdater::DecompressDownloadedFile(const std::string& path) {
  AppendAndLog("Decompressing file: " + BaseName(path) + ".\r\n");
  if (!HasPackedSuffix(path)) return true;
  if (!DecompressDlzFile(path.c_str())) return false;
  const std::string target = platform::ResolvePath(path.substr(0, path.size() - (sizeof kPackedSuffix - 1)));
  return std::rename(path.c_str(), target.c_str()) == 0;
}

void CUpdater::ShowUpdateComplete(const std::string& folder) {
  if (!finishedOk_) return;
  Append("Update Complete.\r\n");
  uint32_t size = 0;
  const FileBuffer notes = LoadFile(platform::ResolvePath(folder + "/update.txt").c_str(), &size, 0,
                                    kMaxReleaseNotesSize);
  if (notes != nullptr) {
    Append("\r\n\r\n\r\n\r\n\r\n");
    Append(notes.get());
  }
  if (dialog_ != nullptr) dialog_->EnableOkButton();
}
