/*
 * Brings a game folder up to date with a version list on an FTP server. The calls go in order:
 * CreateStatusDialog, SetSecurity, ConnectToUpdateServer, RunUpdate, FinishUpdate. RunUpdate
 * fetches and authenticates the list, queues the entries whose local copies differ and downloads
 * them into stage_, leaving the installed files alone; FinishUpdate closes the connection and then
 * commits the stage. succeeded_, listFailed_ and finishedOk_ carry the outcome from step to step,
 * and reasons for failure go through Fail, which gives a cancel notice instead once the cancel
 * flag is set.
 */
#include "starter/Updater.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Spawn.h"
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
  // "/updates/files" gives "/updates"; a name without a separator gives an empty string.
  const size_t separator = remoteFolder.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : remoteFolder.substr(0, separator);
}

bool HasPackedSuffix(const std::string& name) {
  // The comparison runs from the last dot to the end and ignores case, so "map.DLZ" matches and
  // "map.dlz.bak" does not.
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, kPackedSuffix) == 0;
}

// A lone "/" is kept, since cutting it would leave an empty path; "/game//" becomes "/game".
std::string TrimTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The components of a resolved path below the folder; the listed ones when
// the resolution did not keep the folder's own spelling.
std::vector<std::string> ComponentsBelow(const std::string& folder, const std::string& resolved,
                                         const std::string& listed) {
  const std::string prefix = folder + "/";
  if (resolved.compare(0, prefix.size(), prefix) == 0) {
    return platform::SplitPathComponents(std::string_view(resolved).substr(prefix.size()));
  }
  return platform::SplitPathComponents(listed);
}

std::string Joined(const std::string& folder, const std::vector<std::string>& components) {
  std::string path = folder;
  for (const std::string& part : components) path += "/" + part;
  return path;
}

}  // namespace

mode_t UpdatedFileMode(const std::string& path) {
  std::string finalPath = path;
  // Packed and final names must give the same mode, so "a.dat.dlz" is judged as "a.dat"; sizeof
  // counts the terminating zero, hence the minus one.
  if (HasPackedSuffix(finalPath)) finalPath.resize(finalPath.size() - (sizeof kPackedSuffix - 1));
  const std::string name = BaseName(finalPath);
  // The programs need the execute bit whatever mode an existing copy has, so they do not go
  // through ExistingModeOr.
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

void CUpdater::SetSecurity(const std::string& publicKeyHex, bool allowUnsigned, const std::atomic<bool>* cancel) {
  publicKeyHex_ = publicKeyHex;
  allowUnsigned_ = allowUnsigned;
  cancel_ = cancel;
  // Handed on before Connect, so a cancel can also end a connection attempt or a stalled transfer.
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
  // Callers may pass an empty reason when the run is cancelled, as it is then not shown. The
  // temporary string lives until Append has returned, so its c_str stays valid.
  Append(Cancelled() ? "Update cancelled.\r\n" : ("Error: " + reason + ".\r\n").c_str());
}

// A file that is plainly absent gets the caller's wording; for other failures the connection's own
// error says more, if it has one.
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
  // Without a connection this leaves quietly; FinishUpdate tests the connection again and installs
  // nothing.
  if (!ftp_.IsConnected() || remoteFolder == nullptr) return false;
  if (localFolder == nullptr || localFolder[0] == '\0') {
    Append("Please install the game first.\r\n");
    succeeded_ = false;
    return false;
  }
  localFolder_ = TrimTrailingSlashes(localFolder);
  if (!CheckUpdateVersion(localFolder_.c_str(), remoteFolder)) {
    succeeded_ = false;
    // False from CheckUpdateVersion means either a failure or an empty queue, and listFailed_
    // tells them apart. An up-to-date folder still leaves succeeded_ false, so FinishUpdate
    // commits nothing and reports no completed update.
    if (!listFailed_) Append("You already have the latest version.\r\n");
    return false;
  }
  char line[64];
  std::snprintf(line, sizeof line, "Downloading files for version %02d.\r\n", list_.VersionNumber());
  Append(line);
  succeeded_ = DownloadQueuedFiles(remoteFolder, localFolder_.c_str());
  if (!succeeded_) {
    // The temporaries must go first: rmdir removes empty folders only.
    stage_.Discard();
    RemoveMadeFolders();
    Append("Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n");
  }
  return succeeded_;
}

bool CUpdater::CheckUpdateVersion(const char* localFolder, const char* remoteFolder) {
  queue_.clear();
  // Stays true until the whole list has been compared, so that an early return is not taken for an
  // up-to-date folder.
  listFailed_ = true;
  if (!ftp_.IsConnected() || localFolder == nullptr || remoteFolder == nullptr || !SecurityIsSetUp()) return false;
  localFolder_ = TrimTrailingSlashes(localFolder);
  std::vector<uint8_t> text;
  // The text is authenticated before Parse sees it, so no path from it is used earlier.
  if (!FetchListText(ParentOf(remoteFolder), text) || !ListIsAuthentic(ParentOf(remoteFolder), text)) return false;
  if (!list_.Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), cancel_)) {
    // Parse also gets the cancel flag, so its false may mean a cancelled run rather than a bad
    // list.
    if (!Cancelled()) Append("Error decompressing version file!\r\n");
    Fail("the version list is malformed or names a place outside the game folder");
    return false;
  }
  if (!EveryEntryIsPinned()) return false;
  for (const VersionEntry& entry : list_.Entries()) {
    if (Cancelled()) {
      Fail("");
      return false;
    }
    if (LocalCopyDiffers(entry)) queue_.push_back(entry.index);
  }
  listFailed_ = false;
  return !queue_.empty();
}

// Without the publisher's key there is nothing to tell the publisher's files
// from anyone else's, so nothing is fetched at all.
bool CUpdater::SecurityIsSetUp() {
  if (!publicKeyHex_.empty()) return true;
  if (allowUnsigned_) {
    Append("Warning: updates are not authenticated (runzlm.ini sets AllowUnsignedUpdates=1).\r\n");
    return true;
  }
  Fail("updates are not set up for this copy of the game (runzlm.ini gives no UpdatePublicKey)");
  return false;
}

// A signed list vouches for each file only through its SHA-256: a CRC-32 is
// easily matched by other bytes.
bool CUpdater::EveryEntryIsPinned() {
  // Without a key the list's signature is not checked either, so the SHA-256 is not demanded.
  if (publicKeyHex_.empty()) return true;
  for (const VersionEntry& entry : list_.Entries()) {
    if (entry.sha256) continue;
    Fail("the version list's entry FILE" + std::to_string(entry.index) + " (" + entry.path +
         ") gives no SHA-256; the whole list is refused");
    return false;
  }
  return true;
}

bool CUpdater::FetchListText(const std::string& remoteFolder, std::vector<uint8_t>& text) {
  const std::string remote = remoteFolder + "\\" + kPackedVersionFile;
  // Looked up first, so that FailLookup can tell a missing list from a connection error.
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

// The signature covers the unpacked text, so it is checked after DecodeDlz. With no key this
// passes, which SecurityIsSetUp has allowed beforehand only when allowUnsigned_ is set.
bool CUpdater::ListIsAuthentic(const std::string& remoteFolder, const std::vector<uint8_t>& text) {
  if (publicKeyHex_.empty()) return true;
  const std::optional<platform::PublicKey> key = platform::PublicKeyFromHex(publicKeyHex_);
  if (!key) {
    Fail("the UpdatePublicKey in runzlm.ini is not 64 hexadecimal digits");
    return false;
  }
  const std::string remote = remoteFolder + "\\" + kVersionSignatureFile;
  const platform::FtpStatus found = ftp_.FindFile(remote, nullptr);
  const std::optional<std::vector<uint8_t>> signature =
      found == platform::FtpStatus::kOk ? FetchToMemory(remote, platform::kSignatureSize) : std::nullopt;
  // VerifySignature takes a fixed-size array, so a file of another length is turned away before
  // the copy below.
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

// Downloads into a temporary in the game folder, then reads it back. An empty file gives an empty
// vector, while nullopt is kept for failures: a null from LoadFile counts as an error only if
// bytes were written.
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

// Turns an entry into an opened folder and a file name. Missing folders are made only with create,
// so the comparison pass adds none; the caller has to test whether the folder could be opened.
CUpdater::LocalPlace CUpdater::PlaceOf(const VersionEntry& entry, bool create) {
  LocalPlace place;
  std::vector<std::string> components =
      ComponentsBelow(localFolder_, platform::ResolvePath(localFolder_ + "/" + entry.relativePath), entry.relativePath);
  if (components.empty()) return place;
  place.name = components.back();
  components.pop_back();
  std::vector<std::string> made;
  place.folder = platform::OpenFolderBeneath(platform::FolderHandle::Open(localFolder_), components, create, &made);
  for (const std::string& folder : made) madeFolders_.push_back(localFolder_ + "/" + folder);
  place.folderPath = Joined(localFolder_, components);
  return place;
}

// A file that cannot be opened or read counts as different and is fetched again.
bool CUpdater::LocalCopyDiffers(const VersionEntry& entry) {
  const LocalPlace place = PlaceOf(entry, false);
  const int fd = platform::OpenFileIn(place.folder, place.name);
  if (fd < 0) return true;
  FileChecksums sums;
  const bool read = AddFileContents(fd, sums);
  close(fd);
  return !read || !sums.Match(entry);
}

bool CUpdater::DownloadQueuedFiles(const char* remoteFolder, const char* localFolder) {
  if (remoteFolder == nullptr || localFolder == nullptr) return false;
  const std::string folder = TrimTrailingSlashes(localFolder);
  if (!platform::FolderHandle::Open(folder)) {
    Fail("the game folder cannot be opened");
    return false;
  }
  localFolder_ = folder;
  // The journal holds paths relative to this folder, so it must be the one the staged targets lie
  // below.
  stage_.SetJournalFolder(localFolder_);
  for (const int32_t index : queue_) {
    const VersionEntry* entry = list_.Find(index);
    if (Cancelled()) {
      Fail("");
      return false;
    }
    // One failed entry ends the run; the files staged before it are discarded by RunUpdate.
    if (entry == nullptr || !DownloadEntry(remoteFolder, *entry)) return false;
  }
  queue_.clear();
  return true;
}

bool CUpdater::DownloadEntry(const std::string& remoteFolder, const VersionEntry& entry) {
  bool packed = true;
  // No separator is inserted, so the listed path has to begin with one unless the folder ends with
  // one.
  std::string remote = remoteFolder + entry.path + kPackedSuffix;
  platform::FtpFileInfo found;
  platform::FtpStatus status = ftp_.FindFile(remote, &found);
  // Only a definite absence leads to the plain file; a connection error must not be taken for a
  // missing packed one.
  if (status == platform::FtpStatus::kNotFound) {
    packed = false;
    remote = remoteFolder + entry.path;
    status = ftp_.FindFile(remote, &found);
  }
  if (status != platform::FtpStatus::kOk) {
    FailLookup(status, entry.path + " is listed but not on the server");
    return false;
  }
  const LocalPlace place = PlaceOf(entry, true);
  if (!place.folder) {
    Fail(entry.path + " crosses a symbolic link or a file inside the game folder; nothing is installed");
    return false;
  }
  AppendAndLog(found.name.size() >= kNameLimit ? std::string("Downloading file: <name too long>\r\n")
                                               : "Downloading file: " + found.name + ".\r\n");
  return StageFile(remote, found, entry, packed, place);
}

// Returns the problem as text, empty on success. Hashing happens as the bytes arrive, so the file
// needs no second read.
std::string CUpdater::StagePlain(const std::string& remotePath, const platform::FtpFileInfo& found, uint64_t limit,
                                 ReplacementFile& file, FileChecksums& sums) {
  uint64_t written = 0;
  const auto hash = [&sums](const uint8_t* data, size_t size) { sums.Add(data, size); };
  if (!file.IsOpen()) return "no room for " + found.name + " beside its target";
  // A negative size means the server gave none; otherwise the count must match, so 999 of 1000
  // bytes is a failure.
  if (ftp_.Download(remotePath, file.Descriptor(), limit, &written, hash) != platform::FtpStatus::kOk ||
      (found.size >= 0 && written != static_cast<uint64_t>(found.size))) {
    return ftp_.LastError().empty() ? found.name + " arrived incomplete" : ftp_.LastError();
  }
  return std::string();
}

// The packed file waits on disk and is unpacked as a stream into the file
// that will be installed, hashed on the way: no more than a small window of
// either is held, whatever the size.
std::string CUpdater::StagePacked(const std::string& remotePath, const platform::FtpFileInfo& found, uint64_t limit,
                                  const LocalPlace& place, ReplacementFile& file, FileChecksums& sums) {
  ReplacementFile packed(place.folderPath);
  const std::string problem = StagePlain(remotePath, found, limit, packed, sums);
  if (!problem.empty()) return problem;
  // StagePlain has just hashed the packed bytes, but the list describes the unpacked ones, so the
  // sums start over.
  sums = FileChecksums();
  bool written = true;
  const bool unpacked = UnpackDlz(packed.Descriptor(), [&](const uint8_t* data, size_t size) {
    sums.Add(data, size);
    // Returning false stops the unpacking; written then shows that the disk, not the compressed
    // data, was at fault.
    written = file.Write(data, size);
    return written;
  });
  if (!written) return "no room for " + found.name + " beside its target";
  return unpacked ? std::string() : found.name + " is not a valid compressed file";
}

bool CUpdater::StageFile(const std::string& remotePath, const platform::FtpFileInfo& found,
                         const VersionEntry& entry, bool packed, const LocalPlace& place) {
  const std::string target = place.folderPath + "/" + place.name;
  const uint64_t limit = found.size >= 0 ? static_cast<uint64_t>(found.size) : kMaxDownloadSize;
  ReplacementFile file(place.folderPath);
  FileChecksums sums;
  std::string problem = packed ? StagePacked(remotePath, found, limit, place, file, sums)
                               : StagePlain(remotePath, found, limit, file, sums);
  // Contents that do not match the list stay out of the stage, as CommitAll does no checking of
  // its own.
  if (problem.empty() && !sums.Match(entry)) problem = found.name + " does not match the version list";
  // The label marks files that came packed; plain ones get none and are not announced at the
  // commit.
  if (problem.empty() && !stage_.Add(file, target, UpdatedFileMode(target), packed ? found.name : std::string())) {
    problem = "no room for " + found.name + " beside its target";
  }
  if (problem.empty()) return true;
  DebugPrintf("CUpdater: %s\n", problem.c_str());
  if (!Cancelled()) Append("Error in download!\r\n");
  Fail(problem);
  return false;
}

void CUpdater::RemoveMadeFolders() {
  // In reverse, so a folder made inside another goes first; rmdir refuses a folder that is not
  // empty, so one with other contents stays.
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) rmdir(folder->c_str());
  madeFolders_.clear();
}

bool CUpdater::PutStagedFilesInPlace() {
  // The unpacking was already done while staging; these lines only report it.
  for (const UpdateStage::File& file : stage_.Files()) {
    if (!file.label.empty()) AppendAndLog("Decompressing file: " + file.label + ".\r\n");
  }
  if (stage_.CommitAll()) return true;
  // CommitAll empties the stage even on failure, so its temporaries no longer keep the new folders
  // from being removed.
  RemoveMadeFolders();
  Fail("the downloaded files cannot be put in place; the old ones are kept");
  Append("Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n");
  return false;
}

void CUpdater::FinishUpdate() {
  // Evaluated before Close, which ends the connection being asked about.
  finishedOk_ = ftp_.IsOpen() && ftp_.IsConnected() && succeeded_;
  ftp_.Close();
  Append("Disconnecting From Server...\r\n");
  if (finishedOk_) finishedOk_ = PutStagedFilesInPlace();
  // The OK button is enabled on both paths, here or in ShowUpdateComplete; ShowWhenDone shows
  // nothing until it is.
  if (!finishedOk_) {
    if (dialog_ != nullptr) dialog_->EnableOkButton();
    return;
  }
  ShowUpdateComplete(localFolder_);
}

FileBuffer LoadReleaseNotes(const std::string& folder) {
  uint32_t size = 0;
  return LoadFile(platform::ResolvePath(folder + "/" + kReleaseNotesFile).c_str(), &size, 0, kMaxReleaseNotesSize);
}

void CUpdater::ShowUpdateComplete(const std::string& folder) {
  if (!finishedOk_) return;
  Append("Update Complete.\r\n");
  const FileBuffer notes = LoadReleaseNotes(folder);
  // The notes are optional: without them the update still counts as complete.
  if (notes != nullptr) {
    Append("\r\n\r\n\r\n\r\n\r\n");
    Append(notes.get());
  }
  if (dialog_ != nullptr) dialog_->EnableOkButton();
}
