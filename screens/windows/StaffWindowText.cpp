/*
 * Turns a staff type name and a few figures into the texts of the staff window, using two constant
 * tables. kStaffRows gives a type its picture frame, skills and comment, and kRemarks adds a
 * workplace remark for some of these types. Both are searched by exact name, so a type must be
 * spelt the same way in the two tables and by the caller.
 */
#include "screens/windows/StaffWindowText.h"

#include <cstring>

#include "screens/windows/TextFormat.h"

namespace {

struct StaffRow {
  const char* name;
  StaffTypeText text;
};

// The last three types share picture frame 8.
constexpr StaffRow kStaffRows[] = {
    {"Captain",
     {0, "Staff skills:\nKeep the cruise moving in the right direction.\n", "Staff comments:\nI remember that iceberg..."}},
    {"Chef", {1, "Staff skills:\nCook some delicious food.", "Staff comments:\nHow was that fine piece of steak?"}},
    {"Janitor", {2, "Staff skills:\nClean up any mess.", "Staff comments:\nWatch out for the wet floor!"}},
    {"Magician",
     {3, "Staff skills:\nPerform card tricks.\nMake things disappear.", "Staff comments:\nNow you see it, now you don't."}},
    {"Maid", {4, "Staff skills:\nClean rooms.\nMake beds.", "Staff comments:\nMy work is done."}},
    {"Maintenance",
     {5, "Staff skills:\nFix anything that's broken.", "Staff comments:\nWhat a piece of junk! I just fixed it yesterday."}},
    {"Musician",
     {6, "Staff skills:\nPlays piano.\nSing.", "Staff comments:\nThis old piano bar has heard every song I know."}},
    {"Nurse",
     {7, "Staff skills:\nTake care of patients.\nFirst aid help.", "Staff comments:\nHow did you hurt yourself like that?"}},
    {"ActivityDirector", {8, "Staff skills:\nOrganize events.", "Staff comments:\nCome join our next event!"}},
    {"Bartender",
     {8, "Staff skills:\nMixing drinks.\nServing alcohol.", "Staff comments:\nI just graduated from bartending college."}},
    {"Waitress", {8, "Staff skills:\nServe food.", "Staff comments:\nI hate bad tippers."}},
};

// Returned for a name without a row, so callers get a valid reference and need no check.
constexpr StaffTypeText kUnknownStaff = {-1, "This guy got no skills.\nThat's not right!",
                                         "This guy got no Comments.\nGet him to say something!"};

struct Remark {
  const char* name;
  const char* fewCustomers;
  const char* understaffed;  // null: nothing said
};

// The remarks begin with a newline because they are appended to comments that end without one.
constexpr Remark kRemarks[] = {
    {"Bartender", "\nWe need more customers.", "\nI need some help. Hire more people!"},
    {"Waitress", "\nWe need more customers.", "\nI need some help. Hire more people!"},
    {"Chef", "\nWe need more customers.", "\nI can't cook all these by myself! Hire more people!"},
    {"Musician", "\nWe need more customers.", nullptr},
    {"Magician", "\nWe need more customers.", nullptr},
    {"Nurse", "\nLooks like not many people are getting sick.",
     "\nI need some help. People are dying here! Hire more nurses quick!"},
};

}  // namespace

const StaffTypeText& FindStaffTypeText(const std::string& uniqueName) {
  for (const StaffRow& row : kStaffRows) {
    if (uniqueName == row.name) return row.text;
  }
  return kUnknownStaff;
}

std::string StaffInformationText(float happiness, int32_t salary) {
  std::string text = "Info about staff:\n";
  // Happiness is a fraction of 1, so 0.75 prints as 7.5.
  AppendFormat(text, "Happiness (1-10): %.1f\n", 10.0 * static_cast<double>(happiness));
  AppendFormat(text, "Daily Wage: %d", salary);
  return text;
}

std::string StaffCommentsText(const std::string& uniqueName, const WorkplaceFacts& workplace) {
  std::string text = FindStaffTypeText(uniqueName).comments;
  // Integer division: 10 places give a threshold of 3, so 2 customers are few and 3 are not. With
  // fewer than 3 places the threshold is 0 and this cannot be true, which also covers crew without
  // a workplace.
  const bool low = workplace.customers < workplace.places / 3;
  for (const Remark& remark : kRemarks) {
    if (uniqueName != remark.name) continue;
    // Few customers takes precedence over missing staff. The call for help needs at least two
    // openings: with a maximum of 3 and 2 hired, nothing is added.
    if (low) {
      text += remark.fewCustomers;
    } else if (remark.understaffed != nullptr && workplace.openings > 1) {
      text += remark.understaffed;
    }
  }
  return text;
}
