/*
 * Drives the updater end to end against a local FTP server, then checks the status text, the
 * installed files and what is left behind. A typical test fills a ServerFiles with entries,
 * publishes them as a packed version list and starts the server on that folder. RunAgainst then
 * takes a CUpdater through dialog, connection, update and finish. Security has to be set before
 * that run and the list published after its last entry. Failure cases also check that the local
 * folder still holds just what it held before.
 */
#include "starter/Updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "platform/DebugSink.h"
#include "platform/FtpTestServer.h"
#include "platform/Signature.h"
#include "render/Crc32.h"
#include "starter/UpdateCommand.h"
#include "support/TempDir.h"
#include "tools/DlzWriter.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FtpTestServer;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// The updater is handed the folder of the files, yet the version list lies one level up, in
// Solvantis/Updater. Backslashes are used here while ServerFiles writes the same folders with
// forward slashes, so the runs also cover that translation.
constexpr char kRemoteFolder[] = "\\Solvantis\\Updater\\compressed";
// Expected right after the connection line when unsigned lists are allowed. The runs with a key
// assert that it is absent.
constexpr char kUnauthenticated[] = "Warning: updates are not authenticated (runzlm.ini sets AllowUnsignedUpdates=1).\r\n";
// Follows the reason when a listed file fails. A version list that cannot be unpacked ends the run
// without it, as the exact text in the garbage list test shows.
constexpr char kAborted[] =
    "Error encountered -- Update Aborted!\r\nPlease check disk space and network connections and try again.\r\n";

// Stands in for the dialog window and joins the appended pieces into one string, so tests can
// compare order and wording across several calls.
class StatusText : public IUpdateStatusDialog {
 public:
  void AppendStatus(const char* text) override { text_ += text; }
  void EnableOkButton() override { okEnabled_ = true; }
  const std::string& Text() const { return text_; }
  bool OkEnabled() const { return okEnabled_; }
  bool Contains(const std::string& piece) const { return text_.find(piece) != std::string::npos; }

 private:
  std::string text_;
  // Goes from false to true and never back, so it tells that the button was enabled at some point,
  // not when.
  bool okEnabled_ = false;
};

// Binary mode keeps \r\n pairs as they are on disk. A file that cannot be opened reads as an empty
// string, so comparing with non-empty text fails instead of throwing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the register at zero and takes the whole text in one call. The length is narrowed to
// int32_t, so the text has to stay below 2 GiB.
uint32_t CrcOf(const std::string& text) {
  return Crc32Update(0, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// Pads to eight uppercase digits. Callers that need a single byte cut off the first six: 0x0A
// gives "0000000A", and substr(6) leaves "0A".
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Files below the folder whose names show an unfinished download.
int LeftoverTemporaries(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // name with ".update-" further in is not counted.
    if (entry.path().filename().string().rfind(".update-", 0) == 0) ++count;
  }
  return count;
}

// The update server's folder: the packed version list beside "compressed",
// which holds the files, packed or plain.
class ServerFiles {
 public:
  // The listed CRC is that of the unpacked contents, and the listed name lacks the .dlz that the
  // served file carries. The same entry can therefore be compared with an installed file.
  void Packed(const std::string& listed, const std::string& contents) {
    Add(listed, contents);
    const std::vector<uint8_t> image = EncodeDlz(contents);
    Put("Solvantis/Updater/compressed" + Slashed(listed) + ".dlz", std::string(image.begin(), image.end()));
  }
  // The entry looks just like that of a packed file. The list does not say which form the server
  // holds, so the updater has to find out.
  void Plain(const std::string& listed, const std::string& contents) {
    Add(listed, contents);
    Put("Solvantis/Updater/compressed" + Slashed(listed), contents);
  }
  // Listed with the CRC of `listedContents`, but the server holds `served`.
  void Mismatched(const std::string& listed, const std::string& listedContents, const std::string& served) {
    Add(listed, listedContents);
    // The served image is a valid packed file, so unpacking works and only the checksum can give
    // the mismatch away.
    const std::vector<uint8_t> image = EncodeDlz(served);
    Put("Solvantis/Updater/compressed" + Slashed(listed) + ".dlz", std::string(image.begin(), image.end()));
  }
  // Leaves the server without the file. Combined with PutRaw it also lists a file whose served
  // image is garbage.
  void ListedOnly(const std::string& listed, const std::string& contents) { Add(listed, contents); }
  // Takes the value as it stands, without adding a checksum, so a test can list a malformed or
  // escaping path.
  void RawEntry(const std::string& value) { entries_.push_back(value); }
  // Listed with the CRC of what is served and the SHA-256 of `digestOf`.
  void PackedWithDigest(const std::string& listed, const std::string& contents, const std::string& digestOf) {
    Packed(listed, contents);
    // Packed has just pushed this entry, so back() is the right one and it becomes
    // path:CRC:digest. The CRC fits the served contents even when digestOf differs, which leaves
    // the digest as the only thing that can fail.
    entries_.back() += ":" + DigestHex(digestOf);
  }
  // The path is relative to the server's root and nothing is added to the list.
  void PutRaw(const std::string& relative, const std::string& contents) { Put(relative, contents); }

  // The list as text; with a key, its signature beside it.
  std::string Publish(const char* version = "2.5", const platform::SecretKey* key = nullptr) {
    std::string list = std::string("[UPDATEFILES]\r\nVERSION=") + version + "\r\n";
    // Numbers follow the order in which the entries were added, without gaps: the second one
    // becomes FILE1, the name an error message gives for it.
    for (size_t i = 0; i < entries_.size(); ++i) list += "FILE" + std::to_string(i) + "=" + entries_[i] + "\r\n";
    const std::vector<uint8_t> image = EncodeDlz(list);
    Put("Solvantis/Updater/version.ver.dlz", std::string(image.begin(), image.end()));
    if (key != nullptr) {
      // The signature covers the unpacked text, not the packed image written above, so it can be
      // checked only after the list has been unpacked.
      const platform::Signature signature = platform::Sign(list.data(), list.size(), *key);
      Put("Solvantis/Updater/version.ver.sig", std::string(signature.begin(), signature.end()));
    }
    return list;
  }
  const fs::path& Root() const { return root_.Path(); }

 private:
  // Listed paths use backslashes, but the folders on disk need forward slashes. The copy is
  // changed, not the caller's string.
  static std::string Slashed(std::string path) {
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    return path;
  }
  void Add(const std::string& listed, const std::string& contents) {
    entries_.push_back(listed + ":" + Hex(CrcOf(contents)));
  }
  void Put(const std::string& relative, const std::string& contents) { root_.Write(relative, contents); }
  static std::string DigestHex(const std::string& contents) {
    const platform::Sha256Digest digest = platform::Sha256(contents.data(), contents.size());
    std::string hex;
    // Two digits a byte turn the 32 bytes of a SHA-256 into the 64 digits an entry holds.
    for (const uint8_t byte : digest) hex += Hex(byte).substr(6);
    return hex;
  }

  // The FTP server is given this folder's path, so a ServerFiles has to outlive the server that
  // serves it.
  TempDir root_;
  std::vector<std::string> entries_;
};

// One whole run: the dialog, the connection to the test server, the update
// into the folder and its finish, with the security already set; whether
// RunUpdate succeeded.
bool RunAgainst(CUpdater& updater, StatusText& status, const FtpTestServer& server, const fs::path& local,
                const char* password = testing_support::kFtpTestPassword) {
  // The dialog comes first because connecting already writes the "Connecting To Server..." line
  // that the tests expect at the start.
  updater.CreateStatusDialog(&status);
  updater.ConnectToUpdateServer(nullptr, "127.0.0.1", testing_support::kFtpTestUser, password, server.Port());
  const bool ran = updater.RunUpdate(kRemoteFolder, local.c_str());
  // Called after a failed run too. The test that leaves it out ends without the "Disconnecting
  // From Server..." line. The result returned is the one from RunUpdate, taken before this step.
  updater.FinishUpdate();
  return ran;
}

// Holds one server folder, one game folder and one updater for tests that need a single run. Tests
// that loop over cases build their own set for each case, so no state carries over.
class UpdaterTest : public ::testing::Test {
 protected:
  // The server is created here and not with the fixture, so a test can fill and publish its folder
  // first. ASSERT_TRUE returns without a value, which is why this has to be a void function.
  void Start() {
    server_ = std::make_unique<FtpTestServer>(files_.Root());
    ASSERT_TRUE(server_->Running()) << "the pyftpdlib test server did not start";
  }

  // Unsigned lists, as runzlm.ini's AllowUnsignedUpdates=1 lets a test server offer them.
  void RunWholeUpdate(const char* password = testing_support::kFtpTestPassword) {
    // The second argument is what permits an unsigned list. It has to be set before Run, which
    // does not touch the security.
    updater_.SetSecurity("", true, nullptr);
    Run(password);
  }
  // With the security the test has set.
  void RunSigned() { Run(testing_support::kFtpTestPassword); }
  // Drops the result of RunAgainst. Tests read the outcome from the updater, the status text or
  // the disk.
  void Run(const char* password) { RunAgainst(updater_, status_, *server_, local_.Path(), password); }

  // Members are destroyed in reverse order, so server_ is gone before the folder it serves is
  // removed. Keep files_ above server_.
  ServerFiles files_;
  TempDir local_;
  std::unique_ptr<FtpTestServer> server_;
  CUpdater updater_;
  StatusText status_;
  // Lives as long as the fixture, so tests can also assert that something, such as the password,
  // was not written to the debug output during the run.
  platform::DebugCapture capture_;
};

TEST_F(UpdaterTest, FetchesMissingAndChangedFilesAndShowsTheReleaseNotes) {
  files_.Packed("\\data\\ui\\Main.bin", std::string(3000, 'm') + "main art set");
  // Both the folder and the file differ in letter case from the installed data/deck.ini. The
  // update has to find that file and change it under its existing name.
  files_.Packed("\\Data\\Deck.ini", "[Deck]\r\nLevels=4\r\n");
  files_.Packed("\\same.txt", "unchanged");
  files_.Plain("\\notes\\plain.txt", "offered plain");
  // A program among the listed files, there to check that it ends up executable.
  files_.Packed("\\Newrunzlm", "#!/bin/sh\nexit 0\n");
  files_.Packed("\\update.txt", "Version 2.5: new decks.");
  files_.Publish("2.5");
  local_.Write("data/deck.ini", "[Deck]\r\nLevels=3\r\n");
  local_.Write("same.txt", "unchanged");
  // Flipping the lowest bit of the first byte damages the image. It lies in the game folder but is
  // not listed, so an updater that unpacked whatever .dlz it found would trip over it or change
  // it.
  const std::vector<uint8_t> wrongLength = [] {
    std::vector<uint8_t> image = EncodeDlz("left alone");
    image[0] ^= 1;
    return image;
  }();
  const std::string broken(wrongLength.begin(), wrongLength.end());
  local_.Write("maps/broken.dlz", broken);
  Start();

  RunWholeUpdate();

  EXPECT_TRUE(updater_.Succeeded());
  EXPECT_TRUE(updater_.FinishedOk());
  EXPECT_FLOAT_EQ(updater_.Version(), 2.5f);
  const fs::path& local = local_.Path();
  EXPECT_EQ(ReadAll(local / "data/ui/Main.bin"), std::string(3000, 'm') + "main art set");
  EXPECT_EQ(ReadAll(local / "data/deck.ini"), "[Deck]\r\nLevels=4\r\n");
  EXPECT_FALSE(fs::exists(local / "Data")) << "the existing folder is reused whatever its letter case";
  EXPECT_EQ(ReadAll(local / "notes/plain.txt"), "offered plain");
  EXPECT_EQ(ReadAll(local / "maps/broken.dlz"), broken);
  // The version list is needed only during the run and must not remain, packed or unpacked.
  EXPECT_FALSE(fs::exists(local / "version.ver"));
  EXPECT_FALSE(fs::exists(local / "version.ver.dlz"));
  EXPECT_FALSE(fs::exists(local / "data/ui/Main.bin.dlz"));
  EXPECT_EQ(LeftoverTemporaries(local), 0);
  struct stat info {};
  // Has to succeed before the mode is read. The mask below drops the file type bits, leaving only
  // the permissions.
  ASSERT_EQ(stat((local / "Newrunzlm").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  const std::string& text = status_.Text();
  // Compares the start of the text. Version 2.5 is shown as its whole part in two digits, 02.
  // Downloads come in list order, same.txt is skipped because its checksum already fits, and
  // plain.txt appears without .dlz because that is how it was served.
  EXPECT_EQ(text.rfind(std::string("Connecting To Server...\r\n") + kUnauthenticated +
                           "Downloading files for version 02.\r\n"
                       "Downloading file: Main.bin.dlz.\r\nDownloading file: Deck.ini.dlz.\r\n"
                       "Downloading file: plain.txt.\r\nDownloading file: Newrunzlm.dlz.\r\n"
                       "Downloading file: update.txt.dlz.\r\nDisconnecting From Server...\r\n",
                       0),
            0u)
      << text;
  EXPECT_FALSE(status_.Contains("same.txt"));
  EXPECT_TRUE(status_.Contains("Decompressing file: Main.bin.dlz.\r\n"));
  EXPECT_FALSE(status_.Contains("broken.dlz")) << "only what this update fetched is unpacked";
  // The contents of the fetched update.txt close the status text, after the completion line.
  const std::string ending = "Update Complete.\r\n\r\n\r\n\r\n\r\n\r\nVersion 2.5: new decks.";
  // Guards the subtraction below: sizes are unsigned, so a text shorter than the ending would wrap
  // around to a huge position.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  EXPECT_TRUE(status_.OkEnabled());
  EXPECT_TRUE(capture_.Contains("Downloading file: Main.bin.dlz.\r\n"));
  EXPECT_FALSE(capture_.Contains(testing_support::kFtpTestPassword));
}

TEST_F(UpdaterTest, AnUpToDateInstallationDownloadsNothing) {
  files_.Packed("\\a.txt", "alpha");
  files_.Plain("\\sub\\b.txt", "beta");
  // No local file records an installed version, so the match of both files alone decides that
  // nothing is needed, whatever number the list gives.
  files_.Publish("3");
  local_.Write("a.txt", "alpha");
  local_.Write("sub/b.txt", "beta");
  Start();

  // Through the starter's Update command, in the working folder.
  StarterConfig config;
  config.updateHost = "127.0.0.1";
  config.updatePort = server_->Port();
  config.updateUser = testing_support::kFtpTestUser;
  config.updatePassword = testing_support::kFtpTestPassword;
  config.allowUnsignedUpdates = true;
  // RunUpdateCommand is given no folder and works in the current one, so this has to be in force
  // before the call.
  ScopedWorkingDirectory inLocal(local_.Path());
  // The result is false although the text below reports no error, so false does not by itself mean
  // a failure.
  EXPECT_FALSE(RunUpdateCommand(config, &status_));

  EXPECT_EQ(status_.Text(), std::string("Connecting To Server...\r\n") + kUnauthenticated +
                                "You already have the latest version.\r\nDisconnecting From Server...\r\n");
  EXPECT_TRUE(status_.OkEnabled());
  EXPECT_FALSE(fs::exists(local_.Path() / "version.ver"));
  // Counts only the top level: a.txt and the folder sub. An extra file or folder beside them would
  // make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(local_.Path()), {}), 2);
}

TEST_F(UpdaterTest, AFileThatDoesNotMatchItsListedCrcAbortsAndLeavesTheOldCopy) {
  // Downloads and matches before code.bin fails. Its absence afterwards shows that files are put
  // in place only once the whole list has been fetched.
  files_.Packed("\\first.txt", "first");
  files_.Mismatched("\\code.bin", "what the list promises", "something else");
  files_.Packed("\\later.txt", "never fetched");
  files_.Publish();
  local_.Write("code.bin", "old code");
  Start();

  RunWholeUpdate();

  EXPECT_FALSE(updater_.Succeeded());
  EXPECT_FALSE(updater_.FinishedOk());
  EXPECT_EQ(ReadAll(local_.Path() / "code.bin"), "old code");
  EXPECT_FALSE(fs::exists(local_.Path() / "first.txt")) << "nothing of a failed run is put in place";
  EXPECT_FALSE(fs::exists(local_.Path() / "code.bin.dlz"));
  EXPECT_FALSE(fs::exists(local_.Path() / "later.txt.dlz"));
  EXPECT_EQ(LeftoverTemporaries(local_.Path()), 0);
  // The reason, the abort text and the disconnection follow one another directly, so later.txt was
  // not tried after the failure.
  EXPECT_TRUE(status_.Contains(std::string("Downloading file: code.bin.dlz.\r\nError in download!\r\n"
                                           "Error: code.bin.dlz does not match the version list.\r\n") +
                               kAborted + "Disconnecting From Server...\r\n"))
      << status_.Text();
  EXPECT_FALSE(status_.Contains("Update Complete."));
  EXPECT_TRUE(status_.OkEnabled());
  EXPECT_TRUE(capture_.Contains("CUpdater: code.bin.dlz does not match the version list\n"));
}

TEST_F(UpdaterTest, AListThatReachesOutsideTheFolderIsRefusedWhole) {
  files_.Packed("\\fine.txt", "fine");
  // The checksum is well formed, so the path is the only ground for refusing the entry.
  files_.RawEntry("\\..\\escaped.txt:00000000");
  files_.Publish();
  Start();

  RunWholeUpdate();

  EXPECT_FALSE(updater_.Succeeded());
  // A valid entry listed before the bad one, which is still not installed: one bad path refuses
  // the whole list.
  EXPECT_FALSE(fs::exists(local_.Path() / "fine.txt"));
  EXPECT_FALSE(fs::exists(local_.Path().parent_path() / "escaped.txt"));
  EXPECT_TRUE(status_.Contains("Error decompressing version file!\r\nError: the version list is malformed or names a "
                               "place outside the game folder.\r\nDisconnecting From Server...\r\n"))
      << status_.Text();
  EXPECT_FALSE(status_.Contains("You already have the latest version."));
  EXPECT_FALSE(fs::exists(local_.Path() / "version.ver"));
}

// A link inside the game folder does not lead the update out of it: a path
// through a linked folder refuses the run, a linked file is replaced by a
// file of its own. The folder outside stays byte for byte as it was.
TEST_F(UpdaterTest, APathThroughASymbolicLinkIsRefusedAndNothingOutsideChanges) {
  // One row for each way a listed path can meet a link. Where installs is false, the harmless file
  // of the same list has to stay out too.
  struct Case {
    const char* name;
    const char* listed;
    const char* link;    // in the game folder, to the folder outside or its file
    const char* target;  // relative to the folder outside
    bool installs;
  };
  const Case cases[] = {
      {"linked folder", "\\data\\linkdir\\victim.txt", "data/linkdir", "", false},
      {"linked folder, another letter case", "\\Data\\LinkDir\\victim.txt", "data/linkdir", "", false},
      {"linked folder deeper", "\\data\\linkdir\\sub\\new.txt", "data/linkdir", "", false},
      {"linked file", "\\data\\victim.txt", "data/victim.txt", "victim.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFiles files;
    files.Packed("\\data\\fine.txt", "fine");
    files.Packed(c.listed, "the server's bytes");
    files.Publish();
    TempDir local;
    TempDir outside;
    outside.Write("victim.txt", "outside");
    fs::create_directories(local.Path() / "data");
    fs::create_symlink(outside.Path() / c.target, local.Path() / c.link);
    FtpTestServer server(files.Root());
    ASSERT_TRUE(server.Running());
    CUpdater updater;
    StatusText status;
    updater.SetSecurity("", true, nullptr);
    RunAgainst(updater, status, server, local.Path());
    EXPECT_EQ(updater.FinishedOk(), c.installs) << status.Text();
    EXPECT_EQ(ReadAll(outside.Path() / "victim.txt"), "outside");
    // The recursive count finds victim.txt and nothing else, so it would also notice a new.txt or
    // a sub folder written through the link.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(outside.Path()), {}), 1);
    EXPECT_EQ(fs::exists(local.Path() / "data/fine.txt"), c.installs);
    if (c.installs) {
      // is_symlink looks at the link itself and does not follow it, so this proves that the link
      // was replaced and not written through.
      EXPECT_FALSE(fs::is_symlink(local.Path() / c.link));
      EXPECT_EQ(ReadAll(local.Path() / c.link), "the server's bytes");
    } else {
      // The message repeats the path as the list spells it, even where the letter case differs
      // from the folder on disk.
      EXPECT_TRUE(status.Contains(std::string("Error: ") + c.listed +
                                  " crosses a symbolic link or a file inside the game folder; nothing is installed.\r\n"))
          << status.Text();
    }
    EXPECT_EQ(LeftoverTemporaries(local.Path()), 0);
  }
}

TEST_F(UpdaterTest, ServerAndLoginFailuresEndTheRunWithTheOkButtonEnabled) {
  files_.Publish();
  Start();

  RunWholeUpdate("not the password");
  // The text after "Error: " is left open and only its beginning and its closing full stop are
  // checked.
  EXPECT_EQ(status_.Text().rfind("Connecting To Server...\r\nError in Connecting to FTP Server - Make sure that you "
                                 "are connected!\r\nError: ",
                                 0),
            0u)
      << "the reason follows: " << status_.Text();
  EXPECT_TRUE(status_.Contains(".\r\nDisconnecting From Server...\r\n"));
  EXPECT_TRUE(status_.OkEnabled());
  EXPECT_FALSE(capture_.Contains("not the password"));
}

TEST_F(UpdaterTest, AMissingVersionListOrLocalFolderIsReported) {
  Start();
  updater_.CreateStatusDialog(&status_);
  updater_.SetSecurity("", true, nullptr);
  updater_.ConnectToUpdateServer(nullptr, "127.0.0.1", testing_support::kFtpTestUser,
                                 testing_support::kFtpTestPassword, server_->Port());
  // Refused before the security is looked at: its only line in the text below comes ahead of the
  // unsigned warning. The connection stays usable, and the second call gets as far as asking for
  // the version list.
  EXPECT_FALSE(updater_.RunUpdate(kRemoteFolder, ""));
  EXPECT_FALSE(updater_.RunUpdate(kRemoteFolder, local_.Path().c_str()));
  EXPECT_EQ(status_.Text(),
            std::string("Connecting To Server...\r\nPlease install the game first.\r\n") + kUnauthenticated +
                "Error in download!\r\n"
            "Error: the server has no version list.\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(local_.Path()), {}), 0) << "nothing of the failed run is left";
}

// A broken packed version list says only its error and leaves nothing behind.
TEST_F(UpdaterTest, AGarbageVersionListSaysOnlyItsErrorAndLeavesNothing) {
  files_.PutRaw("Solvantis/Updater/version.ver.dlz", "not a packed list at all");
  Start();
  RunWholeUpdate();
  EXPECT_EQ(status_.Text(), std::string("Connecting To Server...\r\n") + kUnauthenticated +
                                "Error decompressing version file!\r\n"
                                "Error: the version list is not a valid compressed file.\r\n"
                                "Disconnecting From Server...\r\n");
  EXPECT_TRUE(status_.OkEnabled());
  EXPECT_EQ(std::distance(fs::directory_iterator(local_.Path()), {}), 0);
}

// Every way a listed file can fail ends the run with its reason and leaves
// the installation exactly as it was.
TEST_F(UpdaterTest, EveryFileFailureAbortsWithItsReasonAndChangesNothing) {
  // The serve function adds the failing entry between keep.txt and later.txt, so each failure
  // comes after one good download and before another.
  struct Case {
    const char* name;
    std::function<void(ServerFiles&)> serve;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", [](ServerFiles& f) { f.ListedOnly("\\gone.bin", "in neither form"); },
       "Error: \\gone.bin is listed but not on the server.\r\n"},
      {"undecompressible",
       [](ServerFiles& f) {
         // Gives the entry a valid checksum while the served image cannot be unpacked, so the run
         // fails at unpacking and not at comparing.
         f.ListedOnly("\\bad.bin", "listed");
         f.PutRaw("Solvantis/Updater/compressed/bad.bin.dlz", "garbage, not LZO");
       },
       "Error: bad.bin.dlz is not a valid compressed file.\r\n"},
      {"digest differs", [](ServerFiles& f) { f.PackedWithDigest("\\sum.bin", "served", "something else"); },
       "Error: sum.bin.dlz does not match the version list.\r\n"},
      {"digest differs, in folders the run made",
       [](ServerFiles& f) { f.PackedWithDigest("\\new\\deep\\sum.bin", "served", "something else"); },
       "Error: sum.bin.dlz does not match the version list.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFiles files;
    // Differs from the installed copy, so it is fetched before the failure. The old contents
    // afterwards show that it was not put in place.
    files.Packed("\\keep.txt", "new keep");
    c.serve(files);
    files.Packed("\\later.txt", "later");
    files.Publish();
    TempDir local;
    local.Write("keep.txt", "old keep");
    FtpTestServer server(files.Root());
    ASSERT_TRUE(server.Running());
    CUpdater updater;
    StatusText status;
    updater.SetSecurity("", true, nullptr);
    EXPECT_FALSE(RunAgainst(updater, status, server, local.Path()));
    EXPECT_TRUE(status.Contains(std::string(c.reason) + kAborted)) << status.Text();
    EXPECT_FALSE(status.Contains("Update Complete."));
    EXPECT_EQ(ReadAll(local.Path() / "keep.txt"), "old keep");
    // The top level is enough: if the folders made for \new\deep\sum.bin were left behind, "new"
    // would be counted as a second entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(local.Path()), {}), 1) << "only the old file";
  }
}

TEST_F(UpdaterTest, AMatchingSha256IsAccepted) {
  files_.PackedWithDigest("\\sum.bin", "served", "served");
  files_.Publish();
  Start();
  RunWholeUpdate();
  EXPECT_TRUE(updater_.FinishedOk()) << status_.Text();
  EXPECT_EQ(ReadAll(local_.Path() / "sum.bin"), "served");
}

// With the publisher's key set, only a list carrying its signature and every
// file's SHA-256 is used; without one, nothing is even fetched.
TEST_F(UpdaterTest, WithAKeySetOnlyAListSignedWithItIsAccepted) {
  platform::PublicKey publicKey{};
  platform::SecretKey secretKey{};
  platform::PublicKey otherPublic{};
  platform::SecretKey otherSecret{};
  ASSERT_TRUE(platform::MakeSigningKeys(publicKey, secretKey));
  ASSERT_TRUE(platform::MakeSigningKeys(otherPublic, otherSecret));
  std::string keyHex;
  // Two digits a byte, joined to the 64 hexadecimal digits that the key setting has to have.
  for (const uint8_t byte : publicKey) keyHex += Hex(byte).substr(6);
  // The cases vary the signer, the configured key and the digests one at a time from the accepted
  // first row, except the last, which has neither signer nor key. Dropping one digit in "bad key"
  // leaves 63. The last reason runs from connecting to disconnecting with no download line between
  // them.
  struct Case {
    const char* name;
    const platform::SecretKey* signer;
    std::string key;
    bool pinned;         // the entries give their SHA-256
    const char* reason;  // null: accepted
  };
  const Case cases[] = {
      {"signed", &secretKey, keyHex, true, nullptr},
      {"unsigned", nullptr, keyHex, true, "Error: the version list is not signed.\r\n"},
      {"wrong signer", &otherSecret, keyHex, true,
       "Error: the version list's signature does not match the publisher's key.\r\n"},
      {"bad key", &secretKey, keyHex.substr(1), true,
       "Error: the UpdatePublicKey in runzlm.ini is not 64 hexadecimal digits.\r\n"},
      {"signed, a CRC only", &secretKey, keyHex, false,
       "Error: the version list's entry FILE1 (\\runzlm.txt) gives no SHA-256; the whole list is refused.\r\n"},
      {"no key", nullptr, "", true,
       "Connecting To Server...\r\nError: updates are not set up for this copy of the game (runzlm.ini gives no "
       "UpdatePublicKey).\r\nDisconnecting From Server...\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFiles files;
    files.PackedWithDigest("\\runzlm.dat", "new", "new");
    if (c.pinned) {
      files.PackedWithDigest("\\runzlm.txt", "notes", "notes");
    } else {
      // Becomes FILE1, the entry named in the expected message, while the entry before it does
      // carry a digest.
      files.Packed("\\runzlm.txt", "notes");
    }
    files.Publish("3", c.signer);
    TempDir local;
    FtpTestServer server(files.Root());
    ASSERT_TRUE(server.Running());
    CUpdater updater;
    StatusText status;
    // False forbids unsigned lists, so the key alone decides.
    updater.SetSecurity(c.key, false, nullptr);
    RunAgainst(updater, status, server, local.Path());
    EXPECT_EQ(updater.FinishedOk(), c.reason == nullptr) << status.Text();
    EXPECT_EQ(fs::exists(local.Path() / "runzlm.dat"), c.reason == nullptr);
    EXPECT_FALSE(status.Contains(kUnauthenticated));
    if (c.reason != nullptr) {
      EXPECT_TRUE(status.Contains(c.reason)) << status.Text();
      // A refused list must not look like an installation that is up to date.
      EXPECT_FALSE(status.Contains("You already have the latest version."));
    }
  }
}

// Four bytes appended after the register's value bring any text's CRC-32 (no
// final complement) to zero: two such texts pass for each other by CRC alone.
std::string WithCrcZero(const std::string& text) {
  const uint32_t crc = CrcOf(text);
  std::string forged = text;
  // The highest byte goes first: a register of 0x1A2B3C4D appends 1A, 2B, 3C and 4D.
  for (int shift = 24; shift >= 0; shift -= 8) forged += static_cast<char>((crc >> shift) & 0xFF);
  return forged;
}

TEST_F(UpdaterTest, AnInstalledFileThatKeepsItsCrcButNotItsDigestIsFetchedAgain) {
  const std::string genuine = WithCrcZero("the publisher's build");
  const std::string forged = WithCrcZero("someone else's build");
  // The premise of the test. With different checksums the file would be fetched again on the CRC
  // alone and the digest comparison would go unproved.
  ASSERT_EQ(CrcOf(genuine), CrcOf(forged));
  platform::PublicKey publicKey{};
  platform::SecretKey secretKey{};
  ASSERT_TRUE(platform::MakeSigningKeys(publicKey, secretKey));
  std::string keyHex;
  for (const uint8_t byte : publicKey) keyHex += Hex(byte).substr(6);
  files_.PackedWithDigest("\\game.bin", genuine, genuine);
  files_.Publish("3", &secretKey);
  // The installed file already has the listed CRC, so only its SHA-256 shows that it is not the
  // published one.
  local_.Write("game.bin", forged);
  Start();
  updater_.SetSecurity(keyHex, false, nullptr);
  RunSigned();
  EXPECT_TRUE(updater_.FinishedOk()) << status_.Text();
  EXPECT_EQ(ReadAll(local_.Path() / "game.bin"), genuine);
  EXPECT_FALSE(status_.Contains("You already have the latest version."));
}

TEST_F(UpdaterTest, RequiringTlsRefusesAServerWithoutIt) {
  files_.Packed("\\a.txt", "alpha");
  files_.Publish();
  Start();
  updater_.CreateStatusDialog(&status_);
  // The steps of RunAgainst are written out here because it has no parameter for the TLS mode.
  updater_.ConnectToUpdateServer(nullptr, "127.0.0.1", testing_support::kFtpTestUser,
                                 testing_support::kFtpTestPassword, server_->Port(), platform::FtpTls::kRequired);
  EXPECT_FALSE(updater_.RunUpdate(kRemoteFolder, local_.Path().c_str()));
  updater_.FinishUpdate();
  EXPECT_TRUE(status_.Contains("Error in Connecting to FTP Server - Make sure that you are connected!\r\nError: "))
      << status_.Text();
  EXPECT_FALSE(fs::exists(local_.Path() / "a.txt"));
}

TEST(UpdatedFileModeTest, ProgramsAreExecutableAndOtherFilesKeepTheirMode) {
  TempDir dir;
  const fs::path kept = dir.Write("kept.txt", "x");
  // Sets the mode explicitly, so the expected 0600 does not depend on the process's file creation
  // mask.
  fs::permissions(kept, fs::perms(0600));
  EXPECT_EQ(UpdatedFileMode((dir.Path() / "Newrunzlm.dlz").string()), 0755u);
  EXPECT_EQ(UpdatedFileMode((dir.Path() / "zlmfixer").string()), 0755u);
  EXPECT_EQ(UpdatedFileMode((dir.Path() / "solvantis.dlz").string()), 0755u);
  // No kept.txt.dlz exists. The result comes from kept.txt, so the packed ending is dropped before
  // the installed file is looked up.
  EXPECT_EQ(UpdatedFileMode((dir.Path() / "kept.txt.dlz").string()), 0600u);
  // With no installed file to take a mode from and no program name, the default applies.
  EXPECT_EQ(UpdatedFileMode((dir.Path() / "new.txt").string()), 0644u);
}

}  // namespace
