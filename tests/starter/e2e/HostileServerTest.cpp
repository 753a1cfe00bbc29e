// The installed starter's "-update" against an update server on loopback
// that acts as an attacker on the network path would: whatever it offers,
// the game folder and a folder outside it stay byte for byte as they were,
// and the status box tells the player why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "platform/Clock.h"
#include "platform/FtpTestServer.h"
#include "platform/Signature.h"
#include "starter/StarterApp.h"
#include "starter/StarterMain.h"
#include "support/Screenshot.h"
#include "tools/SampleStarterArt.h"
#include "starter/e2e/StarterRun.h"
#include "starter/e2e/UpdateServerFolder.h"

namespace {

using namespace starter_e2e;
using testing_support::FtpTestServer;
using testing_support::PixelsChanged;
using testing_support::Region;
using testing_support::Screenshot;
using testing_support::TakeScreenshot;
using testing_support::TempDir;

constexpr char kGame[] = "#!/bin/sh\necho the real game\n";
constexpr char kDeck[] = "[Deck]\r\nLevels=3\r\n";
constexpr char kAttack[] = "#!/bin/sh\necho the attacker's\n";
// The starter's window and its status band.
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;
constexpr int kBandTop = 250;
// Dark blue as the screen shows 15-bit 0x0008, whatever the low bits it fills in.
bool IsBandColour(uint32_t pixel) { return (pixel & 0xF0F0F0) == 0x000040; }

class HostileServerTest;

struct Attack {
  const char* name;
  bool withKey;  // runzlm.ini gives the publisher's key
  std::function<void(HostileServerTest&, UpdateServerFolder&)> serve;
  const char* shown;
};

class HostileServerTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(folder_.HasDisplay()) << "no Xvfb server could be started";
    ASSERT_TRUE(platform::MakeSigningKeys(publicKey_, secretKey_));
    ASSERT_TRUE(platform::MakeSigningKeys(otherPublic_, otherSecret_));
    fs::permissions(TempDirWrite("solvantis", kGame), fs::perms(0755));
    TempDirWrite("data/deck.ini", kDeck);
    outside_.Write("victim.txt", "outside");
  }

  fs::path TempDirWrite(const std::string& relative, const std::string& contents) {
    const fs::path path = folder_.Path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // Runs "runzlm -update" against the server until its status box is up,
  // then closes it; the box's text. With the key, runzlm.ini names it.
  std::string RunUpdate(const UpdateServerFolder& server, bool withKey, long* peakKilobytes = nullptr,
                        testing_support::FtpServerBehaviour behaviour = testing_support::FtpServerBehaviour::kHonest,
                        const std::function<void()>& whileRunning = {}) {
    FtpTestServer ftp(server.Path(), behaviour);
    EXPECT_TRUE(ftp.Running());
    std::ofstream(folder_.Path() / "runzlm.ini")
        << "[Starter]\nUpdateHost=127.0.0.1\nUpdatePort=" << ftp.Port() << "\n"
        << (withKey ? "UpdatePublicKey=" + Hex(publicKey_.data(), publicKey_.size()) + "\n" : std::string());
    const auto before = Snapshot(folder_.Path());
    const auto outsideBefore = Snapshot(outside_.Path());
    const size_t logStart = folder_.Log().size();
    const pid_t starter = folder_.Start({"-update"});
    if (whileRunning) whileRunning();
    constexpr char kBox[] = "Update Status: ";
    EXPECT_TRUE(WaitFor([&] { return folder_.Log().find(kBox, logStart) != std::string::npos; })) << folder_.Log();
    EXPECT_EQ(folder_.CloseAfterUpdate(starter, peakKilobytes), 0) << folder_.Log().substr(logStart);
    EXPECT_EQ(Snapshot(folder_.Path()), before) << "the game folder is as it was";
    EXPECT_EQ(Snapshot(outside_.Path()), outsideBefore) << "and so is the folder outside it";
    const std::string log = folder_.Log();
    const size_t box = log.find(kBox, logStart);
    return box == std::string::npos ? std::string() : log.substr(box + sizeof kBox - 1);
  }

  // Serves the attack and runs the update, which must show its reason; the
  // status box's text.
  std::string Withstand(const Attack& attack) {
    UpdateServerFolder server;
    attack.serve(*this, server);
    const std::string shown = RunUpdate(server, attack.withKey);
    EXPECT_NE(shown.find(attack.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Update Complete."), std::string::npos) << shown;
    return shown;
  }

  // What the attacks see of the fixture.
  StarterFolder folder_;
  TempDir shots_;
  TempDir outside_;
  platform::PublicKey publicKey_{};
  platform::SecretKey secretKey_{};
  platform::PublicKey otherPublic_{};
  platform::SecretKey otherSecret_{};
};

TEST_F(HostileServerTest, NoOfferedListInstallsAnythingAndThePlayerIsToldWhy) {
  const std::string deck = "[Deck]\r\nLevels=4\r\n";
  const std::vector<Attack> attacks = {
      {"no key, an unsigned list that replaces the game", false,
       [](HostileServerTest&, UpdateServerFolder& s) {
         s.Put("solvantis", kAttack);
         s.Publish({"\\solvantis:" + CrcHex(kAttack)}, nullptr);
       },
       "Error: updates are not set up for this copy of the game (runzlm.ini gives no UpdatePublicKey)."},
      {"an unsigned list while a key is set", true,
       [](HostileServerTest&, UpdateServerFolder& s) {
         s.Put("solvantis", kAttack);
         s.Publish({PinnedEntry("\\solvantis", kAttack)}, nullptr);
       },
       "Error: the version list is not signed."},
      {"a list signed by another key", true,
       [](HostileServerTest& t, UpdateServerFolder& s) {
         s.Put("solvantis", kAttack);
         s.Publish({PinnedEntry("\\solvantis", kAttack)}, &t.otherSecret_);
       },
       "Error: the version list's signature does not match the publisher's key."},
      {"a signed list with a CRC-only entry", true,
       [&deck](HostileServerTest& t, UpdateServerFolder& s) {
         s.Put("data/deck.ini", deck + "appended");
         s.Publish({PinnedEntry("\\data\\fine.txt", "fine"), "\\data\\deck.ini:" + CrcHex(deck)}, &t.secretKey_);
         s.Put("data/fine.txt", "fine");
       },
       "Error: the version list's entry FILE1 (\\data\\deck.ini) gives no SHA-256; the whole list is refused."},
      {"a .. path", true,
       [](HostileServerTest& t, UpdateServerFolder& s) {
         s.Publish({PinnedEntry("\\..\\victim.txt", kAttack)}, &t.secretKey_);
       },
       "Error: the version list is malformed or names a place outside the game folder."},
      {"an absolute path", true,
       [](HostileServerTest& t, UpdateServerFolder& s) {
         s.Publish({PinnedEntry("\\" + (t.outside_.Path() / "victim.txt").string(), kAttack)}, &t.secretKey_);
       },
       "Error: the version list is malformed or names a place outside the game folder."},
      {"a drive path", true,
       [](HostileServerTest& t, UpdateServerFolder& s) {
         s.Publish({PinnedEntry("\\C:\\victim.txt", kAttack)}, &t.secretKey_);
       },
       "Error: the version list is malformed or names a place outside the game folder."},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    Withstand(attack);
  }
}

TEST_F(HostileServerTest, NoOfferedFileInstallsAnythingAndThePlayerIsToldWhy) {
  const std::string deck = "[Deck]\r\nLevels=4\r\n";
  const std::vector<Attack> attacks = {
      {"a symbolic link to a folder outside", true,
       [](HostileServerTest& t, UpdateServerFolder& s) {
         fs::create_directory_symlink(t.outside_.Path(), t.folder_.Path() / "data/linkdir");
         s.Put("data/linkdir/victim.txt", kAttack);
         s.Publish({PinnedEntry("\\data\\linkdir\\victim.txt", kAttack)}, &t.secretKey_);
       },
       "Error: \\data\\linkdir\\victim.txt crosses a symbolic link or a file inside the game folder; nothing is "
       "installed."},
      {"a truncated file", true,
       [&deck](HostileServerTest& t, UpdateServerFolder& s) {
         s.Put("data/deck.ini", deck.substr(0, deck.size() - 3), false);
         s.Publish({PinnedEntry("\\data\\deck.ini", deck)}, &t.secretKey_);
       },
       "Error: deck.ini does not match the version list."},
      {"a file altered after signing", true,
       [&deck](HostileServerTest& t, UpdateServerFolder& s) {
         s.Put("data/deck.ini", deck + " ");
         s.Publish({PinnedEntry("\\data\\deck.ini", deck)}, &t.secretKey_);
       },
       "Error: deck.ini.dlz does not match the version list."},
      {"a listed file missing on the server", true,
       [&deck](HostileServerTest& t, UpdateServerFolder& s) {
         s.Put("data/first.txt", "first");
         s.Publish({PinnedEntry("\\data\\first.txt", "first"), PinnedEntry("\\data\\deck.ini", deck)}, &t.secretKey_);
       },
       "Error: \\data\\deck.ini is listed but not on the server."},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    const std::string shown = Withstand(attack);
    EXPECT_NE(shown.find("Error encountered -- Update Aborted!"), std::string::npos) << shown;
    if (fs::is_symlink(folder_.Path() / "data/linkdir")) fs::remove(folder_.Path() / "data/linkdir");
  }
}

// A server that drops the connection halfway through a file, or one that
// accepts and never says a word, ends the run with its reason.
TEST_F(HostileServerTest, ADroppedOrSilentServerEndsTheRunWithItsReason) {
  const std::string deck = "[Deck]\r\nLevels=4\r\n";
  UpdateServerFolder server;
  server.Put("data/deck.ini", deck, false);
  server.Publish({PinnedEntry("\\data\\deck.ini", deck)}, &secretKey_);
  std::string shown = RunUpdate(server, true, nullptr, testing_support::FtpServerBehaviour::kDropsMidFile);
  EXPECT_NE(shown.find("Downloading file: deck.ini.\r\nError in download!\r\nError: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error encountered -- Update Aborted!"), std::string::npos) << shown;

  // While the server says nothing, the window's status band shows the step
  // the run is at: its dark blue with white text across the window's foot.
  bool bandShown = false;
  const auto band = [&] {
    bandShown = WaitFor([&] {
      int x = 0;
      int y = 0;
      const Screenshot shot = TakeScreenshot(folder_.DisplayName(), shots_.Path() / "silent.xwd");
      if (!folder_.WindowOrigin(kStarterWindowTitle, x, y) || shot.pixels.empty()) return false;
      size_t background = 0;
      size_t text = 0;
      for (int row = y + kBandTop; row < y + kWindowHeight && row < shot.height; ++row) {
        for (int column = x; column < x + kWindowWidth && column < shot.width; ++column) {
          const uint32_t pixel = shot.pixels[static_cast<size_t>(row) * shot.width + column];
          background += IsBandColour(pixel);
          text += (pixel & 0xC0C0C0) == 0xC0C0C0;
        }
      }
      return background * 2 > static_cast<size_t>(kWindowWidth * (kWindowHeight - kBandTop)) && text > 40;
    });
  };
  shown = RunUpdate(server, true, nullptr, testing_support::FtpServerBehaviour::kNeverAnswers, band);
  EXPECT_TRUE(bandShown) << "the window shows no status band while the server is silent";
  EXPECT_NE(shown.find("Connecting To Server...\r\nError in Connecting to FTP Server - Make sure that you are "
                       "connected!\r\nError: "),
            std::string::npos)
      << shown;
}

// A server that takes the connection and never answers: the player presses
// Update again, which cancels the run. It ends long before the server's
// silence would end it (that takes the client's response deadline of a
// minute), says so in its band and its box, and the folder stays as it was.
TEST_F(HostileServerTest, CancelEndsTheRunAtOnceWhileTheServerIsSilent) {
  UpdateServerFolder server;
  server.Publish({}, &secretKey_);
  constexpr auto kCancelPatience = std::chrono::seconds(15);
  const SampleButtonPlace& update = kSampleStarterButtons[3];
  const Region band{0, kBandTop, kWindowWidth, kWindowHeight - kBandTop};
  bool cancelled = false;
  size_t shownChanged = 0;
  const auto cancel = [&] {
    ASSERT_TRUE(WaitFor([&] { return folder_.Log().find("Connecting To Server...") != std::string::npos; }));
    // Clicks so soon after the start are ignored.
    platform::SleepMilliseconds(2 * kStarterClickDelayMs);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(folder_.WindowOrigin(kStarterWindowTitle, x, y));
    const Screenshot before = TakeScreenshot(folder_.DisplayName(), shots_.Path() / "before.xwd");
    ASSERT_TRUE(folder_.ClickInWindow(kStarterWindowTitle, (update.left + update.right) / 2,
                                      (update.top + update.bottom) / 2));
    cancelled = testing_support::WaitFor(
        [&] { return folder_.Log().find("Update cancelled.") != std::string::npos; }, kCancelPatience);
    // The player sees the outcome: the band's last lines change to it, or,
    // where the X server can draw it, the status box comes up over them.
    testing_support::WaitFor([&] {
      const Screenshot after = TakeScreenshot(folder_.DisplayName(), shots_.Path() / "after.xwd");
      const Region bandOnScreen{x + band.x, y + band.y, band.width, band.height};
      const Region screen{0, 0, after.width, after.height};
      shownChanged = after.width == before.width && after.height == before.height
                         ? PixelsChanged(before, after, folder_.StatusBoxWindow().empty() ? bandOnScreen : screen)
                         : 0;
      return shownChanged > 40;
    }, kCancelPatience);
  };
  const std::string shown = RunUpdate(server, true, nullptr, testing_support::FtpServerBehaviour::kNeverAnswers, cancel);
  EXPECT_TRUE(cancelled) << "the run did not end within " << kCancelPatience.count() << " s of Cancel";
  EXPECT_GT(shownChanged, 40u) << "the window did not show the cancellation";
  EXPECT_NE(shown.find("Connecting To Server...\r\nError in Connecting to FTP Server - Make sure that you are "
                       "connected!\r\nUpdate cancelled.\r\n"),
            std::string::npos)
      << shown;
}

// A file far larger than the memory the starter may take, plain or packed,
// is written to disk as it arrives (a packed one unpacked as a stream),
// hashed on the way, and refused by its digest; the program's peak resident
// memory stays well below the file's size.
TEST_F(HostileServerTest, AHugeFileIsStreamedAndRefusedWithinBoundedMemory) {
  constexpr size_t kHugeSize = size_t{384} << 20;
  constexpr long kMemoryBoundKilobytes = 192 << 10;
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    UpdateServerFolder server;
    server.Put("data/huge.bin", std::string(kHugeSize, 'x'), packed);
    server.Publish({PinnedEntry("\\data\\huge.bin", "what the publisher signed")}, &secretKey_);
    long peak = 0;
    const std::string shown = RunUpdate(server, true, &peak);
    const std::string refused = packed ? "huge.bin.dlz" : "huge.bin";
    EXPECT_NE(shown.find("Error: " + refused + " does not match the version list."), std::string::npos) << shown;
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMemoryBoundKilobytes) << "peak resident memory " << peak << " kB for a file of "
                                           << (kHugeSize >> 10) << " kB";
  }
}

}  // namespace
