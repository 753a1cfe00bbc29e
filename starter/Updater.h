#pragma once
// Brings the installation up to the version that the update server offers:
// downloads the version list, queues every listed file whose local copy is
// missing or has another CRC-32, downloads those (LZO-packed ".dlz" where the
// server has them), decompresses every ".dlz" under the installation and shows
// the release notes. Runs synchronously; progress goes to the status dialog.
//
// Everything from the server is untrusted: listed paths stay inside the local
// folder, each download lands in a temporary file beside its target and is
// renamed into place only when its size and its listed CRC-32 match.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FtpClient.h"
#include "starter/StarterConfig.h"
#include "starter/UpdateStatusDialog.h"
#include "starter/VersionList.h"

class CUpdater {
 public:
  // Keeps the dialog (which outlives the updater; null shows nothing) and
  // drops any connection.
  void CreateStatusDialog(IUpdateStatusDialog* dialog);
  void ConnectToUpdateServer(const char* proxy, const char* host, const char* userName, const char* password,
                             uint16_t port = kFtpPort);
  bool RunUpdate(const char* remoteFolder, const char* localFolder);
  void FinishUpdate();

  // True when at least one file is queued; the version list is left in the
  // local folder as "version.ver".
  bool CheckUpdateVersion(const char* localFolder, const char* remoteFolder);
  bool DownloadQueuedFiles(const char* remoteFolder, const char* localFolder);
  // Fetches the found remote file to target, checked against the entry's CRC
  // (of the decompressed bytes when packed).
  bool DownloadFile(const platform::FtpFileInfo& found, const std::string& remotePath, const std::string& target,
                    const VersionEntry& entry, bool packed);
  bool DecompressDownloadedFile(const std::string& path);
  void DecompressFolder(const std::string& folder);
  void ShowUpdateComplete(const std::string& folder);
  static bool CreateFolderPath(const std::string& path);

  bool Succeeded() const { return succeeded_; }
  bool FinishedOk() const { return finishedOk_; }
  float Version() const { return list_.Version(); }
  const std::vector<int32_t>& Queue() const { return queue_; }

 private:
  void Append(const char* text);
  void AppendAndLog(const std::string& text);
  bool FetchFile(const std::string& remotePath, const platform::FtpFileInfo& found, const std::string& target,
                 const VersionEntry* entry, bool packed);
  bool ReadVersionList();
  bool LocalCopyDiffers(const VersionEntry& entry) const;
  std::string LocalPathOf(const VersionEntry& entry) const;

  platform::FtpClient ftp_;
  IUpdateStatusDialog* dialog_ = nullptr;
  bool succeeded_ = false;
  bool finishedOk_ = false;
  std::string localFolder_;
  std::string versionPath_;
  VersionList list_;
  std::vector<int32_t> queue_;
};

// The permission bits a file that the update puts at path gets: the programs
// of the installation (and the updater's new copy) are executable, any other
// file keeps the mode of the one it replaces or 0644.
mode_t UpdatedFileMode(const std::string& path);
