#pragma once
// Brings the installation up to the version that the update server offers:
// downloads the version list, queues every listed file whose local copy is
// missing or differs, downloads those (LZO-packed ".dlz" where the server has
// them) and puts them in place together, then shows the release notes.
// Progress goes to the status dialog; the caller may run it beside its window
// and cancel it at every step.
//
// Everything from the server is untrusted. Without the publisher's key
// nothing is installed, unless the unauthenticated path is opened for a test
// server; with it, the version list must carry the key's signature and give
// every file's SHA-256. Listed paths stay inside the local folder, reached
// one folder at a time without following a symbolic link. Each download is
// written and hashed as it arrives into a temporary file beside its target
// and checked against the list; only when every queued file has arrived and
// matched are they put in place, all together, so a failed run leaves the
// installation as it was.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/FileUtils.h"
#include "platform/ConfinedFolder.h"
#include "platform/FtpClient.h"
#include "platform/Signature.h"
#include "starter/FileChecksums.h"
#include "starter/StarterConfig.h"
#include "starter/UpdateStage.h"
#include "starter/UpdateStatusDialog.h"
#include "starter/VersionList.h"

inline constexpr char kVersionSignatureFile[] = "version.ver.sig";
// The release notes an update brings, shown once it is in place; a longer
// file is shown up to this many bytes.
inline constexpr char kReleaseNotesFile[] = "update.txt";
inline constexpr uint32_t kMaxReleaseNotesSize = 1u << 20;

// The release notes in the folder, NUL-terminated, at most
// kMaxReleaseNotesSize bytes of them; null without the file.
FileBuffer LoadReleaseNotes(const std::string& folder);

class CUpdater {
 public:
  // Keeps the dialog (which outlives the updater; null shows nothing) and
  // drops any connection.
  void CreateStatusDialog(IUpdateStatusDialog* dialog);
  // The publisher's key (64 hexadecimal digits) or empty for none; an
  // invalid key fails every run, and so does none unless allowUnsigned. The
  // flag, when given, cancels the run.
  void SetSecurity(const std::string& publicKeyHex, bool allowUnsigned, const std::atomic<bool>* cancel);
  void ConnectToUpdateServer(const char* proxy, const char* host, const char* userName, const char* password,
                             uint16_t port = kFtpPort, platform::FtpTls tls = platform::FtpTls::kOffered);
  bool RunUpdate(const char* remoteFolder, const char* localFolder);
  void FinishUpdate();

  // True when at least one file is queued; false also when the list could
  // not be had (ListFailed() tells which).
  bool CheckUpdateVersion(const char* localFolder, const char* remoteFolder);
  bool ListFailed() const { return listFailed_; }
  // Fetches and checks every queued file into the stage; false at the first
  // failure, with its reason in the status.
  bool DownloadQueuedFiles(const char* remoteFolder, const char* localFolder);
  void ShowUpdateComplete(const std::string& folder);

  bool Succeeded() const { return succeeded_; }
  bool FinishedOk() const { return finishedOk_; }
  float Version() const { return list_.Version(); }
  const std::vector<int32_t>& Queue() const { return queue_; }

 private:
  void Append(const char* text);
  void AppendAndLog(const std::string& text);
  void Fail(const std::string& reason);
  bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }
  // Where an entry's file lies: its folder, opened below the local folder
  // without crossing a link, and its name there.
  struct LocalPlace {
    platform::FolderHandle folder;
    std::string folderPath;
    std::string name;
  };

  // A small remote file's bytes (the list, its signature), through a
  // temporary file that is always removed; at most limit bytes.
  std::optional<std::vector<uint8_t>> FetchToMemory(const std::string& remotePath, uint64_t limit);
  // Fail with the transfer's reason, or with `missing` when the server has no such file.
  void FailLookup(platform::FtpStatus status, const std::string& missing);
  bool SecurityIsSetUp();
  bool FetchListText(const std::string& remoteFolder, std::vector<uint8_t>& text);
  bool ListIsAuthentic(const std::string& remoteFolder, const std::vector<uint8_t>& text);
  bool EveryEntryIsPinned();
  bool LocalCopyDiffers(const VersionEntry& entry);
  LocalPlace PlaceOf(const VersionEntry& entry, bool create);
  bool DownloadEntry(const std::string& remoteFolder, const VersionEntry& entry);
  // The file's bytes as they will be installed, or the reason why not.
  std::string StagePlain(const std::string& remotePath, const platform::FtpFileInfo& found, uint64_t limit,
                         ReplacementFile& file, FileChecksums& sums);
  std::string StagePacked(const std::string& remotePath, const platform::FtpFileInfo& found, uint64_t limit,
                          const LocalPlace& place, ReplacementFile& file, FileChecksums& sums);
  bool StageFile(const std::string& remotePath, const platform::FtpFileInfo& found, const VersionEntry& entry,
                 bool packed, const LocalPlace& place);
  bool PutStagedFilesInPlace();
  // The folders this run made, innermost first, as far as they are empty.
  void RemoveMadeFolders();

  platform::FtpClient ftp_;
  IUpdateStatusDialog* dialog_ = nullptr;
  const std::atomic<bool>* cancel_ = nullptr;
  std::string publicKeyHex_;
  bool allowUnsigned_ = false;
  bool succeeded_ = false;
  bool finishedOk_ = false;
  bool listFailed_ = false;
  std::string localFolder_;
  VersionList list_;
  std::vector<int32_t> queue_;
  UpdateStage stage_;
  std::vector<std::string> madeFolders_;
};

// The permission bits a file that the update puts at path gets: the programs
// of the installation (and the updater's new copy) are executable, any other
// file keeps the mode of the one it replaces or 0644.
mode_t UpdatedFileMode(const std::string& path);
