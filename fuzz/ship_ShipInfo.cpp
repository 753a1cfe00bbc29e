// A ship file's [SHIPINFO] section as a saved game's load reads it: the input
// is the ship file, written to a scratch game folder. A scenario the reader
// accepts must stay inside the game folder; the ship's name reads within its
// size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "platform/DebugSink.h"
#include "platform/Path.h"
#include "ship/RouteIni.h"
#include "ship/SavedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder("fuzz_ShipInfo");
  WriteScratchFile("data/ships/fuzz.ini", data, size);
  platform::DebugCapture quiet;
  std::string scenario;
  if (ReadConfinedScenarioFile("data/ships/fuzz.ini", scenario) && !platform::IsConfinedPath(scenario)) {
    __builtin_trap();
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (IniTextString(text, "SHIPINFO", "ShipName", "Nameless Ship", 32).size() > 31) __builtin_trap();
  IniTextInt(text, "SHIPINFO", "NumDecks", "0");
  IniTextFloat(text, "SHIPINFO", "CruisingSpeed", "");
  return 0;
}
