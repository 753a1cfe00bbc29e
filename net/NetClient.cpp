/*
 * Polls a client session through up to three stages in one call: reading host announcements,
 * completing a non-blocking connect, and passing the host's messages to the receiver. The TCP
 * socket begins in tcpSocket_ and is handed to connection_ once it is writable; from then on the
 * connection closes it. Datagrams arrive on the process-wide socket and are filtered by sender.
 * Close ends all stages and is also the first step of a new Connect.
 */
#include "net/NetClient.h"


#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "net/NetServer.h"

namespace {

constexpr size_t kHostBuckets = 100;

void ReportError(const char* format) { DebugPrintf(format, GetSocketErrorText(GetSocketError())); }

// The leading u16 is skipped unchecked. Ok() is asked after all the reads, so data too short for
// the version is refused as well.
bool IsAnnouncement(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  reader.U16();
  const uint32_t magic = reader.U32();
  const uint8_t version = reader.U8();
  return reader.Ok() && magic == kAnnouncementMagic && version == kAnnouncementVersion;
}

}  // namespace

CNetClient::CNetClient(const NetSessionPorts& ports) : ports_(ports) {
  InitWinsock();
  hosts_.reserve(kHostBuckets);
}

CNetClient::~CNetClient() { Close(); }

// Close also turns scanning off, so a caller who still wants announcements must switch it on again
// afterwards. The hosts found so far are kept.
void CNetClient::Connect(uint32_t hostIp) {
  serverIp_ = hostIp;
  Close();
  tcpSocket_ = CreateConnectSocket();
}

NetSocket CNetClient::CreateConnectSocket() {
  const NetSocket s = platform::net::OpenTcpSocket();
  if (SetNonBlocking(s) != 0) {
    ReportError("Error calling ioctl, %s\n");
    if (s != kNoSocket) platform::net::CloseSocket(s);
    return kNoSocket;
  }
  platform::net::SetNoDelay(s);
  if (platform::net::Connect(s, {serverIp_, ports_.tcp}) != 0) {
    // Fetched before the cleanup, whose own socket calls could replace the last error.
    const int error = GetSocketError();
    if (IsRealSocketError(error)) {
      platform::net::CloseSocket(s);
      Close();
      DebugPrintf("Error calling connect, %s\n", GetSocketErrorText(error));
      return kNoSocket;
    }
  }
  // Set even if the connect succeeded at once; the next Poll finds the socket writable and
  // finishes the job in one place.
  connecting_ = true;
  return s;
}

// The order lets a connect that completes in this call have its first messages read in the same
// call.
void CNetClient::Poll(uint32_t milliseconds) {
  if (scanning_) ReceiveAnnouncements();
  if (connecting_) FinishConnecting();
  if (connected_) ReceiveFromServer(milliseconds);
}

void CNetClient::FinishConnecting() {
  if (PollSocket(kPollWritable, tcpSocket_) == 1) {
    connected_ = true;
    connecting_ = false;
    // tcpSocket_ keeps its copy of the handle, and Close compares the two to see that the
    // connection is now the owner.
    connection_.Attach(serverIp_, tcpSocket_, ports_.datagram);
    OpenDatagramSocket(ports_.datagram);
    return;
  }
  // A refused or unreachable host would otherwise leave us connecting forever.
  if (PollSocket(kPollExceptional, tcpSocket_) == 1) {
    // The failure happened in the background, so it is fetched from the socket itself and not from
    // the last call.
    const int error = platform::net::TakeSocketError(tcpSocket_);
    DebugPrintf("Error calling connect, %s\n", GetSocketErrorText(error));
    Close();
  }
}

void CNetClient::ReceiveFromServer(uint32_t milliseconds) {
  connectedTime_ += milliseconds;
  // Each message is a view into the receive buffer that the next call reuses, so the receiver must
  // finish with it, or copy it, inside HandleMessage.
  for (ObjectMessage m = connection_.ReceiveMessage(); m.data != nullptr; m = connection_.ReceiveMessage()) {
    if (receiver_ != nullptr) receiver_->HandleMessage(kServerPeerId, m);
  }
  platform::net::SocketAddress sender;
  // Address and port must both match: with an ip value of 0x01020304 and port 2490 (0x09BA) the
  // key is 0x0102030409BA. Datagrams from other senders are still read, to empty the socket, and
  // then dropped.
  const uint64_t server = NetAddressKey({serverIp_, ports_.datagram});
  for (ObjectMessage m = ReceiveDatagram(sender); m.data != nullptr; m = ReceiveDatagram(sender)) {
    if (NetAddressKey(sender) == server && receiver_ != nullptr) receiver_->HandleMessage(kServerPeerId, m);
  }
  connection_.Update();
  // Checked last, so messages that came in before the loss reach the receiver ahead of the event.
  if (connection_.GetState() != CConnection::kOpen) {
    connection_.Close();
    // The connection owned the socket and has closed it.
    tcpSocket_ = kNoSocket;
    connected_ = false;
    connecting_ = false;
    if (receiver_ != nullptr) receiver_->OnNetworkEvent({0, static_cast<uint32_t>(kServerPeerId)});
  }
}

void CNetClient::Send(const ObjectMessage& message, bool reliable, bool critical) {
  connection_.Send(message, reliable, critical);
}

void CNetClient::OpenAnnouncementSocket() {
  announcementSocket_ = platform::net::OpenUdpSocket();
  if (announcementSocket_ == kNoSocket) ReportError("Error calling socket, %s\n");
  if (platform::net::Bind(announcementSocket_, {platform::net::kAnyAddress, ports_.announcement}) != 0) {
    ReportError("Error calling bind, %s\n");
  }
  if (SetNonBlocking(announcementSocket_) != 0) ReportError("Error calling ioctl, %s\n");
  if (SetBroadcast(announcementSocket_) != 0) ReportError("Error SetSocketForBroadcast, %s\n");
}

uint16_t CNetClient::GetAnnouncementPort() const {
  platform::net::SocketAddress bound;
  if (announcementSocket_ == kNoSocket || !platform::net::LocalAddress(announcementSocket_, bound)) return 0;
  return bound.port;
}

// Handles at most one datagram per call and opens the socket on first use.
void CNetClient::ReceiveAnnouncements() {
  if (announcementSocket_ == kNoSocket) {
    OpenAnnouncementSocket();
    if (announcementSocket_ == kNoSocket) return;
  }
  // The size is taken beforehand because a read into a smaller buffer may cut a datagram without
  // saying so.
  const long waiting = platform::net::PeekDatagramSize(announcementSocket_);
  if (waiting < 0) {
    if (IsRealSocketError(GetSocketError())) ReportError("Error calling recvfrom, %s\n");
    return;
  }
  // A datagram larger than any announcement is read and thrown away.
  uint8_t datagram[kMaxAnnouncementSize];
  platform::net::SocketAddress from;
  const long n = platform::net::ReceiveFrom(announcementSocket_, datagram, sizeof(datagram), from);
  if (n < 0) {
    if (IsRealSocketError(GetSocketError())) ReportError("Error calling recvfrom, %s\n");
    return;
  }
  if (static_cast<size_t>(waiting) > sizeof(datagram) || static_cast<size_t>(n) < kAnnouncementHeaderSize) return;
  const size_t size = static_cast<size_t>(n);
  const uint64_t key = NetAddressKey(from);
  if (!IsAnnouncement(datagram, size)) {
    // A known host is forgotten when it sends a datagram of acceptable size that is no valid
    // announcement.
    hosts_.erase(key);
  } else if (hosts_.count(key) != 0 || hosts_.size() < kMaxHosts) {
    hosts_[key].assign(datagram, datagram + size);
  }
}

void CNetClient::GetByteCounters(uint32_t counters[4]) const {
  counters[0] = GetTcpBytesSent();
  counters[1] = GetTcpBytesReceived();
  counters[2] = GetUdpBytesSent();
  // Counts datagrams from all senders on the shared socket, including those dropped as not the
  // host's.
  counters[3] = GetUdpBytesReceived();
}

void CNetClient::Close() {
  connecting_ = false;
  connected_ = false;
  // Once attached, the connection owns the TCP socket and closes it.
  if (connection_.GetSocket() == tcpSocket_) tcpSocket_ = kNoSocket;
  connection_.Close();
  if (tcpSocket_ > 0 && platform::net::CloseSocket(tcpSocket_) != 0) ReportError("Error calling close, %s\n");
  if (announcementSocket_ > 0 && platform::net::CloseSocket(announcementSocket_) != 0) {
    ReportError("Error calling close, %s\n");
  }
  // Clearing the handles lets Close run again, as the destructor does, without closing a number
  // the system may have given out anew.
  tcpSocket_ = kNoSocket;
  announcementSocket_ = kNoSocket;
  scanning_ = false;
  CloseDatagramSocket();
  DebugPrintf("Closing connection()\n");
}
