// The publisher's signing tool and the starter's updater, end to end over a
// real FTP server: what the tool signs is installed, and one byte changed in
// the list or in a file after signing refuses the update.
#include "tools/UpdateSigning.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/FtpTestServer.h"
#include "starter/Dlz.h"
#include "starter/StarterConfig.h"
#include "starter/Updater.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/DlzWriter.h"
#include "tools/content/SampleUpdate.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FtpTestServer;
using testing_support::TempDir;

constexpr char kDeck[] = "[Deck]\r\nLevels=5\r\n";
constexpr char kNotes[] = "Version 5: five decks.";

// Reads in binary so that CRLF and packed bytes come through unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gathers the updater's messages for the checks below. Text must not be null, since it is appended
// to a std::string as it is.
class Status : public IUpdateStatusDialog {
 public:
  void AppendStatus(const char* text) override { text_ += text; }
  void EnableOkButton() override {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The publisher's update folder on the server: a draft list and the files.
struct PublishedUpdate {
  // One file is offered packed as .dlz and the other plain, so a run covers both forms. Signing
  // has to cope with an entry that has nothing after its name and with one that has an arbitrary
  // word after the colon.
  PublishedUpdate() {
    folder = root.Path() / "Solvantis/Updater";
    root.Write("Solvantis/Updater/version.ver",
               "[UPDATEFILES]\r\nVERSION=5\r\nFILE0=\\data\\deck.ini\r\nFILE1=\\update.txt:anything\r\n");
    const std::vector<uint8_t> packed = EncodeDlz(kDeck);
    root.Write("Solvantis/Updater/compressed/data/deck.ini.dlz", std::string(packed.begin(), packed.end()));
    root.Write("Solvantis/Updater/compressed/update.txt", kNotes);
  }
  TempDir root;
  fs::path folder;
};

TEST(UpdateSigningTest, KeysAreMadeOnceAndReadBack) {
  TempDir dir;
  platform::PublicKey publicKey{};
  ASSERT_TRUE(MakeUpdateSigningKey(dir.Path() / "publisher.key", publicKey));
  // Owner read and write only, mode 0600, because the file holds the secret key.
  EXPECT_EQ(fs::status(dir.Path() / "publisher.key").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  platform::PublicKey again{};
  EXPECT_FALSE(MakeUpdateSigningKey(dir.Path() / "publisher.key", again)) << "never over an existing key";
  // Read after the refused second call, so the match with publicKey also shows that the call left
  // the file as it was.
  const std::optional<platform::SecretKey> secret = ReadUpdateSigningKey(dir.Path() / "publisher.key");
  ASSERT_TRUE(secret);
  EXPECT_EQ(platform::PublicKeyOf(*secret), publicKey);
  EXPECT_EQ(PublicKeyIniLine(publicKey), "UpdatePublicKey=" + platform::ToHex(publicKey.data(), publicKey.size()));

  const std::string hex = ReadAll(dir.Path() / "publisher.key");
  // 128 hexadecimal digits for the 64 bytes of the secret key, and a line feed.
  ASSERT_EQ(hex.size(), 129u);
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // The line feed is optional but the number of digits is exact: 127 and 129 are both refused. The
  // last case keeps the right length, so only its first character can be the reason.
  const Case cases[] = {
      {"as written", hex, true},
      {"without its line feed", hex.substr(0, 128), true},
      {"a digit short", hex.substr(0, 127), false},
      {"a digit more", hex.substr(0, 128) + "0", false},
      {"not hexadecimal", "g" + hex.substr(1), false},
  };
  for (const Case& c : cases) {
    dir.Write("case.key", c.text);
    EXPECT_EQ(ReadUpdateSigningKey(dir.Path() / "case.key").has_value(), c.read) << c.name;
  }
}

TEST(UpdateSigningTest, TheStarterTakesWhatWasSignedAndNothingChangedAfterwards) {
  TempDir keys;
  platform::PublicKey publicKey{};
  ASSERT_TRUE(MakeUpdateSigningKey(keys.Path() / "publisher.key", publicKey));
  const platform::SecretKey secret = *ReadUpdateSigningKey(keys.Path() / "publisher.key");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> tamper;  // the update folder after signing
    const char* refusal;                          // null: installed
  };
  const Case cases[] = {
      {"as signed", [](const fs::path&) {}, nullptr},
      {"one byte of the list",
       [](const fs::path& folder) {
         // Flipping a bit in the packed bytes could already fail at unpacking. The text is
         // unpacked, changed and packed again, so that the list reads well and the signature check
         // has to refuse it.
         std::vector<uint8_t> text;
         const std::string packed = ReadAll(folder / kPackedVersionList);
         ASSERT_TRUE(DecodeDlz(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), text));
         text[text.size() / 2] ^= 1;
         const std::vector<uint8_t> again = EncodeDlz(text.data(), text.size());
         std::ofstream(folder / kPackedVersionList, std::ios::binary) << std::string(again.begin(), again.end());
       },
       "Error: the version list's signature does not match the publisher's key.\r\n"},
      {"one byte of a file",
       [](const fs::path& folder) {
         std::string notes = kNotes;
         // Turns the "V" into a "W". The length stays the same, so comparing sizes would not
         // notice the change.
         notes[0] ^= 1;
         std::ofstream(folder / "compressed/update.txt", std::ios::binary) << notes;
       },
       "Error: update.txt does not match the version list.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own update folder, target folder, server and updater, so a changed file
    // cannot reach the next case. Only the key pair is shared.
    PublishedUpdate update;
    std::string problem;
    ASSERT_TRUE(SignUpdateFolder(update.folder, secret, problem)) << problem;
    EXPECT_NE(ReadAll(update.folder / kDraftVersionList).find("FILE1=\\update.txt:"), std::string::npos);
    c.tamper(update.folder);
    TempDir local;
    // Serves the root and not the update folder, because RunUpdate is given the path from
    // Solvantis down. It starts after the change, so the updater meets only the changed files.
    FtpTestServer server(update.root.Path());
    ASSERT_TRUE(server.Running());
    CUpdater updater;
    Status status;
    updater.CreateStatusDialog(&status);
    // The key is passed as hexadecimal text, the form it has in the ini file.
    updater.SetSecurity(platform::ToHex(publicKey.data(), publicKey.size()), false, nullptr);
    updater.ConnectToUpdateServer(nullptr, "127.0.0.1", testing_support::kFtpTestUser,
                                  testing_support::kFtpTestPassword, server.Port());
    updater.RunUpdate("\\Solvantis\\Updater\\compressed", local.Path().c_str());
    // The result is read only after this call; dialog, key and connection must be set up before
    // RunUpdate.
    updater.FinishUpdate();
    EXPECT_EQ(updater.FinishedOk(), c.refusal == nullptr) << status.Text();
    if (c.refusal == nullptr) {
      // Stored on the server as deck.ini.dlz, it must arrive unpacked and without the extra
      // ending.
      EXPECT_EQ(ReadAll(local.Path() / "data/deck.ini"), kDeck);
      EXPECT_EQ(ReadAll(local.Path() / "update.txt"), kNotes);
    } else {
      EXPECT_NE(status.Text().find(c.refusal), std::string::npos) << status.Text();
      // When only update.txt was changed, deck.ini still matched the list, yet it must be absent
      // too: the files are installed together or not at all.
      EXPECT_TRUE(fs::is_empty(local.Path())) << "nothing of a refused update is left, not even its folders";
    }
  }
}

TEST(UpdateSigningTest, ADraftNamingAMissingOrOutsideFileIsNotSigned) {
  TempDir keys;
  platform::PublicKey publicKey{};
  ASSERT_TRUE(MakeUpdateSigningKey(keys.Path() / "publisher.key", publicKey));
  const platform::SecretKey secret = *ReadUpdateSigningKey(keys.Path() / "publisher.key");
  struct Case {
    const char* entry;
    const char* problem;
  };
  // The draft already has FILE0 and FILE1, so the added entry is FILE2. The outside file does not
  // exist either, but its problem names the path, so the path is checked before the file is looked
  // for.
  const Case cases[] = {
      {"\\missing.bin", "FILE2: \\missing.bin is not in compressed/, packed or plain"},
      {"\\..\\outside.bin", "FILE2 (\\..\\outside.bin) is not a path inside the game folder"},
  };
  for (const Case& c : cases) {
    PublishedUpdate update;
    // Appending puts the entry in the [UPDATEFILES] section, which is the draft's last, and the
    // draft ends with a line ending, so the entry starts a new line.
    std::ofstream(update.folder / kDraftVersionList, std::ios::app) << "FILE2=" << c.entry << "\r\n";
    std::string problem;
    EXPECT_FALSE(SignUpdateFolder(update.folder, secret, problem));
    EXPECT_EQ(problem, c.problem);
    // A refused draft must not leave a signature behind that would make the folder look signed.
    EXPECT_FALSE(fs::exists(update.folder / kVersionListSignature));
  }
}

}  // namespace

namespace {

// The sample update server beside the game folder is signed with the test
// key kept in the repository, and its runzlm.ini names that key; the game
// folder itself carries neither the key nor a runzlm.ini that trusts it.
TEST(SampleUpdateTest, TheSampleTrustsTheTestKeyAndTheGameFolderDoesNot) {
  const fs::path game = testing_support::GameFolder();
  const fs::path sample = game.parent_path() / kSampleUpdateFolderName;
  const std::optional<platform::SecretKey> key =
      ReadUpdateSigningKey(fs::path(SOLVANTIS_SOURCE_DIR) / "tools/content/update/sources/test-signing.key");
  ASSERT_TRUE(key);
  const platform::PublicKey publicKey = platform::PublicKeyOf(*key);
  const std::string trusted = LoadStarterConfig((sample / "runzlm.ini").c_str()).updatePublicKey;
  // The public key is derived from the secret one here, so the sample's ini and the key file
  // cannot drift apart unnoticed.
  EXPECT_EQ(trusted, platform::ToHex(publicKey.data(), publicKey.size()));

  const fs::path updater = sample / kSampleUpdateServerRoot / "Solvantis/Updater";
  const std::string packed = ReadAll(updater / kPackedVersionList);
  const std::string signature = ReadAll(updater / kVersionListSignature);
  std::vector<uint8_t> list;
  ASSERT_TRUE(DecodeDlz(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), list));
  // Must come before the copy, which would run past the fixed-size array if the file were longer.
  ASSERT_EQ(signature.size(), platform::kSignatureSize);
  platform::Signature bytes{};
  std::copy(signature.begin(), signature.end(), bytes.begin());
  // The signature covers the unpacked list and not the packed bytes, which is why the list is
  // decoded first.
  EXPECT_TRUE(platform::VerifySignature(list.data(), list.size(), bytes, publicKey));

  // A missing ini file gives the defaults, so this also shows that the built-in key is not the
  // test key.
  EXPECT_NE(LoadStarterConfig((game / "runzlm.ini").c_str()).updatePublicKey, trusted);
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    EXPECT_NE(entry.path().extension(), ".key") << entry.path();
  }
}

}  // namespace
