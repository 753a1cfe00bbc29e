#pragma once
// The trash can that stands at the bottom right while a bought or moved
// structure is being placed: dropping the structure on it, or Esc, cancels
// the placement and pays the structure's full cost back. It closes itself
// as soon as the placement has ended either way.
#include "screens/ingame/ArtSetLayer.h"

class CIngameLogic;

inline constexpr const char* kTrashArtSet = "Data/UI/Trash/Trash.bin";
inline constexpr int32_t kTrashButtonId = 1;
// The can's corner from the back buffer's right and bottom edges.
inline constexpr int kTrashFromRight = 65;
inline constexpr int kTrashFromBottom = 201;

// Gives back the cost of the structure being placed (when it is still in the
// level) and ends the placement; nothing while nothing is placed.
void CancelPurchase(CIngameLogic& logic);

// Whether a pixel lies on the trash can: W - 65 < x < W - 2 and H - 201 < y < H - 130.
bool IsOnTrashCan(float x, float y, float width, float height);

class CTrashWindow final : public CArtSetLayer {
 public:
  explicit CTrashWindow(CIngameLogic& logic) : logic_(logic) {}

  void OnAdded(bool added) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Trash>"; }

 private:
  CIngameLogic& logic_;
};
