/*
 * Builds crew objects by job name and by concrete class, then checks the identity they report and
 * how they treat saved bytes. The first test goes through NewStaffForName and compares save type,
 * kind flags and performer status with a table. The second saves a default object, raises its
 * version byte and loads the result back into the same object.
 */
#include "people/StaffKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

namespace {

TEST(StaffKindsTest, NamesPickTheClassWithItsTypeIdAndFlags) {
  const struct {
    const char* name;
    uint16_t saveType;
    uint16_t kind;
    bool performer;
  } cases[] = {{"Maintenance", 43981, 0, false},   {"bartender", 24308, kKindServer, false},
               {"Waitress", 24308, kKindServer, false}, {"Maid", 2797, 0, false},
               {"Nurse", 37701, kKindNurse, false},   {"Janitor", 49460, kKindJanitor, false},
               {"ActivityDirector", 44157, kKindActivityDirector, true},
               {"Captain", 22447, 0, false}};
  for (const auto& c : cases) {
    // Different names can give the same kind: bartender and Waitress both come back as 24308 with
    // kKindServer.
    const std::unique_ptr<CStaff> crew(NewStaffForName(c.name));
    EXPECT_EQ(crew->GetSaveTypeId(), c.saveType) << c.name;
    EXPECT_EQ(crew->GetKindFlags(), kKindCharacter | kKindCrew | c.kind) << c.name;
    EXPECT_EQ(crew->IsPerformer(), c.performer) << c.name;
  }
}

std::vector<uint8_t> Saved(const CStaff& crew) {
  ByteWriter out;
  crew.SaveState(out);
  return out.Take();
}

TEST(StaffKindsTest, NewerKindVersionsAreRefused) {
  // The kinds whose own version comes first refuse a newer one before they
  // read anything of the character.
  struct Case {
    const char* what;
    std::unique_ptr<CStaff> crew;
    uint8_t newerVersion;
  };
  Case cases[] = {{"director", std::make_unique<CActivityDirector>(), 1},
                  {"janitor", std::make_unique<CJanitor>(), 2},
                  {"nurse", std::make_unique<CNurse>(), 2}};
  for (Case& c : cases) {
    std::vector<uint8_t> bytes = Saved(*c.crew);
    // Byte 0 has to be the kind's own version, or the overwrite below would hit another field. A
    // janitor writes 1 and is then given 2.
    EXPECT_EQ(bytes[0], c.newerVersion - 1) << c.what;
    bytes[0] = c.newerVersion;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(c.crew->LoadState(in)) << c.what;
    EXPECT_EQ(in.Position(), 1u) << c.what;
  }
}

}  // namespace
