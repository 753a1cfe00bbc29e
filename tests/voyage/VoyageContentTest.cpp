// The voyage's art as the generator writes it: every file the screens open
// loads as an art set and holds the entries the screens ask for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/content/voyage/VoyageContent.h"
#include "ui/image/ArtSet.h"

namespace {

TEST(VoyageContentTest, EveryArtFileHoldsTheEntriesItsScreenOpens) {
  const std::map<std::string, std::vector<const char*>> entries = {
      {"ui/GENERIC_DIALOG/Generic.bin", {"Background", "Done"}},
      {"ui/endgame/Iceend.bin", {"EndMovie"}},
      {"ui/endgame/Rockend.bin", {"EndMovie"}},
      {"ui/endgame/Edgeend.bin", {"EndMovie"}},
      {"ui/endgame/Squidend.bin", {"EndMovie"}},
      {"ui/endgame/tugend.bin", {"EndMovie"}},
      {"ui/bookrooms/bookRooms.bin",
       {"BookingBackPlate", "BookRoomsButton", "BookNowButton", "SetSailButton", "PlusButton", "MinusButton",
        "CancelButton"}},
      {"ui/NavigationUI/NavigationUI.bin",
       {"Background", "TurnLeft", "TurnRight", "Close", "FuelBackground", "PlusButton", "MinusButton"}},
      {"ui/INGAME_ENTERNAME2D/entername.bin", {"Background", "OK", "Cancel"}},
  };
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  std::vector<std::string> written;
  ASSERT_TRUE(WriteVoyageContent(SOLVANTIS_SOURCE_DIR, dir.Path() / "data", written));
  // The art sets and the two map layers of each of the four sample routes.
  EXPECT_EQ(written.size(), entries.size() + 2 * 4);
  for (const auto& [file, names] : entries) {
    CArtSet art;
    ASSERT_EQ(art.Load(("data/" + file).c_str()), 1) << file;
    for (const char* name : names) {
      CArtSprite* sprite = art.CreateSprite(name);
      ASSERT_NE(sprite, nullptr) << file << " " << name;
      EXPECT_GT(sprite->GetFrameWidth(), 0) << file << " " << name;
      if (std::string(name) == "EndMovie") {
        EXPECT_GT(sprite->FrameCount(), 1) << file;
      }
      if (std::string(name).find("Button") != std::string::npos) {
        EXPECT_EQ(sprite->FrameCount(), 3) << name;
      }
    }
  }
}

}  // namespace
