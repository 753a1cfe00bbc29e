/*
 * Drives one matchmaker command at a time as a state machine that Update advances by a single step
 * per call. Each public request builds its whole record in sendBuffer_ and sets the state to
 * kConnect; the steps then open a socket, send the record, wait, and read until the server closes.
 * Reply bytes pass through TakeReplyData, which applies the head once and then cuts off game
 * records as they become complete. Two kinds of reply start a new command by themselves: a
 * challenge is answered, and a page with a further cursor is followed by the next query.
 */
#include "net/MatchList.h"

#include <cstdio>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

namespace {

constexpr uint32_t kPollStepMicroseconds = 30;
constexpr uint32_t kConnectTimeoutMs = 30000;
constexpr size_t kReceiveChunk = 1024;
// As a query's cursor this asks for the first page; in a page reply it says that no page follows.
constexpr uint32_t kNoCursor = 0xFFFFFFFFu;

bool g_firstServer = true;

// Overwrites four bytes in place and never grows the vector, so callers resize or append first.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

}  // namespace

CMatchList::CMatchList() : serverIp_(platform::net::LoopbackAddress()) {}

CMatchList::~CMatchList() { CloseSocket(); }

// The name field is zero-padded to 8 bytes and has no terminator when the name fills it, so it
// must be handled by its size and not as a C string. The socket library is started by the first
// call in the process, which therefore has to come before the first Update that connects.
void CMatchList::SetServer(const char* gameName, uint32_t serverIp, uint16_t port) {
  std::memset(gameName_, 0, sizeof(gameName_));
  if (gameName != nullptr) std::memcpy(gameName_, gameName, strnlen(gameName, kMatchGameNameSize));
  serverIp_ = serverIp;
  port_ = port;
  if (!g_firstServer) return;
  g_firstServer = false;
  std::printf("MatchList for <%s> game\n", gameName != nullptr ? gameName : "");
  std::printf("Getting connections on port %d\n", port);
  InitWinsock();
}

void CMatchList::CloseSocket() {
  if (socket_ != kNoSocket) platform::net::CloseSocket(socket_);
  socket_ = kNoSocket;
}

// The socket stays open here; the next Update in kFailed closes it, or StartCommand does if a new
// command comes first.
void CMatchList::Fail(const std::string& status) {
  statusText_ = status;
  state_ = kFailed;
}

// Drops whatever command was running, without telling the server. The ticket, the query with its
// cursor, the match list and the last server message are kept, because follow-up commands build on
// them.
void CMatchList::StartCommand() {
  CloseSocket();
  reply_.clear();
  sendBuffer_.clear();
  consumed_ = 0;
  replyType_ = 0;
  waitCount_ = 0;
  state_ = kConnect;
  statusText_ = "no error";
  count_ = 0;
}

// Writes the 18-byte command head: total length (4), game name (8), command (4) and "EN" (2). The
// total already counts the body, so the caller must append exactly bodySize bytes; a refresh has a
// body of 4 and announces 22.
void CMatchList::BeginRecord(uint32_t command, uint32_t bodySize) {
  StartCommand();
  ByteWriter writer;
  writer.U32(static_cast<uint32_t>(kMatchCommandHeaderSize) + bodySize);
  writer.Bytes(gameName_, sizeof(gameName_));
  writer.U32(command);
  writer.Bytes("EN", 2);
  sendBuffer_ = writer.Take();
}

void CMatchList::RequestList() {
  ClearList();
  BeginRecord(kRequestList, 0);
}

void CMatchList::RegisterGame(const std::vector<uint8_t>& gameRecord) {
  BeginRecord(kRegisterGame, static_cast<uint32_t>(gameRecord.size()));
  const size_t at = sendBuffer_.size();
  sendBuffer_.insert(sendBuffer_.end(), gameRecord.begin(), gameRecord.end());
  // The ticket goes in after the copy, so the caller's record stays untouched. With the head in
  // front it lands at byte 18 + 69 = 87. A record shorter than its header has no room for it and
  // is sent as it is.
  if (gameRecord.size() >= kGameRecordHeaderSize) PutU32(sendBuffer_, at + kGameRecordTicketOffset, ticket_);
}

void CMatchList::UnregisterGame() {
  BeginRecord(kUnregisterGame, 4);
  sendBuffer_.resize(sendBuffer_.size() + 4);
  PutU32(sendBuffer_, kMatchCommandHeaderSize, ticket_);
}

void CMatchList::RefreshGame() {
  BeginRecord(kRefreshGame, 4);
  sendBuffer_.resize(sendBuffer_.size() + 4);
  PutU32(sendBuffer_, kMatchCommandHeaderSize, ticket_);
}

void CMatchList::SendCommand8() { BeginRecord(kCommand8, 0); }

void CMatchList::AnswerChallenge(uint64_t challenge) {
  const uint32_t answer = ChallengeAnswer(gameName_, ticket_, challenge);
  BeginRecord(kAnswerChallenge, 8);
  sendBuffer_.resize(sendBuffer_.size() + 8);
  PutU32(sendBuffer_, kMatchCommandHeaderSize, ticket_);
  PutU32(sendBuffer_, kMatchCommandHeaderSize + 4, answer);
}

uint32_t CMatchList::ChallengeAnswer(const uint8_t gameName[kMatchGameNameSize], uint32_t ticket,
                                     uint64_t challenge) {
  // FNV-1a over the name field, the ticket and the challenge, little-endian.
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (size_t i = 0; i < kMatchGameNameSize; ++i) mix(gameName[i]);
  // Shifting fixes the order on any machine: a ticket of 0x01020304 is mixed as 04, 03, 02, 01.
  for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(ticket >> (8 * i)));
  for (int i = 0; i < 8; ++i) mix(static_cast<uint8_t>(challenge >> (8 * i)));
  return hash;
}

// Starts a query from its first page. A null pointer or a length below 1 gives an empty query, and
// a page size below 1 becomes 5. Matches already listed stay, and new ones are added behind them.
void CMatchList::SetQuery(const uint8_t* data, int32_t length, int32_t pageSize) {
  queryData_.clear();
  if (data != nullptr && length > 0) queryData_.assign(data, data + length);
  pageSize_ = pageSize < 1 ? 5u : static_cast<uint32_t>(pageSize);
  cursor_ = kNoCursor;
  SendQuery();
}

void CMatchList::SendQuery() {
  const uint32_t n = static_cast<uint32_t>(queryData_.size());
  // The body is cursor, page size and data length, 4 bytes each, followed by the n data bytes.
  BeginRecord(kQuery, 12 + n);
  ByteWriter body;
  body.U32(cursor_);
  body.U32(pageSize_);
  body.U32(n);
  body.Bytes(queryData_.data(), n);
  sendBuffer_.insert(sendBuffer_.end(), body.Buffer().begin(), body.Buffer().end());
}

void CMatchList::Update() {
  switch (state_) {
    case kConnect: StepConnect(); break;
    case kConnecting: StepConnecting(); break;
    case kWaiting: StepWaiting(); break;
    case kReceiving: StepReceiving(); break;
    case kFailed:
    // The state stays as it is, so the owner can still read the result; ReturnToIdle or a new
    // command leaves it.
    case kDone: CloseSocket(); break;
    case kIdle: break;
  }
}

void CMatchList::StepConnect() {
  socket_ = platform::net::OpenTcpSocket();
  if (socket_ == kNoSocket) ReportSocketError(GetSocketError());
  // The socket must be non-blocking before the connect, or the connect could stall the caller
  // until the server answers.
  if (socket_ == kNoSocket || SetNonBlocking(socket_) != 0) {
    const int error = GetSocketError();
    std::printf("Error calling ioctl, %d", error);
    std::printf("%s\n", GetSocketErrorText(error));
    ReportIoctlError(error);
    Fail("Error creating matchmaker network interface.");
    return;
  }
  // A connect on a non-blocking socket normally reports an error while it is still under way;
  // ReportConnectError decides whether the attempt goes on.
  if (platform::net::Connect(socket_, {serverIp_, port_}) != 0 && !ReportConnectError(GetSocketError())) {
    Fail("Error connecting to Matchmaker.");
    return;
  }
  state_ = kConnecting;
}

void CMatchList::StepConnecting() {
  const int writable = MatchPollSocket(kPollWritable, socket_);
  if (writable < 0) {
    Fail("Error selecting socket -- please wait " + std::to_string(GetSocketError()));
    return;
  }
  if (writable == 1) {
    const long sent = platform::net::Send(socket_, sendBuffer_.data(), sendBuffer_.size());
    // The record has to leave in one call, since no send position is kept. A partial send fails
    // with code 0, a socket error with its own code.
    if (sent != static_cast<long>(sendBuffer_.size())) {
      Fail("Error sending cmd (Code " + std::to_string(sent < 0 ? GetSocketError() : 0) + ")");
      return;
    }
    state_ = kWaiting;
    waitCount_ = 0;
    return;
  }
  waitCount_ += kPollStepMicroseconds;
  // Winsock signals a failed connect as an exceptional condition and not as writable, so this is
  // asked separately.
  if (MatchPollSocket(kPollExceptional, socket_) == 1) {
    Fail("Could not connect to server (" + std::to_string(waitCount_) + " ms)");
  } else if (waitCount_ > kConnectTimeoutMs) {
    Fail("Timeout connecting to server (" + std::to_string(waitCount_) + " ms)");
  }
}

void CMatchList::StepWaiting() {
  const int readable = MatchPollSocket(kPollReadable, socket_);
  if (readable == 1) {
    state_ = kReceiving;
  } else if (readable == 0) {
    waitCount_ += kPollStepMicroseconds;
  } else {
    const int error = GetSocketError();
    std::printf("Error selecting socket %d", error);
    std::printf("%s\n", GetSocketErrorText(error));
    Fail("Error creating matchmaker network interface.");
  }
}

// Reads at most one chunk of 1024 bytes per Update, so a long reply is spread over many calls.
void CMatchList::StepReceiving() {
  uint8_t chunk[kReceiveChunk];
  const long n = platform::net::Receive(socket_, chunk, sizeof(chunk));
  if (n < 0) {
    if (!ReportRecvError(GetSocketError())) Fail("Error receiving match data.");
    return;
  }
  if (n == 0) {
    // kDone must be set before SendQuery, which puts the state back to kConnect; the other way
    // round the next page would never be fetched.
    state_ = kDone;
    if (consumed_ != 0 && replyType_ == kReplyPage && cursor_ != kNoCursor) SendQuery();
    return;
  }
  TakeReplyData(chunk, static_cast<size_t>(n));
}

void CMatchList::TakeReplyData(const uint8_t* data, size_t size) {
  // The limit covers everything received for this command, including records already cut off,
  // because reply_ is not trimmed as it is consumed.
  if (reply_.size() + size > kMaxMatchReplySize) {
    Fail("Error receiving match data.");
    return;
  }
  reply_.insert(reply_.end(), data, data + size);
  // consumed_ is 0 until a head has been applied, so the head is parsed again from the start with
  // each chunk until enough of it is there.
  if (consumed_ == 0 && !ConsumeHead()) return;
  if (replyType_ == kReplyList || replyType_ == kReplyPage) ConsumeRecords();
}

// Reads total length and type, then what that type needs. False means not only that bytes are
// missing but also that the command failed or was replaced by a challenge answer; in each case the
// caller must not go on to records.
bool CMatchList::ConsumeHead() {
  ByteReader head(reply_.data(), reply_.size());
  const uint32_t total = head.U32();
  const uint32_t type = head.U32();
  if (!head.Ok()) return false;
  auto whole = [&]() { return total >= 8 && reply_.size() >= total; };
  // Checked before waiting for the whole reply: a total below 8 would wrap in total - 8, and one
  // above the limit could never be completed.
  if ((type == kReplyError || type == kReplyMessage) && (total < 8 || total > kMaxMatchReplySize)) {
    Fail("Error receiving match data.");
    return false;
  }
  switch (type) {
    case kReplyList:
      if (reply_.size() < 12) return false;
      count_ = head.U32();
      consumed_ = 12;
      break;
    case kReplyPage:
      if (reply_.size() < 16) return false;
      count_ = head.U32();
      cursor_ = head.U32();
      consumed_ = 16;
      break;
    case kReplyError: {
      if (!whole()) return false;
      ByteReader text(reply_.data() + 8, total - 8);
      const uint8_t* start = text.Data();
      // The text need not end in a zero, so its length is bounded by the reply.
      const size_t length = strnlen(reinterpret_cast<const char*>(start), text.Size());
      replyType_ = type;
      consumed_ = total;
      Fail(std::string(reinterpret_cast<const char*>(start), length));
      return false;
    }
    case kReplyTicketChallenge:
    case kReplyChallenge: {
      if (reply_.size() < (type == kReplyTicketChallenge ? 20u : 16u)) return false;
      const uint64_t low = head.U32();
      const uint64_t high = head.U32();
      // The new ticket must be stored first, because the answer is hashed over it and also carries
      // it.
      if (type == kReplyTicketChallenge) ticket_ = head.U32();
      // Starting the answer empties the reply; nothing more of it is read.
      AnswerChallenge(low | (high << 32));
      return false;
    }
    case kReplyMessage: {
      if (!whole()) return false;
      ByteReader text(reply_.data(), total);
      // The text starts at byte 10 and runs in 16-bit units up to a zero or the end of the reply.
      text.Skip(10);
      serverMessage_.clear();
      while (text.Remaining() >= 2) {
        const char16_t c = static_cast<char16_t>(text.U16());
        if (c == 0) break;
        serverMessage_.push_back(c);
      }
      hasMessage_ = !serverMessage_.empty();
      consumed_ = total;
      break;
    }
    default:
      Fail("Error receiving match data.");
      return false;
  }
  replyType_ = type;
  return true;
}

// Moves each complete record, header included, to the match list and leaves a partial one for the
// next chunk. With a data size of 100 a record takes 177 bytes; if 150 are there, nothing moves
// yet. consumed_ never passes reply_.size(), which keeps the unsigned differences from wrapping.
void CMatchList::ConsumeRecords() {
  while (reply_.size() - consumed_ >= kGameRecordHeaderSize) {
    ByteReader record(reply_.data() + consumed_, reply_.size() - consumed_);
    record.Skip(kGameRecordDataSizeOffset);
    const uint32_t dataSize = record.U32();
    // Tested before the wait for the data, so an oversized record fails at once instead of filling
    // the buffer.
    if (dataSize > kMaxGameDataSize) {
      Fail("Error receiving match data.");
      return;
    }
    const size_t recordSize = kGameRecordHeaderSize + dataSize;
    if (reply_.size() - consumed_ < recordSize) return;
    const uint8_t* start = reply_.data() + consumed_;
    matchList_.emplace_back(start, start + recordSize);
    consumed_ += recordSize;
  }
}
