// The installed starter killed (SIGKILL) at each step of putting an update's
// files in place: its next start finishes the commit, so the game folder is
// byte for byte the new version, never a mix of old and new files, and no
// temporary of the run is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "platform/FtpTestServer.h"
#include "platform/Signature.h"
#include "starter/StarterMain.h"
#include "starter/UpdateStage.h"
#include "starter/e2e/StarterRun.h"
#include "starter/e2e/UpdateServerFolder.h"

namespace {

using namespace starter_e2e;
using testing_support::FtpTestServer;

constexpr char kOldGame[] = "#!/bin/sh\necho the old game\n";
constexpr char kNewGame[] = "#!/bin/sh\necho the new game\n";
constexpr char kOldDeck[] = "[Deck]\r\nLevels=3\r\n";
constexpr char kNewDeck[] = "[Deck]\r\nLevels=4\r\n";
constexpr char kNewMap[] = "a map in a folder the update makes";
// The commit renames these three files: steps 0 to 2 stop before each
// rename, step 3 before the journal is removed.
constexpr int kRenames = 3;

class InterruptedCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.HasDisplay()) << "no Xvfb server could be started";
    platform::PublicKey publicKey{};
    platform::SecretKey secretKey{};
    ASSERT_TRUE(platform::MakeSigningKeys(publicKey, secretKey));
    server_.Put("solvantis", kNewGame);
    server_.Put("data/deck.ini", kNewDeck);
    server_.Put("data/maps/new.txt", kNewMap);
    server_.Publish({PinnedEntry("\\solvantis", kNewGame), PinnedEntry("\\data\\deck.ini", kNewDeck),
                     PinnedEntry("\\data\\maps\\new.txt", kNewMap)},
                    &secretKey);
    publicKeyHex_ = Hex(publicKey.data(), publicKey.size());
  }

  // The old version, as the installation holds it before the update.
  void InstallOldVersion() {
    fs::remove_all(folder_.Path() / "data/maps");
    std::ofstream(folder_.Path() / "solvantis", std::ios::binary) << kOldGame;
    fs::permissions(folder_.Path() / "solvantis", fs::perms(0755));
    fs::create_directories(folder_.Path() / "data");
    std::ofstream(folder_.Path() / "data/deck.ini", std::ios::binary) << kOldDeck;
  }

  std::map<std::string, std::string> NewVersionOf(std::map<std::string, std::string> files) {
    files["solvantis"] = SnapshotOf(kNewGame);
    files["data/deck.ini"] = SnapshotOf(kNewDeck);
    files["data/maps"] = "folder";
    files["data/maps/new.txt"] = SnapshotOf(kNewMap);
    return files;
  }

  void UseServer(uint16_t port) {
    std::ofstream(folder_.Path() / "runzlm.ini")
        << "[Starter]\nUpdateHost=127.0.0.1\nUpdatePort=" << port << "\nUpdatePublicKey=" << publicKeyHex_ << "\n";
  }

  // Starts the update, to stop at the step; true when it stopped there (and
  // was killed), false when it ran to its end.
  bool KillUpdateAt(int step) {
    const size_t logStart = folder_.Log().size();
    const pid_t starter =
        folder_.Start({"-update"}, {std::string(kStopBeforeCommitStepVariable) + "=" + std::to_string(step)});
    bool stopped = false;
    EXPECT_TRUE(WaitFor([&] {
      stopped = IsStopped(starter);
      return stopped || folder_.Log().find("Update Status: ", logStart) != std::string::npos;
    })) << folder_.Log().substr(logStart);
    if (!stopped) {
      EXPECT_EQ(folder_.CloseAfterUpdate(starter), 0);
      return false;
    }
    kill(starter, SIGKILL);
    waitpid(starter, nullptr, 0);
    return true;
  }

  // The next start, until its window is up; then it is closed.
  void StartAgain() {
    const pid_t starter = folder_.Start();
    EXPECT_TRUE(WaitFor([&] { return !folder_.WindowTreeLine(kStarterWindowTitle).empty(); })) << folder_.Log();
    EXPECT_EQ(folder_.CloseAfterUpdate(starter), 0);
  }

  StarterFolder folder_;
  UpdateServerFolder server_;
  std::string publicKeyHex_;
};

TEST_F(InterruptedCommitTest, AStarterKilledAtAnyStepOfItsCommitIsMadeWholeByTheNextStart) {
  FtpTestServer ftp(server_.Path());
  ASSERT_TRUE(ftp.Running());
  UseServer(ftp.Port());
  // One past the last step is never reached: the run completes by itself.
  for (int step = 0; step <= kRenames + 1; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    InstallOldVersion();
    const auto newVersion = NewVersionOf(Snapshot(folder_.Path()));
    const size_t logStart = folder_.Log().size();
    const bool killed = KillUpdateAt(step);
    EXPECT_EQ(killed, step <= kRenames);
    StartAgain();
    EXPECT_EQ(Snapshot(folder_.Path()), newVersion) << folder_.Log().substr(logStart);
    EXPECT_EQ(folder_.Log().find("finishing the update that was cut short", logStart) != std::string::npos, killed);
  }
}

}  // namespace
