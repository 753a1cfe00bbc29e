#pragma once
// The host side of a network session: accepts clients' TCP connections, keeps
// one connection per client address and datagram port, announces the session by UDP, hands
// every message that arrives to its receiver (the world) and sends the world's
// messages to one client or to all.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/WorldServices.h"
#include "net/Connection.h"

// The session announcement's head; the session name's field follows at
// offset 8 and the payload at kAnnouncementHeaderSize.
inline constexpr uint32_t kAnnouncementMagic = 0x5EAF0A4Du;
inline constexpr uint8_t kAnnouncementVersion = 100;
inline constexpr size_t kAnnouncementNameSize = 64;
inline constexpr size_t kAnnouncementHeaderSize = 72;
// Clients read announcements of at most this many bytes.
inline constexpr size_t kMaxAnnouncementSize = 1000;

class CNetServer : public NetHostService {
 public:
  explicit CNetServer(const NetSessionPorts& ports = {});
  ~CNetServer() override;
  CNetServer(const CNetServer&) = delete;
  CNetServer& operator=(const CNetServer&) = delete;

  void SetWorld(CMessageReceiver* receiver) { receiver_ = receiver; }
  // Listens for clients and builds the announcement; false (nothing started)
  // for a payload that would not fit an announcement.
  bool Start(const char* sessionName, const uint8_t* payload, uint32_t payloadSize) override;
  NetSocket CreateListenSocket();
  void Poll(uint32_t milliseconds) override;
  void Send(int32_t peerId, const ObjectMessage& message, bool reliable, bool critical) override;
  void RestrictPeer(int32_t peerId);
  void UnrestrictPeer(int32_t peerId);
  // A peer whose address and datagram port these are.
  bool HasPeer(const platform::net::SocketAddress& address) const;
  void Close() override;

  uint32_t GetTcpBytesSent() const;
  uint32_t GetTcpBytesReceived() const;
  uint32_t GetUdpBytesSent() const;
  uint32_t GetUdpBytesReceived() const { return GetDatagramsReceived(); }
  void GetByteCounters(uint32_t counters[4]) const override;

  // The world's names for the restriction: a newcomer is restricted once it
  // has its player id, and let go when it is ready or the session ends.
  void PeerJoined(int32_t peerId) override { RestrictPeer(peerId); }
  void MarkPeerUnused(int32_t peerId) override { UnrestrictPeer(peerId); }
  void FinishPeer(int32_t peerId) override;

  void SetAnnouncing(bool announcing) override { announcing_ = announcing; }
  const std::vector<uint8_t>& GetAnnouncement() const { return announcement_; }
  size_t GetPeerCount() const { return peers_.size(); }
  // The port the listening socket is bound to (the system's choice for port 0).
  uint16_t GetListenPort() const;

  void AcceptPending();
  void SendAnnouncement();
  void ReceiveAll();

 private:
  struct Peer {
    int32_t id = 0;
    CConnection connection;
  };
  Peer* FindPeer(int32_t peerId);
  void Deliver(int32_t peerId, const ObjectMessage& message);

  NetSessionPorts ports_;
  // By the peer's address and datagram port (NetAddressKey).
  std::unordered_map<uint64_t, Peer> peers_;
  // Peer ids the world sees: positive, one per accepted connection.
  int32_t nextPeerId_ = 1;
  uint32_t announcementTimer_ = 0;
  NetSocket listenSocket_ = kNoSocket;
  NetSocket broadcastSocket_ = kNoSocket;
  bool announcing_ = false;
  uint32_t peerLimit_ = 1000;
  std::vector<uint8_t> announcement_;
  CMessageReceiver* receiver_ = nullptr;
};
