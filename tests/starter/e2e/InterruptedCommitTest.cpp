// The installed starter killed (SIGKILL) at each step of putting an update's
// files in place: its next start finishes the commit, so the game folder is
// byte for byte the new version, never a mix of old and new files, and no
// temporary of the run is left. The update is the generated sample one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "platform/FtpTestServer.h"
#include "starter/StarterMain.h"
#include "starter/UpdateStage.h"
#include "starter/e2e/StarterRun.h"
#include "starter/e2e/UpdateServerFolder.h"

namespace {

using namespace starter_e2e;
using testing_support::FtpTestServer;

constexpr char kOldDeck[] = "[Deck]\r\nLevels=3\r\n";
// What the sample update brings, as the installation will hold it.
const fs::path kSampleSources = fs::path(SOLVANTIS_SOURCE_DIR) / "tools/content/update/sources/compressed";
const char* const kSampleFiles[] = {"data/sample/deck.ini", "data/sample/maps/route.txt", "update.txt"};
// The commit renames the sample's three files: steps 0 to 2 stop before
// each rename, step 3 before the journal is removed.
constexpr int kRenames = 3;

class InterruptedCommitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.HasDisplay()) << "no Xvfb server could be started"; }

  // The generated runzlm.ini, which names the sample's key, and the server.
  void UseServer(uint16_t port) {
    std::ofstream(folder_.Path() / "runzlm.ini")
        << ReadAll(SampleUpdateFolder() / "runzlm.ini") << "UpdateHost=127.0.0.1\nUpdatePort=" << port << "\n";
  }

  // The old version, as the installation holds it before the update.
  void InstallOldVersion() {
    fs::remove_all(folder_.Path() / "data/sample");
    fs::remove(folder_.Path() / "update.txt");
    fs::create_directories(folder_.Path() / "data/sample");
    std::ofstream(folder_.Path() / "data/sample/deck.ini", std::ios::binary) << kOldDeck;
  }

  static std::map<std::string, std::string> NewVersionOf(std::map<std::string, std::string> files) {
    for (const char* name : kSampleFiles) files[name] = SnapshotOf(ReadAll(kSampleSources / name));
    files["data/sample/maps"] = "folder";
    return files;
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
};

TEST_F(InterruptedCommitTest, AStarterKilledAtAnyStepOfItsCommitIsMadeWholeByTheNextStart) {
  FtpTestServer ftp(SampleUpdateFolder() / kSampleUpdateServerRoot);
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
    const std::string log = folder_.Log().substr(logStart);
    EXPECT_EQ(log.find("finishing the update that was cut short") != std::string::npos, killed) << log;
    EXPECT_EQ(log.find("Update Complete.") != std::string::npos, !killed) << log;
  }
}

}  // namespace
