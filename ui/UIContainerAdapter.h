#pragma once
// Connects the framework's UI layers to this toolkit. The framework knows a
// layer's elements, art set and the world's resource cache only through small
// service interfaces; the adapters below implement them with CUIManager,
// CArtSet and CUIResourceCache. The program calls InstallUIServices on its
// factories before it constructs the world.
#include <cstdint>

#include "framework/MessageManager.h"
#include "framework/UIActionLayer.h"
#include "framework/WorldServices.h"
#include "ui/UIManager.h"
#include "ui/UIResourceCache.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSet.h"

// A layer's element container: a CUIManager that draws into the locked frame.
// It holds the message layer's lines as text fields.
class CUIContainerAdapter : public UiContainer, public MessageLineContainer {
 public:
  void UpdateMouse(int x, int y, int button) override;
  void Animate(uint32_t milliseconds) override;
  void HandleKey(int virtualKey, int character) override;
  // Also sets the art display depth of a 2-byte frame (15 or 16).
  void Draw(const CpuSurface& frame, int x, int y) override;
  // Message lines without text draw nothing either.
  bool IsEmpty() const override;
  // The rows of the elements' drawn rectangles.
  FrameRows DrawnRows() override;
  // One area for each of the manager's drawn areas.
  void DrawByArea(uint32_t width, uint32_t height, const AreaFrame& frameFor) override;

  uint32_t AddMessageLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines, float holdSeconds) override;
  void ShowMessageLine(const char* text, uint32_t line) override;
  void ClearMessageLine(uint32_t line) override;
  size_t GetMessageLineCount() const override { return manager_.GetElementCount(); }
  std::vector<std::string> GetMessageLineTexts(uint32_t line) const override;

  CUIManager& Manager() { return manager_; }

 private:
  CUIManager manager_;
};

// A layer's art set.
class CUIArtSetAdapter : public UiArtSet {
 public:
  void ReloadIfDeviceReset() override { artSet_.ReloadIfDeviceReset(); }
  void Release() override { artSet_.Release(); }
  CArtSet& ArtSet() { return artSet_; }

 private:
  CArtSet artSet_;
};

// Fills the UI container, art-set and resource-cache factories.
void InstallUIServices(WorldServiceFactories& factories);

// The toolkit's objects behind a layer or the current world; null when the
// layer or world was built with other services.
CUIManager* GetLayerUIManager(CUIActionLayer& layer);
// The rows and columns of the frame a drawn rectangle covers, clipped to the
// frame's top-left (count 0 when it covers none).
FrameRows RowsOfRect(const DibRect& drawn);
CArtSet* GetLayerArtSet(CUIActionLayer& layer);
CUIResourceCache* GetUIResourceCache();

inline constexpr int32_t kMessageLineFieldId = static_cast<int32_t>(kMessageLineElementId);

// The message layer's lines as text fields of its manager: line n is element
// n, a CUITextField with id 666. AddMessageLine answers the new line's index;
// the others ignore a line that does not exist or is not a text field.
uint32_t AddMessageLine(CUIManager& manager, const MessageLineRect& rect, UiFont* font, uint32_t maxLines,
                        float holdSeconds);
void ShowMessageLine(CUIManager& manager, const char* text, uint32_t line);
void ClearMessageLine(CUIManager& manager, uint32_t line);
CUITextField* GetMessageLine(CUIManager& manager, uint32_t line);
