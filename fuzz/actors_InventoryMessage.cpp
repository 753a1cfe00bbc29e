// Inventory request and state messages from the network.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "actors/Inventory.h"
#include "framework/GameObject.h"

namespace {

// Activation does nothing, so using an item here runs only the inventory's own code.
class FuzzItem : public CItemDefinition {
 public:
  void Activate(CGameObject*, CActiveCollisionObject*, const COrientation*, const TVector*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The definitions outlast a single input: the first run adds four, and later runs find the count
  // nonzero and add no more.
  if (GetItemDefinitionCount() == 0) {
    for (int i = 0; i < 4; ++i) AddItemDefinition(std::make_unique<FuzzItem>());
  }
  CGameObject owner;
  CInventory inventory;
  inventory.Init(&owner, 100.0f);
  inventory.AddItem(1, 1);
  ObjectMessage message;
  if (!ViewObjectMessage(data, size, message)) return 0;
  inventory.HandleMessage(message);
  // These calls run on whatever state the message left, even if it was refused.
  inventory.UseCurrentItem();
  inventory.SelectNextItem();
  inventory.BuildStateMessage();
  return 0;
}
