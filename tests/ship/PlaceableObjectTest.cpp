/*
 * Takes a placeable structure from creation under the mouse through the footprint test, placing,
 * updates, saving and removal, and also checks its trigger regions and wall themes. The fixture
 * registers one type, and tests change that type or the fake ship before the call that reads them.
 * FakeShip supplies the deck point, footprint codes and voyage state, and records the occupant,
 * deck list and cash that the structure reports back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/PlaceableObject.h"
#include "ship/StructureCatalogue.h"
#include "StructureFixtures.h"
#include "support/BuiltContent.h"

namespace {

class FakeShip : public PlacedStructureServices {
 public:
  FakeShip() { InstallPlacedStructureServices(this); }
  ~FakeShip() override { InstallPlacedStructureServices(nullptr); }

  bool PickDeckPoint(TVector& out) override {
    out = mouse;
    return true;
  }
  void CollectFootprintCodes(const Footprint& cells, const COrientation&, std::vector<uint32_t>& out) override {
    // Squares without an entry in codes count as open, and extra entries are ignored, so a test
    // lists only what matters. For the two-square hut, codes of {kFootprintOffGrid} give off-grid,
    // then open.
    out.assign(cells.size(), kFootprintOpen);
    for (size_t i = 0; i < codes.size() && i < out.size(); ++i) out[i] = codes[i];
  }
  void SetCellOccupant(const Footprint&, const COrientation&, uint32_t id) override { occupant = id; }
  void AddBuildingToDeck(float, uint32_t id) override { deckBuildings.push_back(id); }
  void RemoveBuildingFromDeck(float, uint32_t id) override {
    deckBuildings.erase(std::remove(deckBuildings.begin(), deckBuildings.end(), id), deckBuildings.end());
  }
  int GetVoyageState() override { return voyageState; }
  void AddCash(double amount) override { cash += amount; }

  TVector mouse{4.0f, 2.0f, 0.0f};
  std::vector<uint32_t> codes;
  uint32_t occupant = 0;
  std::vector<uint32_t> deckBuildings;
  int voyageState = kVoyageDocked;
  double cash = 0.0;
};

class PlaceableObjectTest : public ship_fixtures::WorldTest {
 protected:
  PlaceableObjectTest() {
    WriteMesh("data/objects/buildings/hut.mesh");
    auto* type = new CBarAttributes();
    type->UniqueName = "Hut";
    type->FriendlyName = "Little Hut";
    type->MeshName = "data/objects/buildings/hut.mesh";
    type->Cost = 300.0f;
    type->OperatingCosts = 600.0f;
    type->FootPrint = {{0, 0}, {1, 0}};
    AddToAllStructureTypes(type);
    type_ = type;
  }
  // The world's objects go before their types and the ship they stand on, as
  // in the game's shutdown: a structure reads its type while it is removed.
  ~PlaceableObjectTest() override {
    // world_ belongs to the base class, so left alone it would be destroyed after ship_ and
    // people_.
    world_.reset();
    FreeStructureCatalogue();
  }

  CPlaceableObject& Make() {
    CPlaceableObject* made = type_->CreateInstance();
    // ASSERT_NE cannot be used in a function that returns a value. The new object is already in
    // the world, so tests take a reference and never delete it.
    EXPECT_NE(made, nullptr);
    return *made;
  }

  FakeShip ship_;
  ship_fixtures::FakePeople people_;
  CCommonStructureAttributes* type_ = nullptr;
};

TEST_F(PlaceableObjectTest, CreatedFromItsTypeUnderTheMouse) {
  CPlaceableObject& hut = Make();
  EXPECT_EQ(world_->FindObject(hut.GetId()), &hut);
  EXPECT_STREQ(hut.GetDisplayName(), "Little Hut");
  EXPECT_EQ(hut.GetOperatingCost(), 600.0f);
  EXPECT_EQ(hut.GetCost(), 300.0f);
  EXPECT_EQ(hut.GetStructurePlacement().GetPosition().x, 3.5f);  // the middle of the 1 m mesh under the mouse
  EXPECT_EQ(hut.GetStructurePlacement().GetAxis(0).x, 1.0f);
  EXPECT_EQ(CPlaceableObject().GetCost(), 0.0f);
  type_->MeshName = "data/objects/buildings/none.mesh";
  EXPECT_EQ(type_->CreateInstance(), nullptr);
}

TEST_F(PlaceableObjectTest, FootprintCodesDecidePlacement) {
  struct Case {
    std::vector<uint32_t> codes;
    bool openRefused;
    bool coveredRefused;
    bool clear;
  };
  // One bad square is enough to refuse the whole footprint. The 0x12 is what FootprintCode adds
  // for an occupied cell. The last two rows use the same mixed codes and differ in the flags:
  // either flag alone turns down one of the two squares.
  const Case cases[] = {
      {{kFootprintOpen, kFootprintOpen}, false, false, true},
      {{kFootprintOpen, kFootprintOffGrid}, false, false, false},
      {{kFootprintNotBuildable, kFootprintOpen}, false, false, false},
      {{kFootprintOpen | 0x12, kFootprintOpen}, false, false, false},
      {{kFootprintCovered, kFootprintCovered}, false, false, true},
      {{kFootprintCovered, kFootprintOpen}, false, true, false},
      {{kFootprintCovered, kFootprintOpen}, true, false, false},
  };
  CPlaceableObject& hut = Make();
  for (const Case& c : cases) {
    ship_.codes = c.codes;
    hut.SetRestrictions(c.openRefused, c.coveredRefused);
    EXPECT_EQ(hut.IsFootprintClear(), c.clear) << c.codes[0] << " " << c.codes[1];
  }
  ship_.codes = {kFootprintOffGrid};
  // OnPlaced applies the footprint test too, and on refusal it neither marks the structure as
  // placed nor adds it to the deck.
  EXPECT_FALSE(hut.OnPlaced(true, true));
  EXPECT_FALSE(hut.IsPlaced());
  EXPECT_TRUE(ship_.deckBuildings.empty());
}

TEST_F(PlaceableObjectTest, PlacingAndRemovingTouchTheDeck) {
  CPlaceableObject& hut = Make();
  ASSERT_TRUE(hut.OnPlaced(true, true));
  EXPECT_TRUE(hut.IsPlaced());
  EXPECT_TRUE(hut.IsOpen());
  EXPECT_FALSE(hut.IsNew());
  EXPECT_EQ(ship_.occupant, hut.GetId());
  EXPECT_EQ(ship_.deckBuildings, std::vector<uint32_t>{hut.GetId()});
  // Removal undoes both records made by OnPlaced: the cells get kNoObjectId and the id leaves the
  // deck list.
  hut.Remove();
  EXPECT_EQ(ship_.occupant, kNoObjectId);
  EXPECT_TRUE(ship_.deckBuildings.empty());
}

TEST_F(PlaceableObjectTest, ConstructionStartsWhereTheShipIs) {
  struct Case {
    int voyage;
    float decay;
    float construction;
  };
  // Construction starts at 0 when the ship is at sea and the type decays. At dock, or at sea with
  // a decay rate of 0, the structure is finished at once, with a value of 1.
  const Case cases[] = {{kVoyageDocked, 0.001f, 1.0f}, {kVoyageAtSea, 0.0f, 1.0f}, {kVoyageAtSea, 0.001f, 0.0f}};
  for (const Case& c : cases) {
    ship_.voyageState = c.voyage;
    type_->DecayRate = c.decay;
    CPlaceableObject& hut = Make();
    ASSERT_TRUE(hut.OnPlaced(false, false));
    EXPECT_EQ(hut.GetConstruction(), c.construction) << c.voyage << " " << c.decay;
  }
}

TEST_F(PlaceableObjectTest, SailingCostsMoneyAndWear) {
  type_->DecayRate = 0.001f;
  type_->DirtyRate = 0.02f;
  CPlaceableObject& hut = Make();
  ASSERT_TRUE(hut.OnPlaced(false, false));
  for (int i = 0; i < 10; ++i) hut.Update(1.0f);
  EXPECT_EQ(ship_.cash, 0.0);
  EXPECT_EQ(hut.GetCondition(), 1.0f);
  ship_.voyageState = kVoyageAtSea;
  hut.SetOpen(false);
  // Over 100 steps of 1.0 the operating cost of 600 takes 50, or 0.5 a step, which is 600 / 1200.
  // Condition loses 100 x 0.001 = 0.1. Dirt would take off 100 x 0.02 = 2, but cleanliness stops
  // at 0. Being closed spares the hut none of this.
  for (int i = 0; i < 100; ++i) hut.Update(1.0f);
  EXPECT_NEAR(ship_.cash, -50.0, 1e-3);
  EXPECT_NEAR(hut.GetCondition(), 0.9f, 1e-4);
  EXPECT_EQ(hut.GetCleanliness(), 0.0f);
}

TEST_F(PlaceableObjectTest, StateSignFollowsConditionConstructionAndOpen) {
  struct Case {
    float condition;
    float construction;
    bool open;
    int32_t kind;
  };
  // The order of the checks matters: condition at 0.15 is broken, then construction at 0.95 is
  // unfinished, then comes closed. The last row meets all three and shows broken.
  const Case cases[] = {
      {0.15f, 1.0f, true, kStateMeshBroken},      {0.16f, 0.95f, true, kStateMeshUnderConstruction},
      {0.16f, 0.951f, false, kStateMeshClosed},  {0.16f, 0.951f, true, kStateMeshNone},
      {0.0f, 0.0f, false, kStateMeshBroken},
  };
  CPlaceableObject& hut = Make();
  for (const Case& c : cases) {
    hut.SetCondition(c.condition);
    hut.SetConstruction(c.construction);
    hut.SetOpen(c.open);
    // The sign is chosen in Update; a step of 0 refreshes it without letting time pass.
    hut.Update(0.0f);
    EXPECT_EQ(hut.GetStateMeshKind(), c.kind) << c.condition << " " << c.construction << " " << c.open;
  }
}

TEST_F(PlaceableObjectTest, HiringNeedsSpecsAndSpawnPoints) {
  CPlaceableObject& hut = Make();
  EXPECT_EQ(hut.HireStaff(), 0);
  type_->StaffSpecs.push_back({"Bartender", 1, 2, 1, true});
  people_.staffTypes.insert("Bartender");
  // The result is 1 although nobody is spawned: the plain mesh has no spawn points, so spawnedAt
  // stays empty.
  EXPECT_EQ(hut.HireStaff(), 1);
  EXPECT_TRUE(people_.spawnedAt.empty());
}

TEST_F(PlaceableObjectTest, RecordRoundTrip) {
  CPlaceableObject& hut = Make();
  ASSERT_TRUE(hut.OnPlaced(false, false));
  hut.SetCondition(0.5f);
  hut.SetCleanliness(0.25f);
  hut.AddStaff(77);
  ByteWriter writer;
  hut.SaveState(writer);
  const std::vector<uint8_t> bytes = writer.Take();

  type_->DecayRate = 0.001f;  // a type with decay keeps the saved condition
  auto copy = std::make_unique<CPlaceableObject>();
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy->LoadState(reader));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(copy->GetType(), type_);
  EXPECT_TRUE(copy->IsPlaced());
  EXPECT_EQ(copy->GetCondition(), 0.5f);
  EXPECT_EQ(copy->GetCleanliness(), 0.25f);
  EXPECT_EQ(copy->GetStaff(), std::vector<uint32_t>{77});
  EXPECT_EQ(copy->GetId(), hut.GetId());
  EXPECT_EQ(copy->GetStructurePlacement().GetPosition().x, hut.GetStructurePlacement().GetPosition().x);
  copy.reset();

  // The cuts run from 0 bytes up in steps of 7 and stay shorter than the full record, so LoadState
  // has to report failure for each of them.
  for (size_t size = 0; size < bytes.size(); size += 7) {
    CPlaceableObject cut;
    ByteReader shortReader(bytes.data(), size);
    EXPECT_FALSE(cut.LoadState(shortReader)) << size;
  }
  std::vector<uint8_t> newer = bytes;
  newer[0] = 5;
  CPlaceableObject refused;
  ByteReader newerReader(newer.data(), newer.size());
  EXPECT_FALSE(refused.LoadState(newerReader));
}

TEST_F(PlaceableObjectTest, TriggerRegionsComeFromNamedBoxNodes) {
  auto boxNode = [](const char* text, float offset) {
    MeshWriterNode node;
    node.type = kNodeBoxVolume;
    const float box[6] = {offset, 0, 0, offset + 1, 1, 2};
    const size_t length = std::strlen(text) + 1;
    // A box node holds six floats, low corner then high corner, followed by its text with the
    // closing zero.
    node.data.assign(sizeof box + length, 0);
    std::memcpy(node.data.data(), box, sizeof box);
    std::memcpy(node.data.data() + sizeof box, text, length);
    return node;
  };
  WriteMesh("data/objects/buildings/doors.mesh",
            {boxNode("triggerregion1\nJointName = door", 0.0f), boxNode("Weather", 5.0f)});
  type_->MeshName = "data/objects/buildings/doors.mesh";
  ship_.mouse = TVector(10.5f, 0.5f, 0.0f);
  CPlaceableObject& hut = Make();
  ASSERT_TRUE(hut.OnPlaced(false, false));
  ASSERT_EQ(hut.GetTriggerRegions().size(), 1u);
  const TBox& box = hut.GetTriggerRegions()[0]->GetBox();
  // The region box is in world space: with the mouse at 10.5 the 1 m mesh is centred there, which
  // puts its low edge, and the node's x = 0, at 10.
  EXPECT_FLOAT_EQ(box.min.x, 10.0f);
  EXPECT_FLOAT_EQ(box.max.z, 2.0f);
  EXPECT_EQ(hut.GetTriggerRegions()[0]->GetJointCount(), 0u);  // the mesh has no joint of that name
  hut.Update(0.1f);
}

// Our cabins' doors: the region before the front wall names the door joint,
// and with nobody in it the door plays its shutting.
TEST_F(PlaceableObjectTest, TheSampleCabinsDoorIsAJointOfItsTriggerRegion) {
  const std::filesystem::path built = testing_support::BuiltGameFolder() / "data/objects/buildings/twinportal";
  ASSERT_TRUE(std::filesystem::exists(built)) << "the build has not generated its data tree";
  std::filesystem::create_directories(dir_.Path() / "data/objects/buildings");
  std::filesystem::copy(built, dir_.Path() / "data/objects/buildings/twinportal");
  type_->MeshName = "data/objects/buildings/twinportal/twinportal.mesh";
  type_->FootPrint = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  CPlaceableObject& cabin = Make();
  ASSERT_TRUE(cabin.OnPlaced(false, false));
  ASSERT_EQ(cabin.GetTriggerRegions().size(), 1u);
  const TriggerRegion& region = *cabin.GetTriggerRegions()[0];
  EXPECT_EQ(region.GetJointCount(), 1u);
  EXPECT_LT(region.GetBox().min.y, region.GetBox().max.y);
  // Eight steps of 0.1 let the empty region start the door's shut sequence before it is checked.
  for (int i = 0; i < 8; ++i) cabin.Update(0.1f);
  EXPECT_FALSE(region.IsActive());
  CMeshInstance* door = cabin.Mesh->FindInstance("JOINT_door", false);
  ASSERT_NE(door, nullptr);
  const AnimSequence* playing = door->OperandStack().GetCurrentSequence();
  ASSERT_NE(playing, nullptr);
  EXPECT_STREQ(playing->name, "shut");
}

TEST_F(PlaceableObjectTest, WallThemesCycleThroughGroupsOfFourVariants) {
  struct Case {
    uint32_t variants;
    uint32_t asked;
    uint32_t theme;
    uint32_t lastTheme;
  };
  // Four variants make one theme, and the asked number wraps: 8 variants make 2 themes, so 5
  // becomes 5 % 2 = 1. Three variants make no full group and give 0. 0xFFFFFFFF means a mesh with
  // no swap node, where the last theme keeps its preset 9.
  const Case cases[] = {{8, 1, 1, 1}, {8, 2, 0, 0}, {8, 5, 1, 1}, {3, 1, 0, 0}, {0xFFFFFFFF, 1, 0, 9}};
  for (const Case& c : cases) {
    MeshWriterNode swap;
    swap.type = kNodeTextureSwapSet;
    if (c.variants != 0xFFFFFFFF) {
      swap.data.assign(kTextureSwapSetHeadSize + 4 * c.variants, 0);
      // The 18 characters are copied without a closing zero, which the zero fill supplies; the
      // variant count goes at byte 64.
      std::memcpy(swap.data.data(), "Multitexture_theme", 18);
      std::memcpy(swap.data.data() + 64, &c.variants, 4);
    }
    const std::string path = "data/objects/buildings/themed" + std::to_string(c.variants) + ".mesh";
    WriteMesh(path, c.variants != 0xFFFFFFFF ? std::vector<MeshWriterNode>{swap} : std::vector<MeshWriterNode>{});
    type_->MeshName = path;
    CPlaceableObject::SetLastWallTheme(9);
    CPlaceableObject& hut = Make();
    hut.ApplyWallTheme(c.asked);
    EXPECT_EQ(hut.GetWallTheme(), c.theme) << c.variants << " " << c.asked;
    EXPECT_EQ(CPlaceableObject::GetLastWallTheme(), c.lastTheme) << c.variants << " " << c.asked;
    if (c.variants == 8) {
      hut.ApplyWallTheme(1);
      // From theme 1 of 2 the next step wraps round to 0.
      hut.NextWallTheme();
      EXPECT_EQ(hut.GetWallTheme(), 0u);
    }
  }
}

}  // namespace
