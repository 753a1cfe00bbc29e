#pragma once
// The client side of a network session: collects the hosts that announce
// themselves, connects to one by TCP, and then passes the host's messages to
// its receiver (the world) and sends the world's messages to the host.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/WorldServices.h"
#include "net/Connection.h"

// The id under which the host's messages and its loss reach the receiver.
inline constexpr int32_t kServerPeerId = 0;
// Announcements from further senders are not kept once this many hosts are
// known, so a flood of forged sources cannot grow the table.
inline constexpr size_t kMaxHosts = 64;

class CNetClient : public NetClientService {
 public:
  explicit CNetClient(const NetSessionPorts& ports = {});
  ~CNetClient() override;
  CNetClient(const CNetClient&) = delete;
  CNetClient& operator=(const CNetClient&) = delete;

  void SetWorld(CMessageReceiver* receiver) { receiver_ = receiver; }
  // Connects to the host at the wire-order IPv4 address.
  void Connect(uint32_t hostIp) override;
  NetSocket CreateConnectSocket();
  void Poll(uint32_t milliseconds) override;
  void Send(const ObjectMessage& message, bool reliable, bool critical) override;
  void Close() override;

  uint32_t GetTcpBytesSent() const { return connection_.GetTcpBytesSent(); }
  uint32_t GetTcpBytesReceived() const { return connection_.GetTcpBytesReceived(); }
  uint32_t GetUdpBytesSent() const { return connection_.GetUdpBytesSent(); }
  uint32_t GetUdpBytesReceived() const { return GetDatagramsReceived(); }
  void GetByteCounters(uint32_t counters[4]) const override;

  // Scanning reads the hosts' announcements each poll.
  void SetScanning(bool scanning) override { scanning_ = scanning; }
  size_t GetHostCount() const override { return hosts_.size(); }
  // The last valid announcement of every host heard, by its address and port
  // (NetAddressKey).
  const std::unordered_map<uint64_t, std::vector<uint8_t>>& GetHosts() const { return hosts_; }
  bool IsConnected() const override { return connected_; }
  bool IsConnecting() const { return connecting_; }
  uint32_t GetConnectedTime() const { return connectedTime_; }
  // The port the announcement socket is bound to (the system's choice for port 0); 0 without one.
  uint16_t GetAnnouncementPort() const;

  void ReceiveAnnouncements();

 private:
  void OpenAnnouncementSocket();
  void FinishConnecting();
  void ReceiveFromServer(uint32_t milliseconds);

  std::unordered_map<uint64_t, std::vector<uint8_t>> hosts_;
  CConnection connection_;
  CMessageReceiver* receiver_ = nullptr;
  bool scanning_ = false;
  bool connected_ = false;
  bool connecting_ = false;
  uint32_t serverIp_ = 0;
  NetSessionPorts ports_;
  NetSocket tcpSocket_ = kNoSocket;
  NetSocket announcementSocket_ = kNoSocket;
  uint32_t connectedTime_ = 0;
};
