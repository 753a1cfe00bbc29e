/*
 * Checks how use points are made, configured and offered to characters. Many tests write a small
 * ini file through the fixture, let a point read it and then query its accessors; others set up a
 * building, a character or a saved record and watch how the point answers. The fixture's people_
 * plays the part of the character types: points register in its lists and report their
 * interactions to it. Those lists hold plain pointers, so a point has to be off them before it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/MeshInstance.h"
#include "ship/PlaceableObject.h"
#include "ship/UsePoint.h"
#include "StructureFixtures.h"

namespace {

using ship_fixtures::AddCharacter;
using ship_fixtures::FakePeople;

class UsePointTest : public ship_fixtures::WorldTest {
 protected:
  // The order fixes the indices used by Holding and the holding tables: 0 Tourist, 1 Rich, 2 Kid,
  // 3 Bartender. Bartender is the one entry with false, and no case expects a point in its list,
  // even when the ini includes it by name.
  UsePointTest() {
    people_.types = {{"Tourist", true, {}}, {"Rich", true, {}}, {"Kid", true, {}}, {"Bartender", false, {}}};
  }
  // Returns the name so the result can go straight to a reader. Loops reuse one name for several
  // cases, so each case must read its file before the next one writes it.
  std::string Ini(const std::string& name, const std::string& text) {
    dir_.Write(name, text);
    return name;
  }
  // Counts entries instead of testing for presence, so an expected 1 also fails when a point
  // registers twice with the same type.
  size_t Holding(const CUsePoint& point, size_t type) {
    const auto& list = people_.types[type].points;
    return static_cast<size_t>(std::count(list.begin(), list.end(), &point));
  }

  FakePeople people_;
};

TEST_F(UsePointTest, FactoryMakesEachKind) {
  struct Case {
    uint32_t type;
    uint16_t flags;
  };
  // The flags are a bit set, and a kind can carry the bit of another kind beside its own: type 4
  // gives 0x0012, which is 0x0010 plus the 0x0002 of type 0, and type 3 gives 0x0009, which is
  // 0x0008 plus the 0x0001 of type 1.
  const Case cases[] = {{0, 0x0002}, {1, 0x0001}, {2, 0x0004}, {3, 0x0009}, {4, 0x0012}, {5, 0x0011},
                        {6, 0x0021}, {7, 0x0040}, {8, 0x0081}, {9, 0x0101}, {10, 0x0201}, {11, 0x0401}};
  for (const Case& c : cases) {
    auto point = CreateUsePointByType(c.type, false);
    EXPECT_EQ(point->GetType(), c.type);
    EXPECT_EQ(point->GetKindFlags(), c.flags) << c.type;
  }
  // Type 12 is one past the table, and the factory answers with a plain point, not null. Only this
  // call passes true, so the single recorded interaction also proves that the twelve points made
  // with false created none.
  auto plain = CreateUsePointByType(12, true);
  EXPECT_EQ(plain->GetType(), kPlainUsePointType);
  EXPECT_EQ(plain->GetKindFlags(), 0);
  ASSERT_EQ(people_.interactions.size(), 1u);
  EXPECT_EQ(people_.interactions[0].second, plain->GetId());
  EXPECT_EQ(plain->GetInteractionId(), 101u);
  // The id is copied first because the point cannot be asked once reset has destroyed it;
  // destruction must delete exactly this interaction.
  const uint32_t interaction = plain->GetInteractionId();
  plain.reset();
  EXPECT_EQ(people_.deleted, std::vector<uint32_t>{interaction});

  const std::string service = Ini("service.ini", "[PointInfo]\nUsePointType = 4\n");
  EXPECT_EQ(CreateUsePointFromIni(service.c_str(), false)->GetType(), 4u);
  // A file that does not exist still yields a usable plain point.
  EXPECT_EQ(CreateUsePointFromIni("missing.ini", false)->GetType(), kPlainUsePointType);
}

TEST_F(UsePointTest, MainNeedIsTheFirstLargestTick) {
  struct Case {
    const char* ticks;
    int32_t mainNeed;
    float sum;
  };
  // A tie goes to the lower index: two ticks of 0.5 give need 1, not 9. The sum adds the ticks, as
  // in 0.6 + 0.7 = 1.3, but without a positive tick the main need is 0 and the sum falls back to
  // 1.0, so even -0.5 does not reach the caller as a sum.
  const Case cases[] = {
      {"Food = 0.5\nClothesChange = 0.5\n", 1, 1.0f},
      {"Drink = 0.6\nClothesChange = 0.7\n", 9, 1.3f},
      {"Food = -0.5\n", 0, 1.0f},
      {"", 0, 1.0f},
  };
  for (const Case& c : cases) {
    const std::string path = Ini("guest.ini", std::string("[PointInfo]\nUsePointType = 0\n[NeedTickAmounts]\n") + c.ticks);
    CGuestUsePoint point;
    point.ReadIni(path.c_str());
    EXPECT_EQ(point.GetMainNeed(), c.mainNeed) << c.ticks;
    EXPECT_FLOAT_EQ(point.GetNeedSum(), c.sum) << c.ticks;
  }
}

TEST_F(UsePointTest, AnimationSetsAndUseRanges) {
  // A count of 0 still leaves one set with chance 1, filled from the key without a number. The
  // begin animation the file leaves out reads as the text NULL, not as an empty string.
  const std::string none = Ini("none.ini", "[PointInfo]\nMinUseRangeMin = 1\n[AnimationInfo]\nNumCharacterUsingAnimations = 0\n"
                                           "CharacterUsingAnimationName = Sip\n");
  CGuestUsePoint guest;
  guest.ReadIni(none.c_str());
  ASSERT_EQ(guest.GetAnimationSetCount(), 1u);
  EXPECT_EQ(guest.GetSetChance(0), 1.0f);
  EXPECT_EQ(guest.GetUsingName(0), "Sip");
  EXPECT_EQ(guest.GetBeginUsingName(0), "NULL");
  EXPECT_EQ(guest.GetMinUseRangeLow(), 1.0f);
  EXPECT_EQ(guest.GetMaxUseRangeHigh(), 25.0f);

  // Numbered keys start at 01 for set 0. Chances are scaled by their total, so 1, 1 and 2 become
  // 0.25, 0.25 and 0.5. Damage for set 0 comes from the unnumbered key, and the double m in
  // DamageAmmount belongs to the key the reader looks for.
  const std::string three = Ini("three.ini", "[PointInfo]\nMinUseRangeMin = 1\n[AnimationInfo]\n"
                                             "NumCharacterUsingAnimations = 3\nChanceToUseAnimation01 = 1\n"
                                             "ChanceToUseAnimation02 = 1\nChanceToUseAnimation03 = 2\n"
                                             "DamageAmmount = 0.5\nDamageAmmount02 = 0.25\n");
  CStaffUsePoint staff;
  staff.ReadIni(three.c_str());
  ASSERT_EQ(staff.GetAnimationSetCount(), 3u);
  EXPECT_FLOAT_EQ(staff.GetSetChance(0), 0.25f);
  EXPECT_FLOAT_EQ(staff.GetSetChance(2), 0.5f);
  EXPECT_EQ(staff.GetSetDamage(0), 0.5f);
  EXPECT_EQ(staff.GetSetDamage(1), 0.25f);
  // The file asks for a minimum of 1, as for the guest point above, yet the staff point ends with
  // 0 and a maximum range fixed at 300.
  EXPECT_EQ(staff.GetMinUseRangeLow(), 0.0f);
  EXPECT_EQ(staff.GetMaxUseRangeLow(), 300.0f);
  EXPECT_EQ(staff.GetMaxUseRangeHigh(), 300.0f);
}

TEST_F(UsePointTest, ChoiceSkipsSetsTheMeshCannotPlay) {
  // The third set, index 2, is named NULL and needs no animation from the mesh, so it is the one
  // left once Dance and Jump are ruled out.
  const std::string path = Ini("anim.ini", "[AnimationInfo]\nNumCharacterUsingAnimations = 3\n"
                                           "CharacterUsingAnimationName01 = Dance\nCharacterUsingAnimationName02 = Jump\n"
                                           "CharacterUsingAnimationName03 = NULL\n");
  CGuestUsePoint point;
  point.ReadIni(path.c_str());
  auto* character = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  ASSERT_NE(character, nullptr);
  // One call could land on index 2 by luck; the repeats make a choice that still considers the
  // other sets show up.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(point.ChooseUsingAnimation(*character), 2);
  CGuestServicePoint service;
  service.ReadIni(path.c_str());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(service.ChooseUsingAnimation(*character), 2);
}

TEST_F(UsePointTest, PeopleListsDecideAcceptanceAndRegistration) {
  struct Case {
    const char* lists;
    bool touristAccepted;
    size_t holding[4];
  };
  // Without lists everyone is accepted, but the point registers with no type. Names match in
  // either case, and spaces, tabs and a trailing comma are tolerated. An include list wins over an
  // exclude list: with Kid in both, Kid holds the point and Tourist is refused.
  const Case cases[] = {
      {"", true, {0, 0, 0, 0}},
      {"ExcludePeople = rich\n", true, {1, 0, 1, 0}},
      {"ExcludePeople = Rich, \tKid ,\n", true, {1, 0, 0, 0}},
      {"IncludePeople = Kid\nExcludePeople = Kid\n", false, {0, 0, 1, 0}},
      {"IncludePeople = Bartender\n", false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::string path = Ini("people.ini", std::string("[CharacterPreferences]\n") + c.lists);
    CGuestUsePoint point;
    point.ReadIni(path.c_str());
    point.RegisterWithCharacterTypes();
    EXPECT_EQ(point.AcceptsPersonType("TOURIST"), c.touristAccepted) << c.lists;
    for (size_t type = 0; type < 4; ++type) EXPECT_EQ(Holding(point, type), c.holding[type]) << c.lists << type;
    // Turning private after registration has to withdraw the point from the types that already
    // hold it.
    point.SetPrivate(true);
    for (size_t type = 0; type < 4; ++type) EXPECT_EQ(Holding(point, type), 0u) << c.lists;
  }
  // The points of the loop are destroyed by now, so an entry left here would be a dangling
  // pointer.
  for (const ship_fixtures::FakeType& type : people_.types) {
    EXPECT_TRUE(type.points.empty());
  }
}

TEST_F(UsePointTest, AvailabilityFollowsTheBuilding) {
  auto* building = new CPlaceableObject();
  WriteMesh("hut.mesh");
  ASSERT_TRUE(building->LoadMesh("hut.mesh", true));
  CGuestUsePoint point;
  point.SetOwnerBuilding(building->GetId());
  auto* guest = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  auto* other = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  struct Case {
    bool open;
    float construction;
    float condition;
    bool available;
  };
  // Both limits are exclusive: construction 0.95 and condition 0.15 are refused, 0.96 and 0.16
  // pass. The last row has to be an available one, because the reservation checks after the loop
  // run on the building as that row leaves it.
  const Case cases[] = {{true, 1.0f, 1.0f, true},   {false, 1.0f, 1.0f, false}, {true, 0.9f, 1.0f, false},
                        {true, 0.95f, 1.0f, false}, {true, 1.0f, 0.15f, false}, {true, 0.96f, 0.16f, true}};
  for (const Case& c : cases) {
    building->SetOpen(c.open);
    building->SetConstruction(c.construction);
    building->SetCondition(c.condition);
    EXPECT_EQ(point.IsAvailableFor(*guest), c.available) << c.construction << " " << c.condition;
  }
  point.SetReservedBy(other->GetId());
  EXPECT_FALSE(point.IsAvailableFor(*guest));
  EXPECT_TRUE(point.IsAvailableFor(*other));
  // Same building and same reservation as above, yet a maintenance point still admits the guest
  // who does not hold the reservation.
  CMaintenancePoint repair;
  repair.SetOwnerBuilding(building->GetId());
  repair.SetReservedBy(other->GetId());
  EXPECT_TRUE(repair.IsAvailableFor(*guest));
}

TEST_F(UsePointTest, MatchingNeedsKindsNeedsAndGrants) {
  const std::string food = Ini("food.ini", "[NeedTickAmounts]\nFood = 1\n");
  const std::string drink = Ini("drink.ini", "[NeedTickAmounts]\nDrink = 1\n");
  CGuestUsePoint a, b, c;
  a.ReadIni(food.c_str());
  b.ReadIni(food.c_str());
  c.ReadIni(drink.c_str());
  CStaffUsePoint staff;
  auto* guest = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  EXPECT_TRUE(a.MatchesPoint(&b, *guest));
  EXPECT_FALSE(a.MatchesPoint(&c, *guest));
  EXPECT_FALSE(a.MatchesPoint(&staff, *guest));
  EXPECT_FALSE(a.MatchesPoint(nullptr, *guest));
  // Privacy of the asking point alone is enough to stop the match. The grant is kept on the
  // character under the id of a, and it lifts the refusal without changing either point.
  a.SetPrivate(true);
  EXPECT_FALSE(a.MatchesPoint(&b, *guest));
  guest->granted.insert(a.GetId());
  EXPECT_TRUE(a.MatchesPoint(&b, *guest));
}

// A guest turned away at a busy gangway may take another of the same
// embarkment only: a cabin's arrival door is no way ashore.
TEST_F(UsePointTest, GangwaysMatchOnlyTheirOwnEmbarkment) {
  const std::string arrival = Ini("arrival.ini", "[PointInfo]\nUsePointType = 2\nEmbarkmentType = 1\n");
  const std::string departure = Ini("departure.ini", "[PointInfo]\nUsePointType = 2\nEmbarkmentType = 3\n");
  CDisembarkPoint leaving, alsoLeaving, arriving;
  leaving.ReadIni(departure.c_str());
  alsoLeaving.ReadIni(departure.c_str());
  arriving.ReadIni(arrival.c_str());
  CUsePoint plain;
  auto* guest = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  EXPECT_TRUE(leaving.MatchesPoint(&alsoLeaving, *guest));
  EXPECT_FALSE(leaving.MatchesPoint(&arriving, *guest));
  // Asked in both directions, since each point compares from its own side. The plain point after
  // it has no embarkment to compare and is refused as well.
  EXPECT_FALSE(arriving.MatchesPoint(&leaving, *guest));
  EXPECT_FALSE(leaving.MatchesPoint(&plain, *guest));
  EXPECT_FALSE(leaving.MatchesPoint(nullptr, *guest));
}

TEST_F(UsePointTest, RecordRoundTripAndOldVersions) {
  const std::string path = Ini("spawn.ini", "[PointInfo]\nUsePointType = 3\nSpawnPriority = 7\n");
  CStaffSpawnPoint source;
  source.ReadIni(path.c_str());
  source.SetGroup(3);
  source.SetStaffArea(2);
  source.SetUntidy(true);
  source.AssignStaff(4242);
  ByteWriter writer;
  source.SaveState(writer);
  std::vector<uint8_t> bytes = writer.Take();

  CStaffSpawnPoint copy;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadState(reader));
  // Loading must consume exactly what saving wrote; a leftover byte would shift whatever follows
  // in a larger save.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(copy.GetId(), source.GetId());
  EXPECT_EQ(copy.GetGroup(), 3);
  EXPECT_EQ(copy.GetStaffArea(), 2);
  EXPECT_TRUE(copy.IsUntidy());
  EXPECT_EQ(copy.GetAssignedStaff(), 4242u);
  EXPECT_EQ(copy.GetSpawnPriority(), 7.0f);
  // The loaded point keeps its saved id, so the counter has to lie beyond it or a new point could
  // receive the same id.
  EXPECT_GT(CUsePoint::GetNextId(), source.GetId());

  // Tries each length from 0 to one byte short, so no field at the end of the record may be
  // treated as optional.
  for (size_t size = 0; size < bytes.size(); ++size) {
    CStaffSpawnPoint cut;
    ByteReader shortReader(bytes.data(), size);
    EXPECT_FALSE(cut.LoadState(shortReader)) << size;
  }
  // The copy keeps its full length, so the refusal here comes from the changed value and not from
  // running out of data. It also leaves bytes intact for the version check.
  std::vector<uint8_t> tail = bytes;
  tail[tail.size() - 5] = 1;
  CStaffSpawnPoint badTail;
  ByteReader tailReader(tail.data(), tail.size());
  EXPECT_FALSE(badTail.LoadState(tailReader));
  // The first byte of a record is its version, and a version newer than the loader knows is
  // refused before its layout is trusted.
  bytes[0] = 3;
  CStaffSpawnPoint newer;
  ByteReader newerReader(bytes.data(), bytes.size());
  EXPECT_FALSE(newer.LoadState(newerReader));
}

// The record is written by hand, field by field, because the order of the calls is the old layout.
// It has no staff area, which therefore loads as -1.
TEST_F(UsePointTest, VersionZeroRecordGrantsListedCharacters) {
  auto* guest = AddCharacter(kKindCharacter | kKindGuest, "Tourist");
  ByteWriter w;
  w.U8(0);
  w.CString("");
  w.U32(900);
  COrientation frame;
  frame.SetIdentity();
  frame.GetPosition().Set(1, 2, 3);
  WriteSavedFrame(w, frame);
  WriteSavedFrame(w, frame);
  w.U32(5);
  w.U32(6);
  w.U32(kNoObjectId);
  w.I32(4);
  w.U8(1);
  // The number of character ids that follow. Each id that resolves gets this point's id, 900, as a
  // grant, and one that does not resolve must not fail the load.
  w.U32(2);
  w.U32(guest->GetId());
  w.U32(123456);  // no such character
  w.U16(0);
  w.U8(0);
  w.CString("JOINT_door");
  const std::vector<uint8_t> bytes = w.Take();
  CGuestUsePoint point;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(point.LoadState(reader));
  EXPECT_EQ(point.GetExitPlacement().GetPosition().z, 3.0f);
  EXPECT_EQ(point.GetStaffArea(), -1);
  EXPECT_TRUE(point.IsPrivate());
  EXPECT_EQ(point.GetJointName(), "JOINT_door");
  EXPECT_EQ(guest->granted.count(900), 1u);
}

TEST_F(UsePointTest, SetupPlacesThePointAndItsMarkers) {
  auto marker = [](const char* text, float x) {
    MeshWriterNode node;
    node.type = kNodeProperties;
    node.position = TVector(x, 0, 0);
    // The terminating zero is part of the node data, hence the extra byte.
    node.data.assign(text, text + std::strlen(text) + 1);
    return node;
  };
  // Node order matters, since the test takes node 0 as the point itself. Marker names are compared
  // on their first line and without regard to case, so stoolseat followed by more still answers to
  // StoolSeat.
  WriteMesh("bar.mesh", {marker("USEPOINT INIFile = stool.ini", 1.0f), marker("stoolseat\nmore", 2.0f),
                         marker("StoolExit", 3.0f)});
  auto mesh = std::make_unique<CMeshInstance>();
  ASSERT_TRUE(mesh->InitByName("bar.mesh", nullptr, nullptr));
  COrientation world;
  world.SetIdentity();
  world.GetPosition().Set(0, 10, 0);
  // The mesh and the setup call receive the same world frame, raised by 10 in y; that is why x
  // comes from each node and y is 10.
  mesh->SetLocalMatrix(world, false);
  mesh->UpdateWorld();
  const std::string ini = Ini("stool.ini", "[PointInfo]\nUsePointType = 0\n");
  CGuestUsePoint point;
  const MeshNode& node = *mesh->GetMesh()->GetNode(0);
  point.SetupFromNode(world, node, *mesh, ini.c_str(), "StoolSeat", "stoolexit", "JOINT_stool");
  EXPECT_EQ(point.GetPlacement().GetPosition().x, 1.0f);
  EXPECT_EQ(point.GetPlacement().GetPosition().y, 10.0f);
  EXPECT_EQ(point.GetUsePlacement().GetPosition().x, 2.0f);
  EXPECT_EQ(point.GetExitPlacement().GetPosition().x, 3.0f);
  EXPECT_EQ(point.GetExitPlacement().GetPosition().y, 10.0f);
  EXPECT_EQ(point.GetJointName(), "JOINT_stool");
  // A second setup without names must replace the earlier results: the use placement falls back to
  // the point's own x of 1 and the joint name becomes empty.
  point.SetupFromNode(world, node, *mesh, ini.c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(point.GetUsePlacement().GetPosition().x, 1.0f);
  EXPECT_EQ(point.GetJointName(), "");
}

}  // namespace
