/*
 * Shows a modal message with a single Done button and reports the update in which that button was
 * clicked. OnAdded builds the panel once the layer is pushed, so the message must already be set,
 * while the return-to-menu flag has to be set afterwards. UpdateDialog closes the box, and Update
 * then decides whether the running game ends with it.
 */
#include "screens/voyage/GenericDialog.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/GameShutdown.h"
#include "screens/frontend/MainScreen.h"
#include "screens/voyage/VoyagePanel.h"
#include "ui/UIButton.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/UIResourceCache.h"
#include "ui/UIContainerAdapter.h"

void CGenericDialogWindow::OnAdded(bool addedNew) {
  (void)addedNew;
  PanelCorner corner;
  const PanelParts parts = OpenCentredPanel(*this, kArtFile, "Background", 0, corner);
  const int x = corner.x;
  const int y = corner.y;
  AddButton(parts, "Done", kDialogDoneId, x, y, kDownClickSound, kIngameRolloverSound);
  if (parts.manager != nullptr) {
    CUIResourceCache* cache = GetUIResourceCache();
    CFont* font = cache != nullptr ? cache->GetFont("arial", 16, kTextColour, false, false, true, 1, 1, 0, 2) : nullptr;
    CUITextField* text = AddField(*parts.manager, 2, font, x + 21, y + 52, x + 321, y + 200, false);
    text->SetMaxLines(kMaxLines);
    text->AddText(message_.c_str());
  }
  returnToMenu_ = false;
  DebugPrintf("Window: dialog\n");
}

bool CGenericDialogWindow::CapturesInput() { return IsClicked(FindPanelElement(*this, kDialogDoneId)); }

bool CGenericDialogWindow::UpdateDialog(float dt) {
  // A box already marked for destruction reports nothing more, so one click on Done cannot end the
  // game twice.
  if (IsMarkedForDestroy()) return false;
  CUIActionLayer::Update(dt);
  CUIManager* manager = GetLayerUIManager(*this);
  if (manager == nullptr || manager->GetSelectedId() != kDialogDoneId) return false;
  MarkForDestroy();
  DebugPrintf("Dialog: done\n");
  return true;
}

void CGenericDialogWindow::Update(float dt) {
  if (UpdateDialog(dt) && returnToMenu_) ReturnToFrontEnd(true);
}

void ReturnToFrontEnd(bool title) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  // The old game is shut down before the main menu is inserted, so the menu is not among the
  // layers present during the shutdown.
  ShutDownGame(*world);
  world->InsertLayerAtBottom(new CMainScreen(title));
}
