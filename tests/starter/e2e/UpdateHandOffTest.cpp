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
#include "starter/e2e/StarterRun.h"
#include "starter/e2e/UpdateServerFolder.h"

namespace {

using namespace starter_e2e;
using testing_support::FtpTestServer;

constexpr char kNewBuildMark[] = "\nnew build of the starter\n";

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
    server_.Put("Newrunzlm", served);
    server_.Put("zlmfixer", fixer);
    server_.Publish({PinnedEntry("\\zlmfixer", fixer), PinnedEntry("\\Newrunzlm", newStarter_)}, signer);
  }

  // Runs "runzlm -update" until its update has ended, then closes it; it
  // must end in order. The status text as the debug log has it: a run that
  // succeeds ends with "Update Complete.", one that fails with the
  // disconnection.
  std::string RunUpdate(bool withKey, bool succeeds) {
    FtpTestServer server(server_.Path());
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
    EXPECT_TRUE(folder_.StatusBoxShown()) << "the box is drawn with the starter's own font, whatever the server's";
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

  UpdateServerFolder server_;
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

// With the fixer in the folder, "runzlm -update" hands over to it, and the
// starter it starts again still updates: the word survives the hand-over.
TEST_F(UpdateHandOffTest, DashUpdateSurvivesTheHandOverToTheFixer) {
  fs::copy_file(BuiltProgram("zlmfixer"), folder_.Path() / "zlmfixer");
  Offer(newStarter_, &secretKey_);
  FtpTestServer server(server_.Path());
  ASSERT_TRUE(server.Running());
  std::ofstream(folder_.Path() / "runzlm.ini") << "[Starter]\nUpdateHost=127.0.0.1\nUpdatePort=" << server.Port()
                                               << "\nUpdatePublicKey=" << Hex(publicKey_.data(), publicKey_.size())
                                               << "\n";
  EXPECT_EQ(WaitForExit(folder_.Start({"-update"})), 255) << "the start hands over to the fixer";
  EXPECT_TRUE(WaitFor([&] { return folder_.Log().find("Update Status: ") != std::string::npos; })) << folder_.Log();
  EXPECT_NE(folder_.Log().find("Update Complete."), std::string::npos) << folder_.Log();
  EXPECT_EQ(ReadAll(folder_.Path() / "Newrunzlm"), newStarter_);
}

}  // namespace
