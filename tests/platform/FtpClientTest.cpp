/*
 * Runs the FTP client against a live local server, so sizes, paths and errors come from a real
 * exchange. The fixture fills a temporary folder, serves it and logs in before each test; a failed
 * ASSERT in SetUp keeps the test body from running. Downloads go through Fetch, which hands the
 * client a file descriptor and reads the file back. The login test stands outside the fixture
 * because it needs clients that are not connected yet.
 */
#include "platform/FtpClient.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/DebugSink.h"
#include "platform/FtpTestServer.h"
#include "support/TempDir.h"

namespace {

using platform::FtpClient;
using platform::FtpFileInfo;
using platform::FtpStatus;
using testing_support::FtpTestServer;
using testing_support::TempDir;

// Binary mode keeps the bytes as stored; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The space in the name checks that a path reaches the server unsplit; the text is 9 bytes
    // long.
    root_.Write("Solvantis/Updater/compressed/data/a file.bin", "hello ftp");
    root_.Write("Solvantis/Updater/version.ver.dlz", std::string(5000, 'v'));
    server_ = std::make_unique<FtpTestServer>(root_.Path());
    ASSERT_TRUE(server_->Running()) << "the pyftpdlib test server did not start";
    ASSERT_TRUE(client_.Open("Microsoft Internet Explorer", nullptr));
    ASSERT_TRUE(client_.Connect("127.0.0.1", server_->Port(), testing_support::kFtpTestUser,
                                testing_support::kFtpTestPassword));
  }

  // Downloads into a fresh file of the local folder; the file's text.
  FtpStatus Fetch(const char* remote, uint64_t limit, std::string* text, uint64_t* written) {
    const std::filesystem::path target = local_.Path() / "download";
    // O_TRUNC drops what an earlier Fetch in the same test left, so the text read back comes from
    // this download alone.
    const int fd = open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    const FtpStatus status = client_.Download(remote, fd, limit, written);
    // The descriptor was opened here and is closed here, whether the download worked or not.
    close(fd);
    *text = ReadAll(target);
    return status;
  }

  // Members go in reverse order: the client first, then the server, and the folder it serves last.
  TempDir root_;
  TempDir local_;
  std::unique_ptr<FtpTestServer> server_;
  FtpClient client_;
};

TEST_F(FtpClientTest, FindsFilesWithTheirSizeAndTellsMissingOnes) {
  FtpFileInfo info;
  // Backslashes and slashes both work as separators, and the name comes back without its folder.
  EXPECT_EQ(client_.FindFile("\\Solvantis\\Updater\\version.ver.dlz", &info), FtpStatus::kOk);
  EXPECT_EQ(info.name, "version.ver.dlz");
  EXPECT_EQ(info.size, 5000);
  EXPECT_EQ(client_.FindFile("/Solvantis/Updater/compressed/data/a file.bin", &info), FtpStatus::kOk);
  EXPECT_EQ(info.name, "a file.bin");
  EXPECT_EQ(info.size, 9);

  // A missing file and a missing folder both answer kNotFound, which callers can tell from
  // kFailed.
  EXPECT_EQ(client_.FindFile("\\Solvantis\\Updater\\missing.dlz", &info), FtpStatus::kNotFound);
  EXPECT_EQ(client_.FindFile("\\Solvantis\\NoFolder\\x.dlz", &info), FtpStatus::kNotFound);
}

TEST_F(FtpClientTest, DownloadsWholeFilesAndRefusesMoreThanTheLimit) {
  std::string text;
  uint64_t written = 0;
  // The limit is inclusive: 9 bytes pass with a limit of 9, while 5000 bytes fail below with 4999.
  EXPECT_EQ(Fetch("\\Solvantis\\Updater\\compressed\\data\\a file.bin", 9, &text, &written), FtpStatus::kOk);
  EXPECT_EQ(text, "hello ftp");
  EXPECT_EQ(written, 9u);

  platform::DebugCapture capture;
  EXPECT_EQ(Fetch("\\Solvantis\\Updater\\version.ver.dlz", 4999, &text, &written), FtpStatus::kFailed);
  // A refused download may have written a part, but not past the limit.
  EXPECT_LE(written, 4999u);
  EXPECT_TRUE(capture.Contains("FtpClient: cannot download a file"));
}

TEST_F(FtpClientTest, RefusesPathsThatCouldCarryCommands) {
  FtpFileInfo info;
  // An FTP command ends at CR LF, so the rest of this path would arrive as a command of its own.
  EXPECT_EQ(client_.FindFile("\\Solvantis\\x\r\nDELE y", &info), FtpStatus::kFailed);
  EXPECT_EQ(client_.FindFile("", &info), FtpStatus::kFailed);
}

TEST(FtpClientLoginTest, WrongPasswordAndBadHostDoNotConnect) {
  TempDir root;
  FtpTestServer server(root.Path());
  ASSERT_TRUE(server.Running());
  FtpClient client;
  ASSERT_TRUE(client.Open("agent", ""));
  platform::DebugCapture capture;
  EXPECT_FALSE(client.Connect("127.0.0.1", server.Port(), testing_support::kFtpTestUser, "wrong"));
  EXPECT_FALSE(client.IsConnected());
  // The password must stay out of the debug output even when the login fails.
  EXPECT_FALSE(capture.Contains("wrong"));
  // The host has to be bare: a path after it or a user before it is refused.
  EXPECT_FALSE(client.Connect("127.0.0.1/evil", server.Port(), "u", "p"));
  EXPECT_FALSE(client.Connect("user@127.0.0.1", server.Port(), "u", "p"));

  // Without Open, connecting fails and a lookup answers kFailed, not kNotFound.
  FtpClient closed;
  FtpFileInfo info;
  EXPECT_FALSE(closed.Connect("127.0.0.1", server.Port(), "u", "p"));
  EXPECT_EQ(closed.FindFile("\\a", &info), FtpStatus::kFailed);
}

}  // namespace
