#pragma once
// The world's holder of the matchmaker list: registers a hosted session with
// the matchmaker server and refreshes the registration every 5 seconds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/WorldServices.h"
#include "net/MatchList.h"

// The port the world hands the matchmaker unless told otherwise: the match
// list server's port, as a plain number (the socket layer puts it on the wire).
inline constexpr uint16_t kDefaultMatchmakerPort = kDefaultMatchListPort;

// Where the world's matchmaker connects: a setting with built-in defaults
// (no game name, port 9763, the broadcast address 255.255.255.255, so nothing
// is reached until a server is set).
struct MatchmakerServerSetting {
  std::string gameName;
  uint16_t port = kDefaultMatchmakerPort;
  uint32_t address = 0xFFFFFFFFu;  // wire order
};
const MatchmakerServerSetting& GetMatchmakerServer();
// Resolves the host name and stores the three as the defaults; false (and
// nothing stored) when the name does not resolve.
bool SetMatchmakerServer(const char* gameName, uint16_t port, const char* serverHostName);

class CMatchmaker : public MatchmakerService {
 public:
  CMatchmaker() = default;
  ~CMatchmaker() override = default;
  CMatchmaker(const CMatchmaker&) = delete;
  CMatchmaker& operator=(const CMatchmaker&) = delete;

  // serverIp in wire order.
  void Start(const char* gameName, uint32_t serverIp, uint16_t port, bool hosting, uint8_t flag);
  // The world's form: an empty name or a null address takes the setting's; an
  // address that is no dotted quad is resolved as a host name.
  void Start(const char* gameName, const char* serverAddress, uint16_t port) override;
  void SetPort(uint16_t port);
  void SetGameName(const char* text) override;
  void SetGameData(const uint8_t* data, uint32_t length) override;
  void Activate() override { active_ = true; }
  void Deactivate() override;
  void RefreshSoon();
  void Update(float dt) override;

  CMatchList* GetList() { return list_.get(); }
  bool IsActive() const { return active_; }
  bool IsHosting() const { return hosting_; }
  uint16_t GetPort() const { return port_; }
  uint8_t GetFlag() const { return flag_; }
  float GetCycleTimer() const { return cycleTimer_; }
  // The game record a registration sends.
  std::vector<uint8_t> BuildGameRecord() const;

 private:
  std::string gameName_;
  std::vector<uint8_t> gameData_;
  bool hosting_ = false;
  bool active_ = false;
  bool changed_ = true;
  uint8_t flag_ = 0;
  uint16_t port_ = kDefaultMatchListPort;
  std::unique_ptr<CMatchList> list_;
  float cycleTimer_ = 0.0f;
};
