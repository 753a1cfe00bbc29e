#pragma once
// The in-game interface as the logic drives it: the game screens implement it
// on their interface layer and install its maker. The layer belongs to the
// world's stack once pushed, so the logic keeps it only as long as the stack
// does.
#include <functional>

class ByteReader;
class ByteWriter;
class CGameActionLayer;
class CIngameLogic;

class IngameInterfaceLink {
 public:
  virtual ~IngameInterfaceLink() = default;
  virtual CGameActionLayer& GetLayer() = 0;
  virtual void Serialize(ByteWriter& out) const = 0;
  virtual bool Deserialize(ByteReader& in) = 0;
  virtual void HideBuildWindow() = 0;
  // The message line of the interface.
  virtual void ShowMessage(const char* text) = 0;
  // True when the challenge's goal is met or missed (the end layer is shown).
  virtual bool CheckChallengeEnd() = 0;
  // Closes the statistics windows and lets the trash window cancel the
  // building being placed, as its Esc key does.
  virtual void CloseStatsWindows() = 0;
};

// Makes a new interface for the logic, not yet pushed; null when it cannot.
using IngameInterfaceMaker = std::function<IngameInterfaceLink*(CIngameLogic& logic)>;
// An empty maker removes it; without one a game runs without an interface and
// a saved game that holds an interface record cannot be read.
void InstallIngameInterfaceMaker(IngameInterfaceMaker maker);
const IngameInterfaceMaker& GetIngameInterfaceMaker();
