/*
 * Checks the matchmaker client at three levels: the command bytes CMatchList builds, its parsing
 * of replies fed in by hand, and whole exchanges with a small server on loopback. A command is 4
 * bytes of total size, 8 of game name, 4 of command code and 2 of the letters EN, 18 in all,
 * followed by its own fields. Each command uses a connection of its own, so an answer to a
 * challenge starts over from kConnect. CMatchmaker runs such exchanges on a timer, registering
 * first and refreshing afterwards. The matchmaker server setting is global and has to be put back
 * by the test that changes it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "net/MatchList.h"
#include "net/Matchmaker.h"

namespace pn = platform::net;

namespace {

// A record is 77 bytes plus its data: a 64-byte name, one byte, then three 32-bit values at
// offsets 65, 69 and 73. The one at 69 is the ticket and the one at 73 the data size, and tests
// below patch or read both by offset.
std::vector<uint8_t> GameRecord(const std::string& name, const std::vector<uint8_t>& data) {
  ByteWriter w;
  w.FixedString(name, kGameRecordNameSize);
  w.U8(1);
  w.U32(0);
  w.U32(77);
  w.U32(static_cast<uint32_t>(data.size()));
  w.Bytes(data.data(), data.size());
  return w.Take();
}

// Builds the 8 bytes of total and type that open a reply, then the given 32-bit fields. The total
// is written as passed, so callers can leave it 0 for lists or make it wrong on purpose.
std::vector<uint8_t> ReplyHead(uint32_t total, uint32_t type, std::initializer_list<uint32_t> fields) {
  ByteWriter w;
  w.U32(total);
  w.U32(type);
  for (uint32_t f : fields) w.U32(f);
  return w.Take();
}

// Passes the half-open range from..to straight to the parser, with no socket involved. The list
// therefore keeps the state its last command set until the parser changes it.
void Feed(CMatchList& list, const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  list.TakeReplyData(bytes.data() + from, to - from);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  ByteReader r(bytes.data(), bytes.size());
  r.Skip(offset);
  return r.U32();
}

// A matchmaker server for one exchange per connection on a loopback port.
class FakeMatchServer {
 public:
  // The socket listens before the constructor returns, so a client may connect even before Serve
  // has started the thread.
  FakeMatchServer() {
    listener_ = pn::OpenTcpSocket();
    pn::Bind(listener_, {pn::LoopbackAddress(), 0});
    pn::Listen(listener_, 4);
    pn::SocketAddress bound;
    pn::LocalAddress(listener_, bound);
    port_ = bound.port;
  }
  // Waits for the thread, which ends once it has accepted one connection for each reply. A test
  // that makes fewer connections than it gave replies would hang here.
  ~FakeMatchServer() {
    if (thread_.joinable()) thread_.join();
    pn::CloseSocket(listener_);
  }
  uint16_t Port() const { return port_; }
  // For each reply: accept, read one command record, answer, close.
  void Serve(std::vector<std::vector<uint8_t>> replies) {
    // The replies are captured by value because the thread outlives this call. Serve may run once
    // per server, since assigning to a std::thread that is still joinable ends the program.
    thread_ = std::thread([this, replies] {
      for (const std::vector<uint8_t>& reply : replies) {
        pn::SocketAddress peer;
        const pn::SocketHandle s = pn::Accept(listener_, peer);
        if (s < 0) return;
        uint8_t size[4];
        if (pn::Receive(s, size, 4) == 4) {
          uint32_t total;
          std::memcpy(&total, size, 4);
          std::vector<uint8_t> command(size, size + 4);
          command.resize(total);
          size_t got = 4;
          // A stream may deliver the command in pieces, so reading goes on until the size from its
          // first 4 bytes is reached or the peer stops.
          while (got < total) {
            const long n = pn::Receive(s, command.data() + got, total - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
          }
          commands.push_back(command);
        }
        // An empty reply sends nothing, so the client just sees the connection close.
        pn::Send(s, reply.data(), reply.size());
        pn::CloseSocket(s);
      }
    });
  }
  void Join() { thread_.join(); }
  // Filled by the server thread without a lock, so read it only after Join.
  std::vector<std::vector<uint8_t>> commands;

 private:
  pn::SocketHandle listener_;
  uint16_t port_ = 0;
  std::thread thread_;
};

// Stops on failure as well as success, so callers still have to check which of the two it was.
bool RunUntilFinished(CMatchList& list) {
  return net_testing::PollUntil([&] { list.Update(); },
                                [&] { return list.GetState() == CMatchList::kDone || list.GetState() == CMatchList::kFailed; });
}

}  // namespace

TEST(MatchListTest, CommandRecords) {
  CMatchList list;
  list.SetServer("SolvantisGame", pn::LoopbackAddress(), 1);
  struct Case {
    void (*build)(CMatchList&);
    uint32_t code;
    size_t size;
  };
  // The sizes are the 18 common bytes plus each command's own: 4 for the ticket, 8 for ticket and
  // challenge answer, and 12 plus the 3 query bytes for the last. That one must stay last, because
  // the checks after the loop read the buffer it leaves behind.
  const Case cases[] = {
      {[](CMatchList& l) { l.RequestList(); }, 1, 18},
      {[](CMatchList& l) { l.UnregisterGame(); }, 3, 22},
      {[](CMatchList& l) { l.RefreshGame(); }, 4, 22},
      {[](CMatchList& l) { l.AnswerChallenge(0x123456789ull); }, 7, 26},
      {[](CMatchList& l) { l.SendCommand8(); }, 8, 18},
      {[](CMatchList& l) {
         const uint8_t query[3] = {1, 2, 3};
         l.SetQuery(query, 3, 0);
       },
       6, 33},
  };
  for (const Case& c : cases) {
    c.build(list);
    const std::vector<uint8_t>& b = list.GetSendBuffer();
    ASSERT_EQ(b.size(), c.size) << c.code;
    EXPECT_EQ(U32At(b, 0), c.size);
    // The name field holds 8 bytes, so a longer name is cut without a terminator.
    EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 12), "Solvanti");
    EXPECT_EQ(U32At(b, 12), c.code);
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 18), "EN");
    EXPECT_EQ(list.GetState(), CMatchList::kConnect);
    EXPECT_EQ(list.GetStatusText(), "no error");
  }
  const std::vector<uint8_t>& query = list.GetSendBuffer();
  EXPECT_EQ(U32At(query, 18), 0xFFFFFFFFu);  // first page
  EXPECT_EQ(U32At(query, 22), 5u);           // page size below 1 becomes 5
  EXPECT_EQ(U32At(query, 26), 3u);
}

TEST(MatchListTest, RegistrationCarriesTheGameRecordAndTicket) {
  CMatchList list;
  list.SetServer("Ship", pn::LoopbackAddress(), 1);
  const std::vector<uint8_t> data = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  list.RegisterGame(GameRecord("My Game", data));
  const std::vector<uint8_t>& b = list.GetSendBuffer();
  // 18 common bytes, 77 of record head and 10 of data, which puts the data at offset 95.
  ASSERT_EQ(b.size(), 105u);
  EXPECT_EQ(U32At(b, 0), 105u);
  EXPECT_EQ(b[4], 'S');
  EXPECT_EQ(b[8], 0);  // short names are NUL-padded
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 95, b.end()), data);
  EXPECT_EQ(U32At(b, 18 + 69), 0xFFFFFFFFu);  // the ticket replaces what the record held
}

TEST(MatchListTest, ListReplyInPiecesIsTakenOnlyWhenComplete) {
  CMatchList list;
  list.RequestList();
  std::vector<uint8_t> reply = ReplyHead(0, 1, {2});
  const std::vector<uint8_t> a = GameRecord("First", {1, 2, 3});
  const std::vector<uint8_t> b = GameRecord("Second", {});
  reply.insert(reply.end(), a.begin(), a.end());
  reply.insert(reply.end(), b.begin(), b.end());
  // The head takes 12 bytes: total, type and count. With 11 of them the count must not be read
  // yet.
  Feed(list, reply, 0, 11);
  EXPECT_EQ(list.GetCount(), 0u);
  Feed(list, reply, 11, 12);
  EXPECT_EQ(list.GetCount(), 2u);
  // The first record has 80 bytes, 77 and 3 of data. One byte short of that, nothing may be
  // listed.
  Feed(list, reply, 12, 12 + 79);
  EXPECT_TRUE(list.GetMatches().empty());
  // Brings the missing byte and 10 bytes of the second record in one piece, so the parser must
  // finish one record and keep the start of the next.
  Feed(list, reply, 12 + 79, 12 + 80 + 10);
  ASSERT_EQ(list.GetMatches().size(), 1u);
  EXPECT_EQ(list.GetMatches()[0], a);
  Feed(list, reply, 12 + 80 + 10, reply.size());
  ASSERT_EQ(list.GetMatches().size(), 2u);
  EXPECT_EQ(list.GetMatches()[1], b);
}

TEST(MatchListTest, ErrorTextWaitsForTheWholeReply) {
  CMatchList list;
  list.RequestList();
  // The text is 12 bytes with its terminating NUL, and the total also counts the 8 bytes of head.
  std::vector<uint8_t> reply = ReplyHead(8 + 12, 2, {});
  const char text[] = "Server full";
  reply.insert(reply.end(), text, text + sizeof(text));
  // Holds back just the NUL. The visible text has arrived, but the command must not fail until the
  // total of 20 is reached.
  Feed(list, reply, 0, 19);
  EXPECT_EQ(list.GetState(), CMatchList::kConnect);
  EXPECT_EQ(list.GetStatusText(), "no error");
  Feed(list, reply, 19, reply.size());
  EXPECT_EQ(list.GetState(), CMatchList::kFailed);
  EXPECT_EQ(list.GetStatusText(), "Server full");
}

TEST(MatchListTest, ChallengesAreAnsweredWithTheKeptTicket) {
  CMatchList list;
  list.SetServer("Game", pn::LoopbackAddress(), 1);
  list.RegisterGame(GameRecord("x", {}));
  // The fields are the low half of the challenge, the high half and the ticket, giving
  // 0x0123456789ABCDEF and 4242.
  const std::vector<uint8_t> reply = ReplyHead(20, 4, {0x89ABCDEF, 0x01234567, 4242});
  Feed(list, reply, 0, reply.size());
  EXPECT_EQ(list.GetTicket(), 4242u);
  // Taking the challenge has already replaced the registration in the send buffer with the answer,
  // command 7.
  const std::vector<uint8_t>& b = list.GetSendBuffer();
  ASSERT_EQ(b.size(), 26u);
  EXPECT_EQ(U32At(b, 12), 7u);
  EXPECT_EQ(U32At(b, 18), 4242u);
  const uint8_t name[8] = {'G', 'a', 'm', 'e', 0, 0, 0, 0};
  EXPECT_EQ(U32At(b, 22), CMatchList::ChallengeAnswer(name, 4242, 0x0123456789ABCDEFull));
  EXPECT_EQ(list.GetState(), CMatchList::kConnect);

  // Type 5 carries a challenge but no ticket, so the answer must use the 4242 kept from the reply
  // before.
  const std::vector<uint8_t> again = ReplyHead(16, 5, {1, 0});
  Feed(list, again, 0, again.size());
  EXPECT_EQ(U32At(list.GetSendBuffer(), 18), 4242u);
  EXPECT_EQ(U32At(list.GetSendBuffer(), 22), CMatchList::ChallengeAnswer(name, 4242, 1));
}

TEST(MatchListTest, ServerMessageAndPageCursor) {
  CMatchList list;
  list.RequestList();
  ByteWriter w;
  // 8 bytes of head, one leading 16-bit value, three UTF-16 units and a 16-bit terminator make 18.
  w.U32(8 + 2 + 6 + 2);
  w.U32(6);
  w.U16(0);
  for (char16_t c : std::u16string(u"Hi!")) w.U16(static_cast<uint16_t>(c));
  w.U16(0);
  const std::vector<uint8_t> message = w.Take();
  Feed(list, message, 0, message.size());
  EXPECT_TRUE(list.HasServerMessage());
  EXPECT_EQ(list.GetServerMessage(), u"Hi!");

  CMatchList page;
  page.SetQuery(nullptr, -4, 3);
  // A page reply has a cursor after the count, which a plain list reply lacks.
  const std::vector<uint8_t> head = ReplyHead(0, 3, {7, 55});
  Feed(page, head, 0, head.size());
  EXPECT_EQ(page.GetCount(), 7u);
  EXPECT_EQ(page.GetCursor(), 55u);
}

TEST(MatchListTest, HostileRepliesFailTheCommand) {
  struct Case {
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> hugeRecord = ReplyHead(0, 1, {1});
  std::vector<uint8_t> record = GameRecord("x", {});
  // Bytes 73 to 76 are the record's data size, low byte first, so this makes it 0x7FFFFFFF.
  record[73] = 0xFF;
  record[74] = 0xFF;
  record[75] = 0xFF;
  record[76] = 0x7F;
  hugeRecord.insert(hugeRecord.end(), record.begin(), record.end());
  const std::vector<uint8_t> cases[] = {
      ReplyHead(0, 99, {}),                 // unknown type
      ReplyHead(0xFFFFFFFF, 2, {}),         // a text beyond any sane size
      ReplyHead(3, 6, {}),                  // a total smaller than its own head
      hugeRecord,                           // a record claiming 2 GB of data
  };
  for (const std::vector<uint8_t>& bytes : cases) {
    // A new list for each reply, so that no failure carries over into the next case.
    CMatchList list;
    list.RequestList();
    Feed(list, bytes, 0, bytes.size());
    EXPECT_EQ(list.GetState(), CMatchList::kFailed);
    EXPECT_EQ(list.GetStatusText(), "Error receiving match data.");
    EXPECT_TRUE(list.GetMatches().empty());
  }
}

TEST(MatchListTest, RequestListOverLoopback) {
  FakeMatchServer server;
  std::vector<uint8_t> reply = ReplyHead(0, 1, {2});
  for (const std::vector<uint8_t>& r : {GameRecord("A", {1}), GameRecord("B", {2, 2})}) {
    reply.insert(reply.end(), r.begin(), r.end());
  }
  server.Serve({reply});
  CMatchList list;
  // Keeps what SetServer prints out of the test output. Google Test allows one stdout capture at a
  // time, so each has to be ended before the next begins.
  testing::internal::CaptureStdout();
  list.SetServer("Solvantis", pn::LoopbackAddress(), server.Port());
  testing::internal::GetCapturedStdout();
  list.RequestList();
  ASSERT_TRUE(RunUntilFinished(list));
  EXPECT_EQ(list.GetState(), CMatchList::kDone) << list.GetStatusText();
  EXPECT_EQ(list.GetMatches().size(), 2u);
  // The commands may be read only once the server thread has ended.
  server.Join();
  ASSERT_EQ(server.commands.size(), 1u);
  EXPECT_EQ(server.commands[0].size(), 18u);
  list.Update();  // closes the socket
}

TEST(MatchListTest, RefusedConnectFails) {
  uint16_t port = 0;
  {
    // Leaving this scope closes the listener, which yields a port number that was just free and
    // has nobody listening.
    FakeMatchServer closed;
    port = closed.Port();
  }
  CMatchList list;
  list.SetServer("Solvantis", pn::LoopbackAddress(), port);
  list.RequestList();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RunUntilFinished(list));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(list.GetState(), CMatchList::kFailed);
  const std::string status = list.GetStatusText();
  // Either text is accepted. Searching backwards from position 0 makes rfind a prefix test, so
  // whatever follows the parenthesis is left open.
  EXPECT_TRUE(status == "Error connecting to Matchmaker." || status.rfind("Could not connect to server (", 0) == 0)
      << status;
}

TEST(MatchmakerTest, DefaultsAndTheServerSetting) {
  // These checks need the setting as the program starts with it, so a test that changes it must
  // restore it, as the last line here does.
  EXPECT_EQ(GetMatchmakerServer().port, 9763);
  EXPECT_EQ(GetMatchmakerServer().address, pn::BroadcastAddress());
  EXPECT_EQ(GetMatchmakerServer().gameName, "");
  EXPECT_FALSE(SetMatchmakerServer("x", 1, nullptr));
  ASSERT_TRUE(SetMatchmakerServer("Solvantis", 8999, "127.0.0.1"));
  EXPECT_EQ(GetMatchmakerServer().address, pn::LoopbackAddress());
  EXPECT_EQ(GetMatchmakerServer().port, 8999);
  CMatchmaker holder;
  holder.Start("", nullptr, kDefaultMatchmakerPort);
  // The global setting holds 8999 at this point, so the port comes from the argument to Start and
  // not from the setting.
  EXPECT_EQ(holder.GetPort(), 9763);
  ASSERT_NE(holder.GetList(), nullptr);
  EXPECT_FALSE(holder.IsHosting());
  EXPECT_EQ(holder.GetList()->GetState(), CMatchList::kIdle);
  ASSERT_TRUE(SetMatchmakerServer("", kDefaultMatchmakerPort, "255.255.255.255"));
}

TEST(MatchmakerTest, HostingRegistersThenRefreshesEveryCycle) {
  FakeMatchServer server;
  // Registration: a ticket with a challenge, then the answer's connection; then a refresh.
  server.Serve({ReplyHead(20, 4, {5, 6, 77}), {}, {}});
  CMatchmaker holder;
  testing::internal::CaptureStdout();
  holder.Start("Solvantis", pn::LoopbackAddress(), server.Port(), true, 0);
  testing::internal::GetCapturedStdout();
  holder.SetGameName("Cruise");
  const uint8_t data[2] = {9, 9};
  holder.SetGameData(data, 2);
  holder.Activate();
  // Running out and acting on it take two updates: this one takes the timer below zero, the next
  // builds the command.
  holder.Update(0.1f);  // the timer runs out
  EXPECT_LT(holder.GetCycleTimer(), 0.0f);
  holder.Update(0.1f);
  CMatchList* list = holder.GetList();
  EXPECT_EQ(U32At(list->GetSendBuffer(), 12), 2u);
  // Updates of zero seconds do not move the timer, so it can turn positive only when the finished
  // cycle sets it again.
  ASSERT_TRUE(net_testing::PollUntil([&] { holder.Update(0.0f); }, [&] { return holder.GetCycleTimer() > 0.0f; }));
  EXPECT_EQ(list->GetTicket(), 77u);
  EXPECT_FLOAT_EQ(holder.GetCycleTimer(), 5.0f);
  holder.RefreshSoon();
  EXPECT_FLOAT_EQ(holder.GetCycleTimer(), 0.2f);
  // 0.3 seconds exceed the 0.2 left by RefreshSoon; the zero-second update after it then starts
  // the cycle.
  holder.Update(0.3f);
  holder.Update(0.0f);
  EXPECT_EQ(U32At(list->GetSendBuffer(), 12), 4u);  // unchanged since: a refresh
  EXPECT_EQ(U32At(list->GetSendBuffer(), 18), 77u);
  ASSERT_TRUE(net_testing::PollUntil([&] { holder.Update(0.0f); }, [&] { return holder.GetCycleTimer() > 0.0f; }));
  server.Join();
  ASSERT_EQ(server.commands.size(), 3u);
  EXPECT_EQ(server.commands[0].size(), 95u + 2u);
  // The name field follows the 18 common bytes and is padded with NULs, so it can be read as a C
  // string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&server.commands[0][18])), "Cruise");
  EXPECT_EQ(U32At(server.commands[1], 12), 7u);
  EXPECT_EQ(U32At(server.commands[2], 12), 4u);
}

TEST(MatchmakerTest, AFailedCycleRegistersInFullNextTime) {
  uint16_t port = 0;
  {
    FakeMatchServer closed;
    port = closed.Port();
  }
  CMatchmaker holder;
  testing::internal::CaptureStdout();
  holder.Start("Solvantis", pn::LoopbackAddress(), port, true, 0);
  holder.Activate();
  holder.Update(0.1f);
  holder.Update(0.1f);
  // A failed cycle also sets the timer again, so this ends although no server answers.
  ASSERT_TRUE(net_testing::PollUntil([&] { holder.Update(0.0f); }, [&] { return holder.GetCycleTimer() > 0.0f; }));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(holder.GetList()->GetState(), CMatchList::kIdle);
  // Longer than the 5-second cycle, so the timer runs out in one step.
  holder.Update(5.5f);
  holder.Update(0.0f);
  // Command 2 registers in full. A refresh, command 4, would need a registration that had gone
  // through.
  EXPECT_EQ(U32At(holder.GetList()->GetSendBuffer(), 12), 2u);
  holder.Deactivate();
  EXPECT_FALSE(holder.IsActive());
  // Deactivating builds the unregister command, code 3, at once without waiting for the timer.
  EXPECT_EQ(U32At(holder.GetList()->GetSendBuffer(), 12), 3u);
}

TEST(MatchListTest, AConnectThatNeverCompletesTimesOutAtTheThousandAndFirstPoll) {
  // A listener whose accept queue is full drops further connection requests,
  // so the next connect neither completes nor fails.
  const pn::SocketHandle listener = pn::OpenTcpSocket();
  ASSERT_EQ(pn::Bind(listener, {pn::LoopbackAddress(), 0}), 0);
  ASSERT_EQ(pn::Listen(listener, 0), 0);
  pn::SocketAddress bound;
  ASSERT_TRUE(pn::LocalAddress(listener, bound));
  std::vector<pn::SocketHandle> fillers;
  bool full = false;
  // Connections are added until one does not become writable within the wait, which shows that the
  // queue is full. How many that takes depends on the system, hence the loop and the skip below.
  for (int i = 0; i < 8 && !full; ++i) {
    const pn::SocketHandle s = pn::OpenTcpSocket();
    pn::SetNonBlocking(s);
    pn::Connect(s, {pn::LoopbackAddress(), bound.port});
    // The fillers stay open until the end, because closing them could make room for the connection
    // under test.
    fillers.push_back(s);
    full = pn::Wait(s, pn::Readiness::kWritable, 50000) == 0;
  }
  if (!full) GTEST_SKIP() << "the system accepted every connection";
  CMatchList list;
  list.SetServer("Solvantis", pn::LoopbackAddress(), bound.port);
  list.RequestList();
  int polls = 0;
  // The limit of 2000 is there to end the loop if the timeout never comes.
  while (list.GetState() != CMatchList::kFailed && list.GetState() != CMatchList::kDone && polls < 2000) {
    list.Update();
    ++polls;
  }
  EXPECT_EQ(polls, 1 + 1001);  // one to start connecting, then the waiting polls
  // The time in the text matches 30 ms for each of the 1001 waiting polls, 30030 in all. It does
  // not measure real time, as the loop polls without a pause of its own.
  EXPECT_EQ(list.GetStatusText(), "Timeout connecting to server (30030 ms)");
  for (pn::SocketHandle s : fillers) pn::CloseSocket(s);
  pn::CloseSocket(listener);
}
