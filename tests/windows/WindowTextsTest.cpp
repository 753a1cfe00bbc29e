// What the staff, building and guest windows say: the staff types' skills and
// comments with the workplace remarks, the building's Information page with
// its condition bands and status thresholds, the picture frames, and the
// guest window's six pages.
#include <gtest/gtest.h>

#include <string>

#include "screens/windows/GuestWindowText.h"
#include "screens/windows/StaffWindowText.h"
#include "screens/windows/StructureWindowText.h"

namespace {

// Both lookups match the exact spelling: "waitress" in lower case falls to the same fallback text
// and frame -1 as the unknown "Purser". The fallback is a real entry, since the result is bound to
// a reference and its fields are read without a check.
TEST(StaffWindowTextTest, SkillsCommentsAndPictureByType) {
  struct Case {
    const char* name;
    int32_t frame;
    const char* skills;
    const char* comments;
  };
  const Case cases[] = {
      {"Captain", 0, "Staff skills:\nKeep the cruise moving in the right direction.\n",
       "Staff comments:\nI remember that iceberg..."},
      {"Chef", 1, "Staff skills:\nCook some delicious food.", "Staff comments:\nHow was that fine piece of steak?"},
      {"Magician", 3, "Staff skills:\nPerform card tricks.\nMake things disappear.",
       "Staff comments:\nNow you see it, now you don't."},
      {"Maintenance", 5, "Staff skills:\nFix anything that's broken.",
       "Staff comments:\nWhat a piece of junk! I just fixed it yesterday."},
      {"Waitress", 8, "Staff skills:\nServe food.", "Staff comments:\nI hate bad tippers."},
      {"waitress", -1, "This guy got no skills.\nThat's not right!", "This guy got no Comments.\nGet him to say something!"},
      {"Purser", -1, "This guy got no skills.\nThat's not right!", "This guy got no Comments.\nGet him to say something!"},
  };
  for (const Case& c : cases) {
    const StaffTypeText& text = FindStaffTypeText(c.name);
    EXPECT_EQ(text.pictureFrame, c.frame) << c.name;
    EXPECT_STREQ(text.skills, c.skills) << c.name;
    // Empty braces mean no workplace, so the comment comes back without a remark and can be
    // compared whole.
    EXPECT_EQ(StaffCommentsText(c.name, {}), c.comments) << c.name;
  }
  const std::string musician = FindStaffTypeText("Musician").comments;
  // "Staff comments:\n" is 16 characters long, so the search starts at the first character after
  // the heading and finds only a break inside the remark itself.
  EXPECT_EQ(musician.find('\n', 16), std::string::npos) << "the piano player's remark is one line";
}

// The first number is customers, the second places, the third openings. Too few customers means
// fewer than a third of the places in whole-number division: with 9 places the bound is 3, so 2
// customers bring the remark and 3 don't. The waitress then asks for help at 2 openings but not at
// 1. The magician stays silent even with 5 openings, and the janitor has no remark for an empty
// workplace.
TEST(StaffWindowTextTest, WorkplaceRemarks) {
  struct Case {
    const char* name;
    WorkplaceFacts workplace;
    const char* added;  // after the type's comment
  };
  const Case cases[] = {
      {"Waitress", {2, 9, 2}, "\nWe need more customers."},
      {"Waitress", {3, 9, 2}, "\nI need some help. Hire more people!"},
      {"Waitress", {3, 9, 1}, ""},
      {"Bartender", {0, 2, 3}, "\nI need some help. Hire more people!"},  // 0 < 2 / 3 is false
      {"Chef", {5, 9, 4}, "\nI can't cook all these by myself! Hire more people!"},
      {"Chef", {1, 6, 4}, "\nWe need more customers."},
      {"Musician", {0, 3, 5}, "\nWe need more customers."},
      {"Magician", {1, 3, 5}, ""},
      {"Nurse", {0, 6, 0}, "\nLooks like not many people are getting sick."},
      {"Nurse", {4, 6, 2}, "\nI need some help. People are dying here! Hire more nurses quick!"},
      {"Janitor", {0, 9, 4}, ""},
      {"Waitress", {}, ""},  // no workplace
  };
  for (const Case& c : cases) {
    // The expected text is the type's own comment plus the addition, so a remark must follow that
    // comment and an empty addition proves that nothing was appended.
    EXPECT_EQ(StaffCommentsText(c.name, c.workplace), std::string(FindStaffTypeText(c.name).comments) + c.added)
        << c.name << " " << c.workplace.customers << "/" << c.workplace.places << " " << c.workplace.openings;
  }
}

// Happiness is stored from 0 to 1 and shown times ten with one decimal: 0.456 becomes 4.56 and
// prints as 4.6. The full value prints as 10.0, so the decimal stays on whole numbers too.
TEST(StaffWindowTextTest, InformationShowsHappinessOutOfTen) {
  EXPECT_EQ(StaffInformationText(0.456f, 45), "Info about staff:\nHappiness (1-10): 4.6\nDaily Wage: 45");
  EXPECT_EQ(StaffInformationText(1.0f, 200), "Info about staff:\nHappiness (1-10): 10.0\nDaily Wage: 200");
}

// A finished, open bar that the structure tests copy and change one or two fields of. Construction
// and the open flag are left at their defaults, which must give the status "Open." for the sample
// page to match.
StructureFacts SampleBar() {
  StructureFacts f;
  f.name = "Pub";
  f.cost = 2000.0f;
  f.condition = 0.9f;
  f.operatingCost = 199.9f;
  f.guestPrices = {5.0f, 8.0f, 3.0f};
  f.employees = 2;
  f.customers = 3;
  f.wallTheme = 1;
  return f;
}

// The value shown fits cost times condition, 2000 x 0.9 = 1800. The operating cost 199.9 prints as
// 199, so it is cut and not rounded. The prices are stored out of order to show that the range
// runs from lowest to highest.
TEST(StructureWindowTextTest, InformationPageOfASampleBar) {
  EXPECT_EQ(StructureInformationText(SampleBar()),
            "Name: Pub\nCurrent value: 1800\nOperation Cost: 199\nCost to customer: 3.00 - 8.00\n"
            "Condition: Excellent shape\nEmployees: 2\nCustomers: 3\nColor scheme: #1\nStatus: Open.");
}

// A condition exactly on a bound belongs to the better band: 0.8 is still "Excellent shape" while
// 0.79 is "Looking good".
TEST(StructureWindowTextTest, ConditionBands) {
  struct Case {
    float condition;
    const char* band;
  };
  const Case cases[] = {{1.0f, "Excellent shape"},      {0.81f, "Excellent shape"},   {0.8f, "Excellent shape"},
                        {0.79f, "Looking good"},        {0.6f, "Looking good"},       {0.59f, "Could be improved"},
                        {0.4f, "Could be improved"},    {0.39f, "Need some maintenance"},
                        {0.2f, "Need some maintenance"}, {0.19f, "About to collapse"}, {0.0f, "About to collapse"}};
  // 0.8f, 0.6f, 0.4f and 0.2f as floats lie just above or below the double
  // bounds they are compared with.
  for (const Case& c : cases) {
    StructureFacts f = SampleBar();
    f.condition = c.condition;
    const std::string text = StructureInformationText(f);
    // The line breaks on both sides make the whole line match, so a longer band text that merely
    // contains the expected one would fail.
    EXPECT_NE(text.find(std::string("\nCondition: ") + c.band + "\n"), std::string::npos) << c.condition << text;
  }
}

// The cases fix the order of the checks. Construction wins over a broken condition and a closed
// door, as with 0.5 and 0.1, and broken wins over closed. Both bounds are inclusive: 0.95 still
// counts as under construction and 0.15 as broken, while the slightly larger floats beside them
// don't.
TEST(StructureWindowTextTest, StatusThresholds) {
  struct Case {
    float construction;
    float condition;
    bool open;
    const char* status;
  };
  const Case cases[] = {
      {0.95f, 1.0f, true, "Under construction."},
      {0.9500001f, 1.0f, true, "Open."},
      {0.5f, 0.1f, false, "Under construction."},
      {1.0f, 0.15f, true, "Broken, waiting for maintenance."},
      {1.0f, 0.1500001f, true, "Open."},
      {1.0f, 0.1500001f, false, "Closed."},
      {1.0f, 0.15f, false, "Broken, waiting for maintenance."},
  };
  for (const Case& c : cases) {
    StructureFacts f = SampleBar();
    f.construction = c.construction;
    f.condition = c.condition;
    f.open = c.open;
    const std::string text = StructureInformationText(f);
    // Cutting from the last line break requires the status to be the page's final line, with no
    // break after it.
    EXPECT_EQ(text.substr(text.rfind('\n')), std::string("\nStatus: ") + c.status) << c.construction << " " << c.condition;
  }
}

// Prices of 0 and 0.5 are left out of the range: 0.5 with 4.5 shows only 4.50, and 0.5 alone shows
// "None", just like an empty list. Equal prices collapse to a single number.
TEST(StructureWindowTextTest, CostToCustomer) {
  struct Case {
    std::vector<float> prices;
    const char* line;
  };
  const Case cases[] = {{{5.0f, 8.0f, 3.0f}, "Cost to customer: 3.00 - 8.00"},
                        {{5.0f, 5.0f, 5.0f}, "Cost to customer: 5.00"},
                        {{0.0f, 0.0f}, "Cost to customer: None"},
                        {{}, "Cost to customer: None"},
                        {{0.0f, 4.5f}, "Cost to customer: 4.50"},
                        {{0.5f, 4.5f}, "Cost to customer: 4.50"},
                        {{0.5f}, "Cost to customer: None"}};
  for (const Case& c : cases) {
    StructureFacts f = SampleBar();
    f.guestPrices = c.prices;
    EXPECT_NE(StructureInformationText(f).find(std::string("\n") + c.line + "\n"), std::string::npos) << c.line;
  }
}

// Names are case-sensitive here as well: "pub" gets frame 55, the same as an empty name, and
// neither counts as a decoration.
TEST(StructureWindowTextTest, PictureFramesAndDecorations) {
  struct Case {
    const char* name;
    int32_t frame;
    bool decoration;
  };
  const Case cases[] = {{"Arcade", 0, false},      {"Disco", 12, false},   {"SecurityOffice", 39, false},
                        {"MaidOffice", 54, false}, {"Fountain3", 20, true}, {"Plant1", 36, true},
                        {"Light2", 28, true},      {"pub", 55, false},     {"", 55, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(BuildingPictureFrame(c.name), c.frame) << c.name;
    EXPECT_EQ(IsDecoration(c.name), c.decoration) << c.name;
  }
}

// Traits and needs are plain lists read by position, so the order of the numbers matters. Several
// values sit on or near a bound, such as 0.75 for wealth and 0.5 for sex.
GuestFacts SampleGuest() {
  GuestFacts f;
  f.fullName = "Mia Clark";
  f.traits = {0.8f, 0.75f, 0.3f, 0.6f, 0.71f, 0.7f, 0.2f, 0.9f, 0.4f, 0.34f, 0.72f, 0.95f, 0.75f, 0.5f, 0.1f, 0.25f};
  f.personalityName = "Socialite";
  f.needs = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.0f};
  f.money = 250.4f;
  f.mood = 0.63f;
  f.relatives = {{11, "Al Clark"}, {3, "Zoe Clark"}, {12, "Bo Dee"}};
  f.comments = {"First.", "Second.", "Third."};
  f.chattingWith = "Bartender";
  f.goingTo = "Formal Dining";
  return f;
}

TEST(GuestWindowTextTest, SixPagesOfASampleGuest) {
  const GuestFacts guest = SampleGuest();
  // Traits of 0.71 and above earn a phrase here, while the 0.7 at position 5 adds none.
  EXPECT_EQ(GuestInformationText(guest, true),
            "Name: Mia Clark\nSex: Female\nAge: 34\nWealth: $$$\nMoney available to spend: 250\n"
            "Marital Status: Married\nHappiness (1-10): 6.3\n"
            "Personality: Appreciates finer things. Athletic. Clepto. Extroverted. Appreciates nature. Spoiled. ");
  // The flag changes only the label's lower end from 1 to 0; the number remains 6.3.
  EXPECT_NE(GuestInformationText(guest, false).find("Happiness (0-10): 6.3\n"), std::string::npos);
  // The page doesn't follow the stored order: shopping comes from the first need and is printed
  // last, and bathroom (0.9) is printed before sleep (0.8). The tenth need has no line.
  EXPECT_EQ(GuestNeedsText(guest),
            "Needs:\nFood: 20\nDrink: 30\nBooze: 40\nCompanionship: 50\nEntertainment: 60\nRest: 70\nBathroom: 90\n"
            "Sleep: 80\nShopping: 10\n");
  // Traits print in stored order as whole percentages, except weight, whose 0.25 shows as 100.
  EXPECT_EQ(GuestPersonalityText(guest),
            "Character: Socialite\nExtroversion: 80\nSpoiledness: 75\nFame: 30\nMarried: 60\nAthleticism: 71\n"
            "Charistma: 70\nAlchoholism: 20\nClepto: 90\nInhibition: 40\nAge: 34\nAppreciation of Nature: 72\n"
            "Apprecitation of Finer Things: 95\nWealth: 75\nMaleness: 50\nIntelligence: 10\nWeight: 100\n");
  // Relation codes 11 and 3 get a label; code 12 has none and prints the bare name.
  EXPECT_EQ(GuestRelationsText(guest), "Guest Relations:\nWife: Al Clark\nDaughter: Zoe Clark\nBo Dee\n");
  // Comments are listed from the last stored to the first.
  EXPECT_EQ(GuestCommentsText(guest), "Third.\nSecond.\nFirst.\n");
  EXPECT_EQ(GuestActionText(guest), "Chatting with Bartender.\nGoing to Formal Dining.\n");
}

// The number is a position in the trait list: 3 married, 4 athletic, 12 wealth, 13 sex. A value
// equal to a bound stays on the lower side, so 0.75 gives three dollar signs and 0.76 four.
TEST(GuestWindowTextTest, InformationBounds) {
  struct Case {
    int trait;
    float value;
    // The closing line break matters for wealth: without it "$" would also be found inside "$$".
    const char* expected;
    bool present;
  };
  const Case cases[] = {
      {13, 0.5f, "Sex: Female\n", true},          {13, 0.51f, "Sex: Male\n", true},
      {12, 0.75f, "Wealth: $$$\n", true},         {12, 0.76f, "Wealth: $$$$\n", true},
      {12, 0.25f, "Wealth: $\n", true},           {12, 0.26f, "Wealth: $$\n", true},
      {3, 0.5f, "Marital Status: Single\n", true}, {4, 0.7f, "Athletic. ", false},
      {4, 0.7001f, "Athletic. ", true},
  };
  for (const Case& c : cases) {
    GuestFacts guest = SampleGuest();
    guest.traits[static_cast<size_t>(c.trait)] = c.value;
    EXPECT_EQ(GuestInformationText(guest, true).find(c.expected) != std::string::npos, c.present)
        << c.trait << " " << c.value;
  }
}

// Default facts hold no names, comments or relatives. The action and comment pages are then empty,
// but the relations page keeps its heading.
TEST(GuestWindowTextTest, NobodyAndNowhereGiveAnEmptyActionPage) {
  GuestFacts guest;
  EXPECT_EQ(GuestActionText(guest), "");
  EXPECT_EQ(GuestCommentsText(guest), "");
  EXPECT_EQ(GuestRelationsText(guest), "Guest Relations:\n");
}

// Head frames are found by the exact type name; a wrong case or a staff type gives -1.
TEST(GuestWindowTextTest, HeadFramesByType) {
  EXPECT_EQ(GuestHeadFrame("AdultBallroomFemale"), 0);
  EXPECT_EQ(GuestHeadFrame("AdultYuppieMale"), 12);
  EXPECT_EQ(GuestHeadFrame("SeniorGramps"), 4);
  EXPECT_EQ(GuestHeadFrame("adultyuppiemale"), -1);
  EXPECT_EQ(GuestHeadFrame("Captain"), -1);
}

}  // namespace
