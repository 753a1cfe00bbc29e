/*
 * Runs the host's end of a session from Poll: take one waiting TCP connection, broadcast the
 * announcement when it is due, then pass on what has arrived. Start comes first, since it opens
 * the sockets and builds the template that later announcements copy. peers_ ties the parts
 * together: accepting adds entries, ReceiveAll removes closed ones and tells the receiver, and
 * sends look peers up by id.
 */
#include "net/NetServer.h"


#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"

namespace {

constexpr size_t kPeerBuckets = 100;
constexpr int kListenBacklog = 10;
constexpr uint32_t kAnnouncementIntervalMs = 1000;
// Two bytes of size, four of magic and one of version come first, so the count sits at 2 + 4 + 1 =
// 7. It must move with the order of the writes in Start.
constexpr size_t kPeerCountOffset = 7;

// Fetches the error code itself, so call it before another socket call can replace that code. The
// format needs exactly one %s.
void ReportError(const char* format) { DebugPrintf(format, GetSocketErrorText(GetSocketError())); }

}  // namespace

CNetServer::CNetServer(const NetSessionPorts& ports) : ports_(ports) {
  InitWinsock();
  peers_.reserve(kPeerBuckets);
}

CNetServer::~CNetServer() { Close(); }

bool CNetServer::Start(const char* sessionName, const uint8_t* payload, uint32_t payloadSize) {
  // With the limit of 1000 and a header of 72, 928 payload bytes pass and 929 are refused, before
  // a socket is opened.
  if (payloadSize > kMaxAnnouncementSize - kAnnouncementHeaderSize || (payload == nullptr && payloadSize != 0)) {
    DebugPrintf("CNetServer: session payload of %u bytes does not fit an announcement\n", payloadSize);
    return false;
  }
  listenSocket_ = CreateListenSocket();
  OpenDatagramSocket(ports_.datagram);
  if (platform::net::Listen(listenSocket_, kListenBacklog) != 0) ReportError("Error calling listen, %s\n");
  ByteWriter writer;
  writer.U16(static_cast<uint16_t>(kAnnouncementHeaderSize + payloadSize));
  writer.U32(kAnnouncementMagic);
  writer.U8(kAnnouncementVersion);
  writer.U8(0);
  writer.FixedString(sessionName != nullptr ? sessionName : "", kAnnouncementNameSize);
  if (payloadSize != 0) writer.Bytes(payload, payloadSize);
  announcement_ = writer.Take();
  return true;
}

NetSocket CNetServer::CreateListenSocket() {
  const NetSocket s = platform::net::OpenTcpSocket();
  if (SetNonBlocking(s) != 0) ReportError("Error calling ioctl, %s\n");
  if (platform::net::Bind(s, {platform::net::kAnyAddress, ports_.tcp}) != 0) ReportError("Error calling bind, %s\n");
  platform::net::SetNoDelay(s);
  return s;
}

uint16_t CNetServer::GetListenPort() const {
  platform::net::SocketAddress bound;
  if (listenSocket_ == kNoSocket || !platform::net::LocalAddress(listenSocket_, bound)) return 0;
  return bound.port;
}

void CNetServer::Poll(uint32_t milliseconds) {
  if (peers_.size() < peerLimit_) AcceptPending();
  if (announcing_) {
    announcementTimer_ += milliseconds;
    // The test is strict and the remainder is dropped: with 16 ms steps it fires at 1008 ms and
    // starts again from 0.
    if (announcementTimer_ > kAnnouncementIntervalMs) {
      SendAnnouncement();
      announcementTimer_ = 0;
    }
  }
  ReceiveAll();
}

void CNetServer::AcceptPending() {
  if (listenSocket_ == kNoSocket) return;
  platform::net::SocketAddress from;
  const NetSocket s = platform::net::Accept(listenSocket_, from);
  if (s == kNoSocket) {
    if (IsRealSocketError(GetSocketError())) ReportError("Error calling accept, %s\n");
    return;
  }
  if (SetNonBlocking(s) != 0) ReportError("ioctl failed, %s\n");
  platform::net::SetNoDelay(s);
  Peer peer;
  peer.connection.Attach(from.ip, s, ports_.datagram);
  // The key takes the session's datagram port, not the client's TCP source port, so that the
  // client's datagrams find the same entry. A second connection from one IP address therefore
  // counts as a reconnect.
  const uint64_t key = NetAddressKey({from.ip, ports_.datagram});
  auto existing = peers_.find(key);
  if (existing != peers_.end()) {
    // Somebody connects again from an address we know: drop both, and let the
    // next receive pass report the old peer as gone.
    existing->second.connection.Close();
    peer.connection.Close();
    // The closed newcomer takes over the old id and entry, so ReceiveAll reports the departure
    // under the id the receiver knows.
    peer.id = existing->second.id;
  } else {
    peer.id = nextPeerId_++;
  }
  peers_[key] = std::move(peer);
  uint8_t ip[4];
  platform::net::Ipv4Bytes(from.ip, ip);
  DebugPrintf("Connected to by %u.%u.%u.%u\n", ip[0], ip[1], ip[2], ip[3]);
}

void CNetServer::SendAnnouncement() {
  // The first announcement that falls due just opens the socket; sending starts one interval
  // later.
  if (broadcastSocket_ == kNoSocket) {
    broadcastSocket_ = platform::net::OpenUdpSocket();
    if (SetBroadcast(broadcastSocket_) != 0) ReportError("Error SetSocketForBroadcast, %s\n");
    if (SetNonBlocking(broadcastSocket_) != 0) ReportError("Error calling ioctl, %s\n");
    return;
  }
  // Before Start the template is empty and has no count byte to overwrite.
  if (announcement_.size() <= kPeerCountOffset) return;
  std::vector<uint8_t> sending = announcement_;
  sending[kPeerCountOffset] = static_cast<uint8_t>(peers_.size());
  const long sent =
      platform::net::SendTo(broadcastSocket_, sending.data(), sending.size(), {ports_.announceTo, ports_.announcement});
  if (sent < 0 && IsRealSocketError(GetSocketError())) ReportError("Error calling sendto, %s\n");
}

void CNetServer::Deliver(int32_t peerId, const ObjectMessage& message) {
  if (receiver_ != nullptr) receiver_->HandleMessage(peerId, message);
}

void CNetServer::ReceiveAll() {
  for (auto it = peers_.begin(); it != peers_.end(); ++it) {
    Peer& peer = it->second;
    peer.connection.Update();
    if (peer.connection.GetState() == CConnection::kClosed) {
      // The id is copied because the erase destroys the peer, and the event follows the erase so
      // that the receiver sees a table without it. The erase also invalidates the iterator, hence
      // the return: the remaining peers and the datagrams wait for the next call.
      const NetworkEvent left{0, static_cast<uint32_t>(peer.id)};
      peers_.erase(it);
      if (receiver_ != nullptr) receiver_->OnNetworkEvent(left);
      return;
    }
    const int32_t id = peer.id;
    // The loop holds a reference into peers_, so handling a message must not remove this peer.
    for (ObjectMessage m = peer.connection.ReceiveMessage(); m.data != nullptr; m = peer.connection.ReceiveMessage()) {
      Deliver(id, m);
    }
  }
  // A datagram counts only from a peer's own address and datagram port.
  platform::net::SocketAddress sender;
  for (ObjectMessage m = ReceiveDatagram(sender); m.data != nullptr; m = ReceiveDatagram(sender)) {
    auto it = peers_.find(NetAddressKey(sender));
    if (it != peers_.end()) Deliver(it->second.id, m);
  }
}

CNetServer::Peer* CNetServer::FindPeer(int32_t peerId) {
  for (auto& [ip, peer] : peers_) {
    if (peer.id == peerId) return &peer;
  }
  return nullptr;
}

void CNetServer::Send(int32_t peerId, const ObjectMessage& message, bool reliable, bool critical) {
  if (peerId == kSendRemotePeers) {
    for (auto& [ip, peer] : peers_) peer.connection.Send(message, reliable, critical);
    return;
  }
  if (Peer* peer = FindPeer(peerId)) peer->connection.Send(message, reliable, critical);
}

void CNetServer::RestrictPeer(int32_t peerId) {
  if (Peer* peer = FindPeer(peerId)) peer->connection.SetRestricted(true);
}

void CNetServer::UnrestrictPeer(int32_t peerId) {
  if (Peer* peer = FindPeer(peerId)) peer->connection.SetRestricted(false);
}

void CNetServer::FinishPeer(int32_t peerId) {
  UnrestrictPeer(peerId);
  if (Peer* peer = FindPeer(peerId)) peer->connection.FlushQueue();
}

bool CNetServer::HasPeer(const platform::net::SocketAddress& address) const {
  return peers_.count(NetAddressKey(address)) != 0;
}

// Sums the peers still in the table, so the total drops when a peer leaves.
uint32_t CNetServer::GetTcpBytesSent() const {
  uint32_t sum = 0;
  for (const auto& [ip, peer] : peers_) sum += peer.connection.GetTcpBytesSent();
  return sum;
}

uint32_t CNetServer::GetTcpBytesReceived() const {
  uint32_t sum = 0;
  for (const auto& [ip, peer] : peers_) sum += peer.connection.GetTcpBytesReceived();
  return sum;
}

uint32_t CNetServer::GetUdpBytesSent() const {
  uint32_t sum = 0;
  for (const auto& [ip, peer] : peers_) sum += peer.connection.GetUdpBytesSent();
  return sum;
}

void CNetServer::GetByteCounters(uint32_t counters[4]) const {
  counters[0] = GetTcpBytesSent();
  counters[1] = GetTcpBytesReceived();
  counters[2] = GetUdpBytesSent();
  counters[3] = GetUdpBytesReceived();
}

// Drops the peers without sending the receiver a network event. Resetting the handles lets the
// destructor call this again without closing a socket twice.
void CNetServer::Close() {
  if (listenSocket_ != kNoSocket && platform::net::CloseSocket(listenSocket_) != 0) {
    ReportError("Error calling close, %s\n");
  }
  if (broadcastSocket_ != kNoSocket && platform::net::CloseSocket(broadcastSocket_) != 0) {
    ReportError("Error calling close broadcast, %s\n");
  }
  for (auto& [ip, peer] : peers_) peer.connection.Close();
  peers_.clear();
  CloseDatagramSocket();
  listenSocket_ = kNoSocket;
  broadcastSocket_ = kNoSocket;
  announcing_ = false;
}
