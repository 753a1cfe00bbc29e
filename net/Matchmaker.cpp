/*
 * Keeps a hosted game registered by feeding commands to a CMatchList on a timer. Setters record
 * the game's name and data and mark a change; Update then chooses between a full registration and
 * a short refresh, and steps the list until the command ends. The default server is one setting
 * shared by the whole process.
 */
#include "net/Matchmaker.h"

#include <algorithm>

#include "framework/ByteWriter.h"

namespace {

constexpr float kCycleSeconds = 5.0f;
constexpr float kSoonSeconds = 0.2f;
constexpr size_t kMaxSettingNameSize = 128;

MatchmakerServerSetting& ServerSetting() {
  static MatchmakerServerSetting setting;
  return setting;
}

}  // namespace

const MatchmakerServerSetting& GetMatchmakerServer() { return ServerSetting(); }

// The lookup comes first so that a failure leaves the old setting whole. Names are cut to 127
// characters.
bool SetMatchmakerServer(const char* gameName, uint16_t port, const char* serverHostName) {
  uint32_t address = 0;
  if (!platform::net::ResolveIpv4(serverHostName, address)) return false;
  MatchmakerServerSetting& setting = ServerSetting();
  setting.gameName.assign(gameName != nullptr ? gameName : "");
  if (setting.gameName.size() > kMaxSettingNameSize - 1) setting.gameName.resize(kMaxSettingNameSize - 1);
  setting.port = port;
  setting.address = address;
  return true;
}

// The new list replaces the old one, whose destructor closes its socket, and begins without a
// ticket from the server. gameName here fills the 8-byte command field; the name shown in the game
// record comes from SetGameName.
void CMatchmaker::Start(const char* gameName, uint32_t serverIp, uint16_t port, bool hosting, uint8_t flag) {
  list_ = std::make_unique<CMatchList>();
  port_ = port;
  list_->SetServer(gameName, serverIp, port);
  hosting_ = hosting;
  flag_ = flag;
}

// Starts as not hosting, so Update begins no registration or refresh after this form. A failed
// lookup falls back to the setting's address.
void CMatchmaker::Start(const char* gameName, const char* serverAddress, uint16_t port) {
  const MatchmakerServerSetting& setting = GetMatchmakerServer();
  uint32_t ip = setting.address;
  if (serverAddress != nullptr && !platform::net::ResolveIpv4(serverAddress, ip)) ip = setting.address;
  const char* name = gameName != nullptr && gameName[0] != '\0' ? gameName : setting.gameName.c_str();
  Start(name, ip, port, false, 0);
}

void CMatchmaker::SetPort(uint16_t port) {
  port_ = port;
  if (list_) list_->SetPort(port);
}

void CMatchmaker::SetGameName(const char* text) {
  const std::string name = text != nullptr ? text : "";
  if (name == gameName_) return;
  gameName_ = name;
  changed_ = true;
}

// Equal data leaves changed_ alone, so calling this repeatedly does not force new registrations.
void CMatchmaker::SetGameData(const uint8_t* data, uint32_t length) {
  std::vector<uint8_t> copy;
  if (data != nullptr) copy.assign(data, data + length);
  if (copy == gameData_) return;
  gameData_ = std::move(copy);
  changed_ = true;
}

// Replaces any command in progress. The unregistration only goes out through later Update calls,
// which must therefore continue.
void CMatchmaker::Deactivate() {
  if (list_) list_->UnregisterGame();
  active_ = false;
}

// Only ever shortens the wait. While a command runs the timer is below zero and stays there, so
// the command is not held up.
void CMatchmaker::RefreshSoon() { cycleTimer_ = std::min(cycleTimer_, kSoonSeconds); }

// Name (64), one byte, a u32, ticket at 69, data size at 73, data from 77; 3 bytes of data make a
// record of 80.
std::vector<uint8_t> CMatchmaker::BuildGameRecord() const {
  ByteWriter writer;
  writer.FixedString(gameName_, kGameRecordNameSize);
  writer.U8(1);
  writer.U32(0);
  writer.U32(0);  // the ticket, written by the registration
  writer.U32(static_cast<uint32_t>(gameData_.size()));
  writer.Bytes(gameData_.data(), gameData_.size());
  return writer.Take();
}

// Nothing happens until the timer falls below zero. It then stays there while a command runs, so
// the list advances on every call, and the 5 seconds count from the command's end.
void CMatchmaker::Update(float dt) {
  if (cycleTimer_ >= 0.0f) {
    cycleTimer_ -= dt;
    return;
  }
  if (!list_) return;
  switch (list_->GetState()) {
    case CMatchList::kIdle:
      if (!hosting_ || !active_) return;
      if (!changed_) {
        list_->RefreshGame();
      } else {
        changed_ = false;
        list_->RegisterGame(BuildGameRecord());
      }
      return;
    case CMatchList::kFailed:
    case CMatchList::kDone:
      // After a failure the server may not hold the game as last sent, so the next cycle registers
      // it in full.
      if (list_->GetState() == CMatchList::kFailed) changed_ = true;
      list_->Update();  // closes the socket
      list_->ReturnToIdle();
      cycleTimer_ = kCycleSeconds;
      return;
    default:
      list_->Update();
      return;
  }
}
