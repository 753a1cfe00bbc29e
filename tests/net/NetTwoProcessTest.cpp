// A host and a client in two processes of their own over loopback: this test
// program started twice more, once in each role (the role tests below run
// only when the first test starts them). The host writes its ports to a file
// in a shared folder; the client reads them, connects, sends a world message
// and waits for the host's answer; the host sees the client leave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/NetClient.h"
#include "net/NetServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using net_testing::Loopback;
using net_testing::MakeMessage;
using net_testing::RecordingReceiver;

namespace {

constexpr const char* kFolderVariable = "SOLVANTIS_NET_PEER_DIR";
constexpr const char* kPortsFile = "host.ports";
// Each side's waits; the whole run is bounded by the parent's patience.
constexpr auto kPeerPatience = std::chrono::seconds(30);
constexpr auto kRunPatience = std::chrono::seconds(90);

const std::vector<uint8_t> kUp = MakeMessage(100, 9, 12);
const std::vector<uint8_t> kDown = MakeMessage(200, 4, 40);

// The shared folder when this process plays a role; empty otherwise.
fs::path PeerFolder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder != nullptr ? fs::path(folder) : fs::path();
}

// Polls until done holds, sleeping a millisecond between polls.
bool PollFor(const std::function<void()>& poll, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPeerPatience;
  while (std::chrono::steady_clock::now() < end) {
    poll();
    if (done()) return true;
    platform::SleepMilliseconds(1);
  }
  return false;
}

TEST(NetPeerProcess, Host) {
  const fs::path folder = PeerFolder();
  if (folder.empty()) GTEST_SKIP() << "a role of NetTwoProcessTest";
  OpenDatagramSocket(0);
  CNetServer server(NetSessionPorts{0, GetDatagramSocketPort(), 0, Loopback()});
  RecordingReceiver received;
  server.SetWorld(&received);
  ASSERT_TRUE(server.Start("Two Processes", nullptr, 0));
  {
    // Written whole under another name first: the client never reads half a file.
    std::ofstream(folder / "ports.part") << server.GetListenPort() << " " << GetDatagramSocketPort() << "\n";
    fs::rename(folder / "ports.part", folder / kPortsFile);
  }
  ASSERT_TRUE(PollFor([&] { server.Poll(10); }, [&] { return !received.messages.empty(); }));
  EXPECT_EQ(received.messages[0].bytes, kUp);
  server.Send(received.messages[0].sender, ViewOf(kDown), true, true);
  // The client leaves once it has the answer.
  ASSERT_TRUE(PollFor([&] { server.Poll(10); }, [&] { return !received.events.empty(); }));
  EXPECT_EQ(received.events[0].kind, 0u);
  EXPECT_EQ(received.events[0].playerId, static_cast<uint32_t>(received.messages[0].sender));
  EXPECT_EQ(server.GetPeerCount(), 0u);
  server.Close();
  CloseDatagramSocket();
}

TEST(NetPeerProcess, Client) {
  const fs::path folder = PeerFolder();
  if (folder.empty()) GTEST_SKIP() << "a role of NetTwoProcessTest";
  ASSERT_TRUE(testing_support::WaitFor([&] { return fs::exists(folder / kPortsFile); }, kPeerPatience));
  uint16_t tcp = 0;
  uint16_t datagram = 0;
  std::istringstream(testing_support::ReadText(folder / kPortsFile)) >> tcp >> datagram;
  ASSERT_NE(tcp, 0);
  // Both sides on one machine: the client's datagrams go out from a port of
  // its own, since the host holds the session's.
  OpenDatagramSocket(0);
  CNetClient client(NetSessionPorts{tcp, datagram, 0, Loopback()});
  RecordingReceiver received;
  client.SetWorld(&received);
  client.Connect(Loopback());
  ASSERT_TRUE(PollFor([&] { client.Poll(10); }, [&] { return client.IsConnected(); }));
  client.Send(ViewOf(kUp), true, true);
  ASSERT_TRUE(PollFor([&] { client.Poll(10); }, [&] { return !received.messages.empty(); }));
  EXPECT_EQ(received.messages[0].sender, kServerPeerId);
  EXPECT_EQ(received.messages[0].bytes, kDown);
  client.Close();
  CloseDatagramSocket();
}

// The role's run: its exit status and whether its one test ran and passed.
struct RoleRun {
  int status = -1;
  std::string output;
  bool Passed() const {
    return status == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos &&
           output.find("[  SKIPPED ]") == std::string::npos;
  }
};

TEST(NetTwoProcessTest, HostAndClientProcessesExchangeTheGamesMessages) {
  if (!PeerFolder().empty()) GTEST_SKIP() << "only the parent starts the roles";
  testing_support::TempDir shared;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::vector<std::string> environment = {std::string(kFolderVariable) + "=" + shared.Path().string()};
  const pid_t host = testing_support::Spawn(self, {"--gtest_filter=NetPeerProcess.Host"}, environment,
                                            shared.Path() / "host.txt");
  const pid_t client = testing_support::Spawn(self, {"--gtest_filter=NetPeerProcess.Client"}, environment,
                                              shared.Path() / "client.txt");
  ASSERT_GT(host, 0);
  ASSERT_GT(client, 0);
  RoleRun clientRun{testing_support::WaitForExit(client, kRunPatience), {}};
  RoleRun hostRun{testing_support::WaitForExit(host, kRunPatience), {}};
  clientRun.output = testing_support::ReadText(shared.Path() / "client.txt");
  hostRun.output = testing_support::ReadText(shared.Path() / "host.txt");
  EXPECT_TRUE(clientRun.Passed()) << clientRun.output;
  EXPECT_TRUE(hostRun.Passed()) << hostRun.output;
}

}  // namespace
