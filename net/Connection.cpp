/*
 * Carries length-prefixed messages to a peer over its own TCP socket, and over one UDP socket that
 * all connections share. Send first empties the queue of blocked TCP bytes, then picks the
 * transport; ReceiveMessage rebuilds one message at a time from the stream. Neither waits for a
 * blocked socket: leftovers stay in the queue or the receive buffer for a later call. A real
 * socket error marks the connection as failed, and the next Update shuts the socket down and
 * closes it.
 */
#include "net/Connection.h"

#include <cstring>
#include <utility>

#include "framework/FileUtils.h"

namespace {

constexpr int kSendBufferBytes = 8192;
constexpr int kReceiveBufferBytes = 32000;

// The buffer is shared as well, so a message from ReceiveDatagram is valid until the next call
// overwrites it.
struct DatagramChannel {
  NetSocket socket = kNoSocket;
  uint8_t buffer[kMaxNetMessageSize] = {};
  uint32_t bytesReceived = 0;
};

DatagramChannel& Datagrams() {
  static DatagramChannel channel;
  return channel;
}

// The length is read in host byte order, so both ends must agree on it. The caller must have
// checked that two bytes are there; memcpy allows for any alignment.
uint16_t LengthField(const uint8_t* message) {
  uint16_t length;
  std::memcpy(&length, message, sizeof(length));
  return length;
}

}  // namespace

CConnection::~CConnection() {
  if (socket_ != kNoSocket) platform::net::CloseSocket(socket_);
}

CConnection::CConnection(CConnection&& other) noexcept { *this = std::move(other); }

CConnection& CConnection::operator=(CConnection&& other) noexcept {
  if (this == &other) return *this;
  if (socket_ != kNoSocket) platform::net::CloseSocket(socket_);
  // The source is left without a socket, so its destructor cannot close the one that moved here.
  socket_ = std::exchange(other.socket_, kNoSocket);
  peerIp_ = other.peerIp_;
  datagramPort_ = other.datagramPort_;
  state_ = std::exchange(other.state_, kClosed);
  restricted_ = other.restricted_;
  // A half-received message moves along with received_; otherwise the stream would lose its place.
  std::memcpy(buffer_, other.buffer_, sizeof(buffer_));
  received_ = std::exchange(other.received_, 0);
  queue_ = std::move(other.queue_);
  other.queue_.clear();
  queuedBytes_ = std::exchange(other.queuedBytes_, 0);
  tcpBytesSent_ = other.tcpBytesSent_;
  udpBytesSent_ = other.udpBytesSent_;
  tcpBytesReceived_ = other.tcpBytesReceived_;
  return *this;
}

// Takes ownership of tcpSocket, closing a different socket held before. Passing the current one
// again keeps it open and restarts the state and counters.
void CConnection::Attach(uint32_t peerIp, NetSocket tcpSocket, uint16_t datagramPort) {
  if (socket_ != kNoSocket && socket_ != tcpSocket) platform::net::CloseSocket(socket_);
  socket_ = tcpSocket;
  platform::net::SetSendBufferSize(socket_, kSendBufferBytes);
  platform::net::SetReceiveBufferSize(socket_, kReceiveBufferBytes);
  platform::net::SetNoDelay(socket_);
  state_ = kOpen;
  received_ = 0;
  restricted_ = false;
  peerIp_ = peerIp;
  datagramPort_ = datagramPort;
  tcpBytesSent_ = 0;
  udpBytesSent_ = 0;
  tcpBytesReceived_ = 0;
  Datagrams().bytesReceived = 0;
}

void CConnection::Send(const ObjectMessage& message, bool reliable, bool critical) {
  const bool mustArrive = reliable && critical;
  if (restricted_ && !mustArrive) return;
  // The header's length decides how much is sent, and message.size merely has to cover it. A null
  // or too short buffer counts as length 0 for the range check.
  const size_t length = message.data != nullptr && message.size >= kNetMessageHeaderSize ? LengthField(message.data) : 0;
  if (length < kMinNetMessageSize || length > kMaxNetMessageSize || length > message.size) {
    DebugPrintf("CConnection: Dropping message with bad size %d\n", static_cast<int>(length));
    return;
  }
  // Unreliable messages pass through here too: while older TCP bytes are blocked, they are dropped
  // rather than sent ahead.
  if (!FlushQueue()) {
    if (!mustArrive) {
      DebugPrintf("CConnection: Non-Critical Message Dropped!\n");
      return;
    }
    // Older critical messages still wait; sending past them would break the stream's framing.
    if (state_ == kOpen) QueueMessage(message.data, length);
    return;
  }
  if (reliable) {
    SendReliable(message.data, length, critical);
  } else {
    SendUnreliable(message.data, length);
  }
}

void CConnection::SendReliable(const uint8_t* message, size_t length, bool critical) {
  const long sent = platform::net::Send(socket_, message, length);
  if (sent >= 0) {
    tcpBytesSent_ += static_cast<uint32_t>(sent);
    // Once part of a message is out, even a non-critical one has to be completed. If 60 of 100
    // bytes went, the other 40 are queued and queuedBytes_ grows by 40.
    if (static_cast<size_t>(sent) < length) {
      // The rest goes first so the stream stays framed.
      queue_.emplace_front(message + sent, message + length);
      queuedBytes_ += length - static_cast<size_t>(sent);
    }
    return;
  }
  const int error = GetSocketError();
  if (!IsRealSocketError(error)) {
    // None of this message has entered the stream yet, so it can be queued whole or dropped
    // without harming the framing.
    if (critical) {
      QueueMessage(message, length);
    } else {
      DebugPrintf("CConnection: Non-Critical Reliable Message Dropped!\n");
    }
    return;
  }
  ReportTransferError("TCP", length);
}

void CConnection::SendUnreliable(const uint8_t* message, size_t length) {
  const platform::net::SocketAddress to{peerIp_, datagramPort_};
  const long sent = platform::net::SendTo(Datagrams().socket, message, length, to);
  if (sent >= 0) {
    udpBytesSent_ += static_cast<uint32_t>(sent);
    return;
  }
  // A blocked socket loses the datagram silently, while a real UDP error fails the whole
  // connection, TCP included.
  if (IsRealSocketError(GetSocketError())) ReportTransferError("UDP", length);
}

void CConnection::ReportTransferError(const char* call, size_t length) {
  const int error = GetSocketError();
  DebugPrintf("Error calling %s send, %s\n", call, GetSocketErrorText(error));
  DebugPrintf("Msg size %d \n", static_cast<int>(length));
  DumpStats();
  Fail();
}

void CConnection::QueueMessage(const uint8_t* message, size_t length) {
  // A critical message may not be lost unnoticed, so exceeding the limit fails the connection
  // instead of discarding the message.
  if (queuedBytes_ + length > kMaxQueuedBytes) {
    DebugPrintf("CConnection: Critical message queue full (%d bytes), dropping the connection\n",
                static_cast<int>(queuedBytes_));
    Fail();
    return;
  }
  queue_.emplace_back(message, message + length);
  queuedBytes_ += length;
  DebugPrintf("CConnection: Adding Blocking Critical Message to queue. MsgSize=%d, QueueSize=%d\n",
              static_cast<int>(length), static_cast<int>(queue_.size()));
}

// Returns true only when the queue is empty. A head of 100 bytes of which 30 are sent stays in
// front with 70, and the next call resumes there.
bool CConnection::FlushQueue() {
  while (!queue_.empty()) {
    std::vector<uint8_t>& head = queue_.front();
    const long sent = platform::net::Send(socket_, head.data(), head.size());
    if (sent < 0) {
      if (IsRealSocketError(GetSocketError())) ReportTransferError("TCP", head.size());
      return false;
    }
    tcpBytesSent_ += static_cast<uint32_t>(sent);
    queuedBytes_ -= static_cast<size_t>(sent);
    if (static_cast<size_t>(sent) < head.size()) {
      head.erase(head.begin(), head.begin() + sent);
      return false;
    }
    queue_.pop_front();
    DebugPrintf("CConnection: Blocked Critical Message Sent! MsgSize: %d, QueueSize: %d\n", static_cast<int>(sent),
                static_cast<int>(queue_.size()));
  }
  return true;
}

// Appends at received_, so the caller must keep received_ + want within the buffer. False can mean
// a blocked socket as well as a failure; state_ tells them apart.
bool CConnection::ReceiveInto(size_t want) {
  const long n = platform::net::Receive(socket_, buffer_ + received_, want);
  if (n > 0) {
    received_ += static_cast<size_t>(n);
    return true;
  }
  if (n == 0) {
    DebugPrintf("Connection closed normally\n");
    Fail();
    return false;
  }
  const int error = GetSocketError();
  if (IsRealSocketError(error)) {
    DebugPrintf("Error calling recv, %s\n", GetSocketErrorText(error));
    Fail();
  }
  return false;
}

ObjectMessage CConnection::ReceiveMessage() {
  if (state_ != kOpen) return {};
  // Asking for no more than the smallest message keeps the read from running into the next one,
  // whose bytes stay in the socket.
  while (received_ < kMinNetMessageSize && ReceiveInto(kMinNetMessageSize - received_)) {
  }
  if (state_ != kOpen || received_ < kNetMessageHeaderSize) return {};
  const size_t length = LengthField(buffer_);
  if (length < kMinNetMessageSize || length > kMaxNetMessageSize) {
    DebugPrintf("CConnection: Bad message length %d, dropping the connection\n", static_cast<int>(length));
    Fail();
    received_ = 0;
    return {};
  }
  if (received_ < length) ReceiveInto(length - received_);
  // An incomplete message stays in the buffer. With length 50 and 20 bytes held, a read of 18
  // leaves 38 and returns empty, and the next call carries on from there.
  if (state_ != kOpen || received_ != length) return {};
  received_ = 0;
  tcpBytesReceived_ += static_cast<uint32_t>(length);
  // The result points into buffer_, so it must be used before the next ReceiveMessage writes
  // there.
  return ObjectMessage{buffer_, length};
}

// Closing is left to this call, so Send and ReceiveMessage can fail midway without losing the
// socket under them. It also retries the queue when nothing new is sent.
void CConnection::Update() {
  if (state_ == kFailed) {
    if (socket_ != kNoSocket) platform::net::ShutdownSocket(socket_);
    Close();
    return;
  }
  if (state_ == kOpen) FlushQueue();
}

void CConnection::Close() {
  if (socket_ != kNoSocket) {
    DumpStats();
    platform::net::CloseSocket(socket_);
    socket_ = kNoSocket;
  }
  state_ = kClosed;
}

void CConnection::DumpStats() const {
  uint8_t ip[4];
  platform::net::Ipv4Bytes(peerIp_, ip);
  DebugPrintf("Connection %d TCP %d DATAGRAM %d \n", static_cast<int>(state_), socket_, Datagrams().socket);
  DebugPrintf("\tAddress %u.%u.%u.%u, \n", ip[0], ip[1], ip[2], ip[3]);
  // The last figure is the shared datagram total, not this connection's part.
  DebugPrintf("\tOut %d,%d In %d,%d, \n", static_cast<int>(tcpBytesSent_), static_cast<int>(udpBytesSent_),
              static_cast<int>(tcpBytesReceived_), static_cast<int>(Datagrams().bytesReceived));
}

void OpenDatagramSocket(uint16_t port) {
  DatagramChannel& channel = Datagrams();
  // A second call keeps the open socket and ignores its port.
  if (channel.socket != kNoSocket) return;
  channel.socket = platform::net::OpenUdpSocket();
  if (channel.socket == kNoSocket) DebugPrintf("Error creating dgram, %s\n", GetSocketErrorText(GetSocketError()));
  if (platform::net::Bind(channel.socket, {platform::net::kAnyAddress, port}) != 0) {
    DebugPrintf("Error calling bind, %s\n", GetSocketErrorText(GetSocketError()));
  }
  // ReceiveDatagram relies on this: on a blocking socket it would wait for a datagram to arrive.
  if (SetNonBlocking(channel.socket) != 0) {
    DebugPrintf("Error doing non-blocking, %s\n", GetSocketErrorText(GetSocketError()));
  }
}

void CloseDatagramSocket() {
  DatagramChannel& channel = Datagrams();
  if (channel.socket > 0) platform::net::CloseSocket(channel.socket);
  channel.socket = kNoSocket;
}

NetSocket GetDatagramSocket() { return Datagrams().socket; }

// Asks the system for the bound port, which gives the real number even if the socket was opened
// with port 0. Returns 0 without a socket.
uint16_t GetDatagramSocketPort() {
  platform::net::SocketAddress bound;
  if (Datagrams().socket == kNoSocket || !platform::net::LocalAddress(Datagrams().socket, bound)) return 0;
  return bound.port;
}

// An empty result means nothing was waiting, an error occurred or a datagram was dropped; sender
// is written only on success.
ObjectMessage ReceiveDatagram(platform::net::SocketAddress& sender) {
  DatagramChannel& channel = Datagrams();
  if (channel.socket == kNoSocket) return {};
  platform::net::SocketAddress from;
  const long n = platform::net::ReceiveFrom(channel.socket, channel.buffer, sizeof(channel.buffer), from);
  if (n < 0) {
    const int error = GetSocketError();
    if (IsRealSocketError(error)) DebugPrintf("Error calling recv, %s\n", GetSocketErrorText(error));
    return {};
  }
  const size_t size = static_cast<size_t>(n);
  const size_t length = size >= kNetMessageHeaderSize ? LengthField(channel.buffer) : 0;
  // A datagram carries exactly one message; anything else is not ours.
  if (length < kMinNetMessageSize || length != size) {
    DebugPrintf("ReceiveDatagram: dropping a malformed datagram of %d bytes\n", static_cast<int>(size));
    return {};
  }
  sender = from;
  channel.bytesReceived += static_cast<uint32_t>(length);
  return ObjectMessage{channel.buffer, length};
}

// The result is a total of bytes, not of datagrams, counted since the last Attach on any
// connection.
uint32_t GetDatagramsReceived() { return Datagrams().bytesReceived; }
