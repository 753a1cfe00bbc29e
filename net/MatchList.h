#pragma once
// Runs one command at a time against the matchmaker server: connect by TCP,
// send one command record, collect the reply, close. Replies are outside input
// and are taken apart only through bounded readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/SocketHelpers.h"

inline constexpr uint16_t kDefaultMatchListPort = 9763;
inline constexpr size_t kMatchGameNameSize = 8;
inline constexpr size_t kMatchCommandHeaderSize = 18;
inline constexpr size_t kGameRecordHeaderSize = 77;
inline constexpr size_t kGameRecordNameSize = 64;
inline constexpr size_t kGameRecordTicketOffset = 69;
inline constexpr size_t kGameRecordDataSizeOffset = 73;
// Limits on what a server may make us hold.
inline constexpr size_t kMaxMatchReplySize = 1024u * 1024u;
inline constexpr size_t kMaxGameDataSize = 64u * 1024u;

class CMatchList {
 public:
  enum State : int32_t {
    kIdle = 0,
    kConnect = 1,
    kConnecting = 2,
    kWaiting = 3,
    kReceiving = 4,
    kFailed = 5,
    kDone = 6,
  };
  enum Command : uint32_t {
    kRequestList = 1,
    kRegisterGame = 2,
    kUnregisterGame = 3,
    kRefreshGame = 4,
    kQuery = 6,
    kAnswerChallenge = 7,
    kCommand8 = 8,
  };
  enum ReplyType : uint32_t {
    kReplyList = 1,
    kReplyError = 2,
    kReplyPage = 3,
    kReplyTicketChallenge = 4,
    kReplyChallenge = 5,
    kReplyMessage = 6,
  };

  CMatchList();
  ~CMatchList();
  CMatchList(const CMatchList&) = delete;
  CMatchList& operator=(const CMatchList&) = delete;

  // serverIp in wire order.
  void SetServer(const char* gameName, uint32_t serverIp, uint16_t port);
  void SetPort(uint16_t port) { port_ = port; }
  void StartCommand();
  void RequestList();
  // gameRecord: a game record of kGameRecordHeaderSize + N bytes; the ticket is written into it.
  void RegisterGame(const std::vector<uint8_t>& gameRecord);
  void UnregisterGame();
  void RefreshGame();
  void SendCommand8();
  void AnswerChallenge(uint64_t challenge);
  void SetQuery(const uint8_t* data, int32_t length, int32_t pageSize);
  void SendQuery();
  void Update();
  void ClearList() { matchList_.clear(); }
  // Takes bytes of the server's reply as they arrive (the receiving step).
  void TakeReplyData(const uint8_t* data, size_t size);
  // Leaves a finished command (failed or done) for the next one.
  void ReturnToIdle() { state_ = kIdle; }

  State GetState() const { return state_; }
  const std::string& GetStatusText() const { return statusText_; }
  uint32_t GetTicket() const { return ticket_; }
  uint32_t GetCount() const { return count_; }
  uint32_t GetCursor() const { return cursor_; }
  uint32_t GetWaitCount() const { return waitCount_; }
  const std::u16string& GetServerMessage() const { return serverMessage_; }
  bool HasServerMessage() const { return hasMessage_; }
  const std::vector<uint8_t>& GetSendBuffer() const { return sendBuffer_; }
  const std::vector<std::vector<uint8_t>>& GetMatches() const { return matchList_; }

  // The answer to a challenge, from the command's game-name field and the ticket.
  static uint32_t ChallengeAnswer(const uint8_t gameName[kMatchGameNameSize], uint32_t ticket, uint64_t challenge);

 private:
  void BeginRecord(uint32_t command, uint32_t bodySize);
  void Fail(const std::string& status);
  void CloseSocket();
  void StepConnect();
  void StepConnecting();
  void StepWaiting();
  void StepReceiving();
  // Applies the reply's head once enough of it is there; false while it is not.
  bool ConsumeHead();
  void ConsumeRecords();

  uint32_t serverIp_ = 0;
  uint16_t port_ = kDefaultMatchListPort;
  State state_ = kIdle;
  NetSocket socket_ = kNoSocket;
  uint32_t waitCount_ = 0;
  std::string statusText_;
  uint8_t gameName_[kMatchGameNameSize] = {};
  std::vector<uint8_t> sendBuffer_;
  std::vector<uint8_t> reply_;
  size_t consumed_ = 0;
  uint32_t replyType_ = 0;
  uint32_t count_ = 0;
  uint32_t ticket_ = 0xFFFFFFFFu;
  std::u16string serverMessage_;
  bool hasMessage_ = false;
  std::vector<uint8_t> queryData_;
  uint32_t pageSize_ = 5;
  uint32_t cursor_ = 0xFFFFFFFFu;
  std::vector<std::vector<uint8_t>> matchList_;
};
