/*
 * Checks the adapter through which use points reach character types and interactions without
 * knowing those classes. Type questions are answered from the global type lists, and creation
 * requests from the interaction registry. The last test installs the adapter together with the
 * slot lookup and follows a call from an interaction into a real character. Type lists, registry
 * and installed services are global, so the tests undo what they set up.
 */
#include "people/InteractionUsePointServices.h"

#include <gtest/gtest.h>

#include "people/BoatCharacter.h"
#include "people/CharacterAttributes.h"
#include "people/ServiceInteraction.h"
#include "people/TrystInteraction.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

TEST(InteractionUsePointServicesTest, AnswersTypesInTheOrderOfAllTypes) {
  TempDir dir;
  // The paths below are relative, so the working directory has to be the temporary one before the
  // files are loaded. It is declared after dir and so is destroyed before it.
  ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/objects/people/Guests.ini", "[GuestTypes]\nG=\n[G]\nUniqueName=AdultFatMale\n");
  dir.Write("data/objects/people/Staff.ini", "[StaffTypes]\nS=\n[S]\nUniqueName=Nurse\n");
  LoadCharacterTypes("data/objects/people");
  CInteractionUsePointServices services;
  // Guest types come first and staff types follow, so index 0 is the guest and index 1 the first
  // staff type. An index of 2 or more is out of range and gives an empty name, null or false.
  ASSERT_EQ(services.GetCharacterTypeCount(), 2u);
  EXPECT_STREQ(services.GetCharacterTypeName(0), "AdultFatMale");
  EXPECT_STREQ(services.GetCharacterTypeName(1), "Nurse");
  EXPECT_STREQ(services.GetCharacterTypeName(2), "");
  EXPECT_TRUE(services.IsGuestType(0));
  EXPECT_FALSE(services.IsStaffType(0));
  EXPECT_TRUE(services.IsStaffType(1));
  EXPECT_FALSE(services.IsGuestType(5));
  // The address is compared, so the service has to hand out the type's own list and not a copy.
  EXPECT_EQ(services.GetTypeUsePoints(1), &StaffCharacterTypes()[0]->acceptingUsePoints);
  EXPECT_EQ(services.GetTypeUsePoints(2), nullptr);
  // Staff names match without regard to case, and a guest type's name does not count as a staff
  // type.
  EXPECT_TRUE(services.HasStaffType("nurse"));
  EXPECT_FALSE(services.HasStaffType("AdultFatMale"));
  FreeCharacterTypes();
  // The count drops to 0 on the same services object, so it has to be read from the current lists
  // each time.
  EXPECT_EQ(services.GetCharacterTypeCount(), 0u);
}

TEST(InteractionUsePointServicesTest, MakesAndRegistersThePointsInteraction) {
  CInteractionUsePointServices services;
  const struct {
    UsePointInteractionKind kind;
    uint16_t typeId;
  } cases[] = {{UsePointInteractionKind::kUsePoint, CUsePointInteraction::kTypeId},
               {UsePointInteractionKind::kBoardBoat, CBoardBoatInteraction::kTypeId},
               {UsePointInteractionKind::kGuestService, CGuestServiceInteraction::kTypeId},
               {UsePointInteractionKind::kStaffService, CStaffServiceInteraction::kTypeId},
               {UsePointInteractionKind::kTryst, CTrystInteraction::kTypeId}};
  for (const auto& c : cases) {
    // The point's id, 77, has to arrive in the new interaction, and the returned id has to be
    // found in the registry at once.
    const uint32_t id = services.CreateInteraction(c.kind, 77);
    auto* interaction = static_cast<CUsePointInteraction*>(FindInteraction(id));
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->GetTypeId(), c.typeId);
    EXPECT_EQ(interaction->usePointId, 77);
    services.DeleteInteraction(id);
    EXPECT_EQ(FindInteraction(id), nullptr);
  }
}

TEST(InteractionUsePointServicesTest, InstalledServicesReachCharacterSlots) {
  // Installs the use-point services and the slot lookup in one call, which is why both are removed
  // separately at the end.
  InstallInteractionServices();
  auto* point = new CUsePointInteraction;
  RegisterInteraction(point);
  CBoatCharacter character;
  ASSERT_TRUE(character.Interactions().SetInteraction(point->GetId(), character));
  point->SetCharacterUseStage(4, character);
  EXPECT_EQ(character.Interactions().GetCurrentData()->useStage, 4);
  // A plain game object has no slots, so the installed lookup has to recognise it and answer null.
  CGameObject notACharacter;
  EXPECT_EQ(CurrentInteractionData(notACharacter), nullptr);
  const uint32_t tryst = GetUsePointServices().CreateInteraction(UsePointInteractionKind::kTryst, 3);
  ASSERT_NE(FindInteraction(tryst), nullptr);
  EXPECT_EQ(FindInteraction(tryst)->GetTypeId(), CTrystInteraction::kTypeId);
  // The slots are emptied while the interaction they refer to is still registered, and only then
  // is the registry cleared.
  character.Interactions().Clear(character);
  DeleteAllInteractions();
  InstallUsePointServices(nullptr);
  InstallInteractionSlotsLookup(nullptr);
}

}  // namespace
