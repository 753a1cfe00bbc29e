// The interface's part of a saved game: the status clock with its timers,
// the ticker's messages and a carried character.
#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "screens/ingame/IngameInterface.h"

namespace {

// Versions 0 and 1 hold 24 bytes in place of the two texts.
constexpr size_t kOldTextBytes = 24;

bool IsMenu(int32_t menu) { return menu >= kNoMenu && menu <= kExitMenu; }

}  // namespace

void CIngameInterface::Serialize(ByteWriter& out) const {
  out.U8(kInterfaceRecordVersion);
  out.I32(openMenu_);
  out.I32(previousMenu_);
  out.F32(statusClock_);
  out.F32(refreshTimer_);
  out.F32(tickerTimer_);
  out.U8(messages_.alertPending ? 1 : 0);
  out.CString(messages_.message);
  out.CString(messages_.alert);
  out.I32(messages_.count);
  out.I32(shownDeck_);
  out.F64(shownCash_);
  out.U32(heldCharacter_);
}

// A short or corrupt record leaves the interface as it was and fails the load.
bool CIngameInterface::Deserialize(ByteReader& in) {
  const uint8_t version = in.U8();
  if (!in.Ok() || version > kInterfaceRecordVersion) return false;
  const int32_t openMenu = in.I32();
  const int32_t previousMenu = in.I32();
  const float clock = in.F32();
  const float refresh = in.F32();
  const float ticker = in.F32();
  const uint8_t alert = in.U8();
  std::string message, alertText;
  if (version < 2) {
    in.Skip(kOldTextBytes);
  } else {
    message = in.CString();
    alertText = in.CString();
  }
  const int32_t count = in.I32();
  in.I32();  // the deck and the cash readouts are written anew at the next update
  in.F64();
  const uint32_t held = in.U32();
  if (!in.Ok() || !IsMenu(openMenu) || !IsMenu(previousMenu) || !std::isfinite(clock) || !std::isfinite(refresh) ||
      !std::isfinite(ticker))
    return false;
  // The layout is built with every menu shut, so the game goes on with none open.
  openMenu_ = kNoMenu;
  previousMenu_ = kNoMenu;
  statusClock_ = clock;
  refreshTimer_ = refresh;
  tickerTimer_ = ticker;
  messages_.alertPending = alert != 0;
  messages_.message = std::move(message);
  messages_.alert = std::move(alertText);
  messages_.count = count;
  shownDeck_ = -1;
  shownCash_ = -1.0;
  heldCharacter_ = held;
  return true;
}
