// The whole update path of the installed programs against a real FTP server
// on loopback: the starter downloads a new copy of itself and the fixer, the
// next start hands over to the fixer, which swaps the new copy in and starts
// it. A tampered or wrongly signed offer changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include "platform/FtpTestServer.h"
#include "platform/Signature.h"
#include "render/Crc32.h"
#include "starter/e2e/StarterRun.h"
#include "tools/DlzWriter.h"

namespace {

using namespace starter_e2e;
using testing_support::FtpTestServer;
using testing_support::TempDir;

constexpr char kNewBuildMark[] = "\nnew build of the starter\n";

std::string Hex(const uint8_t* bytes, size_t size) {
  std::string hex;
  char pair[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

std::string CrcHex(const std::string& contents) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X",
                Crc32Update(0, reinterpret_cast<const uint8_t*>(contents.data()), static_cast<int32_t>(contents.size())));
  return text;
}

// The process ids of the programs running from this path: the restarted
// starter is the fixer's child, not ours.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::error_code error;
    const fs::path exe = fs::read_symlink(fs::path("/proc") / entry->d_name / "exe", error);
    if (!error && exe == program) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

class UpdateHandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.HasDisplay()) << "no Xvfb server could be started";
    ASSERT_TRUE(fs::exists(BuiltProgram("runzlm")) && fs::exists(BuiltProgram("zlmfixer")));
    oldStarter_ = ReadAll(BuiltProgram("runzlm"));
    newStarter_ = oldStarter_ + kNewBuildMark;
    ASSERT_TRUE(platform::MakeSigningKeys(publicKey_, secretKey_));
  }
  void TearDown() override {
    for (const pid_t pid : ProcessesOf(folder_.Program())) kill(pid, SIGKILL);
  }

  // The server offers the new starter (served as `served`) and the fixer.
  void Offer(const std::string& served, const platform::SecretKey* signer) {
    const std::string fixer = ReadAll(BuiltProgram("zlmfixer"));
    Put("Solvantis/Updater/compressed/Newrunzlm.dlz", served);
    Put("Solvantis/Updater/compressed/zlmfixer.dlz", fixer);
    const std::string list = "[UPDATEFILES]\r\nVERSION=4\r\nFILE0=\\zlmfixer:" + CrcHex(fixer) + ":" +
                             Sha256Hex(fixer) + "\r\nFILE1=\\Newrunzlm:" + CrcHex(newStarter_) + ":" +
                             Sha256Hex(newStarter_) + "\r\n";
    Put("Solvantis/Updater/version.ver.dlz", list);
    if (signer != nullptr) {
      const platform::Signature signature = platform::Sign(list.data(), list.size(), *signer);
      server_root_.Write("Solvantis/Updater/version.ver.sig", std::string(signature.begin(), signature.end()));
    }
  }
  void Put(const std::string& relative, const std::string& raw) {
    const std::vector<uint8_t> image = EncodeDlz(raw);
    server_root_.Write(relative, std::string(image.begin(), image.end()));
  }
  static std::string Sha256Hex(const std::string& contents) {
    const platform::Sha256Digest digest = platform::Sha256(contents.data(), contents.size());
    return Hex(digest.data(), digest.size());
  }

  // Runs "runzlm -update" until its update has ended, then closes it; it
  // must end in order. The status text as the debug log has it: a run that
  // succeeds ends with "Update Complete.", one that fails with the
  // disconnection.
  std::string RunUpdate(bool withKey, bool succeeds) {
    FtpTestServer server(server_root_.Path());
    EXPECT_TRUE(server.Running());
    std::ofstream(folder_.Path() / "runzlm.ini")
        << "[Starter]\nUpdateHost=127.0.0.1\nUpdatePort=" << server.Port() << "\n"
        << (withKey ? "UpdatePublicKey=" + Hex(publicKey_.data(), publicKey_.size()) + "\n"
                    : std::string("AllowUnsignedUpdates=1\n"));
    const size_t before = folder_.Log().size();
    const pid_t starter = folder_.Start({"-update"});
    const char* end = succeeds ? "Update Complete." : "Disconnecting From Server...";
    EXPECT_TRUE(WaitFor([&] { return folder_.Log().find(end, before) != std::string::npos; })) << folder_.Log();
    EXPECT_TRUE(WaitFor([&] { return folder_.Log().find("Update Status: ", before) != std::string::npos; }));
    EXPECT_EQ(folder_.CloseAfterUpdate(starter), 0);
    EXPECT_EQ(folder_.StatusBoxShown(), DisplayFontPath() != "built-ins") << "the box shows where it can be drawn";
    return folder_.Log().substr(before);
  }

  void ExpectNothingChanged() {
    EXPECT_EQ(ReadAll(folder_.Program()), oldStarter_);
    EXPECT_FALSE(fs::exists(folder_.Path() / "Newrunzlm"));
    EXPECT_FALSE(fs::exists(folder_.Path() / "zlmfixer"));
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".update-", 0), 0u) << entry.path();
    }
  }

  TempDir server_root_;
  StarterFolder folder_;
  std::string oldStarter_;
  std::string newStarter_;
  platform::PublicKey publicKey_{};
  platform::SecretKey secretKey_{};
};

TEST_F(UpdateHandOffTest, ANewStarterIsDownloadedSwappedInByTheFixerAndStarted) {
  Offer(newStarter_, nullptr);
  const std::string log = RunUpdate(false, true);
  ASSERT_NE(log.find("Update Complete."), std::string::npos) << log;
  EXPECT_NE(log.find("updates are not authenticated"), std::string::npos);
  EXPECT_EQ(ReadAll(folder_.Program()), oldStarter_) << "the running starter is never overwritten";
  EXPECT_EQ(ReadAll(folder_.Path() / "Newrunzlm"), newStarter_);

  // The next start hands over (-1) and the fixer puts the new copy in place.
  EXPECT_EQ(WaitForExit(folder_.Start()), 255);
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(folder_.Path() / "Newrunzlm"); }));
  EXPECT_EQ(ReadAll(folder_.Program()), newStarter_);
  struct stat info {};
  ASSERT_EQ(stat(folder_.Program().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0111, 0111u);
  // The restarted starter runs: a further start finds it and leaves at once.
  ASSERT_TRUE(WaitFor([&] { return !ProcessesOf(folder_.Program()).empty(); }));
  EXPECT_TRUE(WaitFor([&] { return WaitForExit(folder_.Start()) == 0; }));
}

TEST_F(UpdateHandOffTest, ATamperedStarterIsRefusedAndTheOldFilesStay) {
  Offer(oldStarter_ + "\ntampered\n", nullptr);
  const std::string log = RunUpdate(false, false);
  EXPECT_NE(log.find("Newrunzlm.dlz does not match the version list"), std::string::npos) << log;
  EXPECT_EQ(log.find("Update Complete."), std::string::npos);
  ExpectNothingChanged();
}

TEST_F(UpdateHandOffTest, WithTheKeySetASignedListIsAcceptedAndAWronglySignedOneRefused) {
  platform::PublicKey otherPublic{};
  platform::SecretKey otherSecret{};
  ASSERT_TRUE(platform::MakeSigningKeys(otherPublic, otherSecret));
  Offer(newStarter_, &otherSecret);
  std::string log = RunUpdate(true, false);
  EXPECT_NE(log.find("signature does not match the publisher's key"), std::string::npos) << log;
  ExpectNothingChanged();

  Offer(newStarter_, &secretKey_);
  log = RunUpdate(true, true);
  EXPECT_NE(log.find("Update Complete."), std::string::npos) << log;
  EXPECT_EQ(ReadAll(folder_.Path() / "Newrunzlm"), newStarter_);
  EXPECT_TRUE(fs::exists(folder_.Path() / "zlmfixer"));
}

}  // namespace
