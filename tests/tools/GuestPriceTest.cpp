// Every structure a guest uses charges for it: the bathrooms, the decorations
// and both kinds of entertainment carry guest points with a price, as the use
// points their generated meshes name say.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ContentTestSupport.h"
#include "mesh/MeshInstance.h"
#include "platform/DebugSink.h"
#include "ship/BoatGameWorld.h"
#include "ship/Ship.h"
#include "ship/StructureCatalogue.h"
#include "ship/UsePoint.h"
#include "support/BuiltContent.h"

namespace {

class GuestPriceTest : public ::testing::Test {
 protected:
  GuestPriceTest() {
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, WorldServiceFactories{});
    content_testing::InstallCruiseSceneServices(*world_->GetResourceRegistry());
  }
  ~GuestPriceTest() override {
    UsePointTable::Clear();
    FreeStructureCatalogue();
    world_.reset();
  }

  // The prices of the guest points the type's mesh names.
  std::vector<float> GuestPrices(CCommonStructureAttributes& type) {
    std::vector<float> prices;
    if (!type.PreviewMesh) return prices;
    std::vector<uint32_t> ids;
    CreateMeshUsePoints(*type.PreviewMesh, ids);
    for (uint32_t id : ids) {
      if (auto* point = dynamic_cast<CGuestUsePoint*>(UsePointTable::Find(id))) prices.push_back(point->GetUseCost());
    }
    return prices;
  }

  testing_support::ScopedWorkingDirectory cwd_{testing_support::BuiltGameFolder()};
  std::unique_ptr<CBoatGameWorld> world_;
};

TEST_F(GuestPriceTest, EveryGuestPointOfTheGeneralStructuresHasAPrice) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the sample content is built by the game_data target";
  platform::DebugCapture debug;
  ReadStructureCatalogue(kStructuresFolder);
  for (StructureKind kind :
       {kBathroomKind, kDecorativeObjectKind, kExteriorEntertainmentKind, kInteriorEntertainmentKind}) {
    ASSERT_FALSE(GetStructureTypes(kind).empty()) << kind;
    for (CCommonStructureAttributes* type : GetStructureTypes(kind)) {
      const std::vector<float> prices = GuestPrices(*type);
      EXPECT_FALSE(prices.empty()) << type->UniqueName << " has no guest point";
      // The building window shows a price from one whole unit up; less reads "None".
      for (float price : prices) EXPECT_GE(price, 1.0f) << type->UniqueName;
    }
  }
  EXPECT_FALSE(debug.Contains("not found")) << debug.Text();
}

}  // namespace
