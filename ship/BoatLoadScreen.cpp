// The cruise level's loading screen: the progress picture and the picture of
// the chosen course, centred, on a layer that lives only while the level loads.
// The engine level shows the progress reports on it.
#include <memory>

#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "ship/BoatLevel.h"
#include "ui/LoadScreenSprite.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr int32_t kProgressElementId = 1;
constexpr int32_t kCoursesElementId = 2;
// Indexed by the menu's selection. The 17 entries hold each frame from 0 to 16 once, so two
// courses never share a picture.
constexpr int kCourseFrames[] = {15, 6, 4, 10, 13, 7, 1, 9, 2, 11, 8, 3, 12, 5, 0, 14, 16};

CourseSelectionQuery g_courseSelection = nullptr;

CUISprite* AddCentredSprite(CGameWorld& world, CArtSet& art, CUIManager& manager, const char* name, int32_t id) {
  return AddCentredSprite(manager, art.CreateSprite(name), id, world.GetScreenWidth(), world.GetScreenHeight());
}

}  // namespace

// Selection 0 gives frame 15 and selection 3 gives frame 10; -1 or 17 falls outside the table and
// gives 0, which is also the proper frame of selection 14.
int LoadScreenCourseFrame(int selection) {
  if (selection < 0 || selection >= static_cast<int>(std::size(kCourseFrames))) return 0;
  return kCourseFrames[selection];
}

void InstallCourseSelectionQuery(CourseSelectionQuery query) { g_courseSelection = query; }

// The layer belongs to the local pointer until PushLoadScreen takes it, so each early return after
// its creation destroys it and nothing stays on screen.
bool CBoatLevel::ShowLoadScreen() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return false;
  std::unique_ptr<CUIActionLayer> layer = MakeLoadScreenLayer();
  CArtSet* art = GetLayerArtSet(*layer);
  CUIManager* manager = GetLayerUIManager(*layer);
  // The order matters: the null tests have to come before the art set is used, and Load runs only
  // when the file exists.
  if (!DataFileExists(kLoadScreenArt) || art == nullptr || manager == nullptr ||
      art->Load(kLoadScreenArt) == 0) {
    return false;
  }
  CUISprite* progress = AddCentredSprite(*world, *art, *manager, "Progress", kProgressElementId);
  if (CUISprite* courses = AddCentredSprite(*world, *art, *manager, "Courses", kCoursesElementId)) {
    // Without an installed query the selection counts as -1, which shows frame 0.
    courses->GetSprite()->SetFrame(LoadScreenCourseFrame(g_courseSelection != nullptr ? g_courseSelection() : -1));
  }
  PushLoadScreen(std::move(layer), SpriteFrameSetter(progress));
  return true;
}
