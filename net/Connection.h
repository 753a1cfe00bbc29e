#pragma once
// One peer of a network session. Messages travel reliably over the peer's TCP
// socket, where they are reassembled from the byte stream by their u16 length
// field, or unreliably as datagrams over the one datagram socket the whole
// process shares. Critical reliable messages that cannot leave at once wait in
// a queue; everything is non-blocking and polled on the game thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "framework/ObjectMessage.h"
#include "net/SocketHelpers.h"

// Every message, on TCP and in datagrams, starts with its u16 total length.
inline constexpr size_t kNetMessageHeaderSize = 2;
inline constexpr size_t kMinNetMessageSize = 4;
inline constexpr size_t kMaxNetMessageSize = 2048;
// Critical messages are never dropped, but a peer that reads nothing cannot
// make us hold more than this; the connection fails instead.
inline constexpr size_t kMaxQueuedBytes = 4u * 1024u * 1024u;

// Wire ports of a session and where the host's announcements go.
struct NetSessionPorts {
  uint16_t tcp = 2234;
  uint16_t datagram = 2490;
  uint16_t announcement = 2746;
  // Wire-order IPv4 address; all ones is the local broadcast address.
  uint32_t announceTo = 0xFFFFFFFFu;
};

class CConnection {
 public:
  enum State : int32_t { kOpen = 0, kFailed = 1, kClosed = 2 };

  CConnection() = default;
  ~CConnection();
  CConnection(CConnection&& other) noexcept;
  CConnection& operator=(CConnection&& other) noexcept;
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  // Takes the connected socket; datagrams go to (peerIp, datagramPort).
  void Attach(uint32_t peerIp, NetSocket tcpSocket, uint16_t datagramPort);
  void Send(const ObjectMessage& message, bool reliable, bool critical);
  // True when nothing is left in the queue.
  bool FlushQueue();
  void QueueMessage(const uint8_t* message, size_t length);
  // The next complete message from the stream, or an empty view. It lives in
  // the receive buffer until the next call.
  ObjectMessage ReceiveMessage();
  void Update();
  void Close();
  void DumpStats() const;

  State GetState() const { return state_; }
  bool IsRestricted() const { return restricted_; }
  void SetRestricted(bool restricted) { restricted_ = restricted; }
  uint32_t GetPeerIp() const { return peerIp_; }
  NetSocket GetSocket() const { return socket_; }
  size_t GetQueueLength() const { return queue_.size(); }
  uint32_t GetTcpBytesSent() const { return tcpBytesSent_; }
  uint32_t GetTcpBytesReceived() const { return tcpBytesReceived_; }
  uint32_t GetUdpBytesSent() const { return udpBytesSent_; }

 private:
  void SendReliable(const uint8_t* message, size_t length, bool critical);
  void SendUnreliable(const uint8_t* message, size_t length);
  void ReportTransferError(const char* call, size_t length);
  // Receives up to `want` bytes at `received_`; false when nothing more can come now.
  bool ReceiveInto(size_t want);
  void Fail() { state_ = kFailed; }

  NetSocket socket_ = kNoSocket;
  uint32_t peerIp_ = 0;
  uint16_t datagramPort_ = 0;
  State state_ = kClosed;
  bool restricted_ = false;
  uint8_t buffer_[kMaxNetMessageSize] = {};
  size_t received_ = 0;
  std::deque<std::vector<uint8_t>> queue_;
  size_t queuedBytes_ = 0;
  uint32_t tcpBytesSent_ = 0;
  uint32_t udpBytesSent_ = 0;
  uint32_t tcpBytesReceived_ = 0;
};

// The process-wide datagram socket, bound to the port on every local address.
void OpenDatagramSocket(uint16_t port);
void CloseDatagramSocket();
NetSocket GetDatagramSocket();
// The port the datagram socket is bound to (the system's choice for port 0); 0 without one.
uint16_t GetDatagramSocketPort();
// The next datagram message and its sender, or an empty view. It lives in the
// shared receive buffer until the next call.
ObjectMessage ReceiveDatagram(platform::net::SocketAddress& sender);
// One key for an IPv4 address and port: peers and hosts are told apart by both.
inline uint64_t NetAddressKey(const platform::net::SocketAddress& address) {
  return (static_cast<uint64_t>(address.ip) << 16) | address.port;
}
// Sum of the length fields of the datagrams received since the last Attach.
uint32_t GetDatagramsReceived();
