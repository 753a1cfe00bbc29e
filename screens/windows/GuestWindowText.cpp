/*
 * Turns a GuestFacts copy into the head picture's frame number and the text of each page, without
 * touching the game world. Most of it is driven by tables whose order or index ties a label to a
 * value, so a table and the enumeration or picture it follows must change together. Shares from 0
 * to 1 are scaled for display on the way out. Missing facts shorten the text instead of stopping
 * it.
 */
#include "screens/windows/GuestWindowText.h"

#include <cmath>

#include "people/GuestNeeds.h"
#include "people/Personality.h"
#include "screens/windows/TextFormat.h"

namespace {

// The position in this table is the frame number in "HeadPics": "AdultFatMale" is frame 2. An
// entry put in the middle would shift the heads of all that follow.
constexpr const char* kHeads[] = {"AdultBallroomFemale", "AdultBallroomMale", "AdultFatMale",     "AdultFlirtFemale",
                                  "SeniorGramps",        "SeniorGranny",      "CollegeJockMale",  "LittleBoy",
                                  "LittleGirl",          "AdultNerdyMale",    "AdultFatFemale",   "AdultTouristFemale",
                                  "AdultYuppieMale"};

// index picks a trait or a need. text is a plain phrase for traits but a printf format for needs,
// where it must take exactly one double.
struct Label {
  const char* text;
  int index;
};

// Listed in the order they are printed; the space at the end of each phrase separates it from the
// next.
constexpr Label kNotableTraits[] = {{"Appreciates finer things. ", kTraitAppreciatesFinerThings},
                                    {"Athletic. ", kTraitAthletic},
                                    {"Charistmatic. ", kTraitCharismatic},
                                    {"Clepto. ", kTraitClepto},
                                    {"Extroverted. ", kTraitExtroverted},
                                    {"Intelligent. ", kTraitIntelligent},
                                    {"Appreciates nature. ", kTraitAppreciatesNature},
                                    {"Spoiled. ", kTraitSpoiled}};

constexpr Label kNeedLabels[] = {{"Food: %.0f\n", kNeedFood},         {"Drink: %.0f\n", kNeedDrink},
                                 {"Booze: %.0f\n", kNeedBooze},       {"Companionship: %.0f\n", kNeedCompany},
                                 {"Entertainment: %.0f\n", kNeedEntertainment}, {"Rest: %.0f\n", kNeedRest},
                                 {"Bathroom: %.0f\n", kNeedBathroom}, {"Sleep: %.0f\n", kNeedSleep},
                                 {"Shopping: %.0f\n", kNeedShopping}};

// The first fifteen traits in their own order; the weight follows apart.
constexpr const char* kTraitLabels[] = {
    "Extroversion: %.0f\n", "Spoiledness: %.0f\n",  "Fame: %.0f\n",         "Married: %.0f\n",
    "Athleticism: %.0f\n",  "Charistma: %.0f\n",    "Alchoholism: %.0f\n",  "Clepto: %.0f\n",
    "Inhibition: %.0f\n",   "Age: %.0f\n",          "Appreciation of Nature: %.0f\n",
    "Apprecitation of Finer Things: %.0f\n",        "Wealth: %.0f\n",       "Maleness: %.0f\n",
    "Intelligence: %.0f\n"};

// The position is the relation kind, so kind 2 prints "Son: ".
constexpr const char* kRelationPrefixes[] = {"Father: ",   "Mother: ", "Son: ",      "Daughter: ",
                                             "Grandpa: ",  "Grandma: ", "Grandson: ", "Granddaughter: ",
                                             "Brother: ",  "Sister: ", "Husband: ",  "Wife: "};

// The limits themselves fall into the lower class: 0.6 gives $$$, but exactly 0.5 gives $$, and
// 0.25 or less a single $.
const char* WealthText(float wealth) {
  if (wealth > 0.75f) return "Wealth: $$$$\n";
  if (wealth > 0.5f) return "Wealth: $$$\n";
  if (wealth > 0.25f) return "Wealth: $$\n";
  return "Wealth: $\n";
}

// Returns a double because the %.0f formats expect one; 0.5 becomes 50.
double Percent(float value) { return 100.0 * static_cast<double>(value); }

}  // namespace

// The name must match in full, including upper and lower case.
int32_t GuestHeadFrame(const std::string& uniqueName) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeads)); ++i) {
    if (uniqueName == kHeads[i]) return i;
  }
  return -1;
}

std::string GuestInformationText(const GuestFacts& f, bool onRefresh) {
  const float* t = f.traits.data();
  std::string text = Format("Name: %s\n", f.fullName.c_str());
  text += t[kTraitMale] > 0.5f ? "Sex: Male\n" : "Sex: Female\n";
  // The trait is a share of 100 years with the fraction cut off, so 0.355 reads as 35.
  AppendFormat(text, "Age: %d\n", static_cast<int>(t[kTraitOld] * 100.0f));
  text += WealthText(t[kTraitWealthy]);
  AppendFormat(text, "Money available to spend: %.0f\n", static_cast<double>(f.money));
  text += t[kTraitMarried] > 0.5f ? "Marital Status: Married\n" : "Marital Status: Single\n";
  // Both labels show the same figure, the mood times ten: 0.75 reads as 7.5.
  AppendFormat(text, onRefresh ? "Happiness (1-10): %.1f\n" : "Happiness (0-10): %.1f\n", 10.0 * f.mood);
  text += "Personality: ";
  for (const Label& trait : kNotableTraits) {
    // Only pronounced traits are named, strictly above 0.7. A guest with none leaves the line at
    // "Personality: ".
    if (t[trait.index] > 0.7f) text += trait.text;
  }
  return text;
}

std::string GuestNeedsText(const GuestFacts& f) {
  std::string text = "Needs:\n";
  // The label itself is the format string, so a literal percent sign in it would have to be
  // doubled.
  for (const Label& need : kNeedLabels) AppendFormat(text, need.text, Percent(f.needs[need.index]));
  return text;
}

std::string GuestPersonalityText(const GuestFacts& f) {
  std::string text = Format("Character: %s\n", f.personalityName.c_str());
  // Label i belongs to trait i, so the labels must stay in the order of the trait indexes, with no
  // gaps.
  for (size_t i = 0; i < std::size(kTraitLabels); ++i) AppendFormat(text, kTraitLabels[i], Percent(f.traits[i]));
  // Weight has a scale of its own, up to 400 for a full trait, which is why it is not in the
  // percentage table: 0.5 gives 200.
  AppendFormat(text, "Weight: %d\n", static_cast<int>(f.traits[kTraitHeavy] * 400.0f));
  return text;
}

std::string GuestRelationsText(const GuestFacts& f) {
  std::string text = "Guest Relations:\n";
  for (const auto& [kind, name] : f.relatives) {
    // A kind beyond the table prints the name without a prefix. kind is unsigned, so the upper
    // bound is the only test needed.
    if (kind < std::size(kRelationPrefixes)) text += kRelationPrefixes[kind];
    AppendFormat(text, "%s\n", name.c_str());
  }
  return text;
}

std::string GuestCommentsText(const GuestFacts& f) {
  std::string text;
  // The comments are stored oldest first and walked backwards, so the newest stands at the top of
  // the page.
  for (auto c = f.comments.rbegin(); c != f.comments.rend(); ++c) text += *c + "\n";
  return text;
}

// Either line can appear without the other; a guest doing neither gets an empty page.
std::string GuestActionText(const GuestFacts& f) {
  std::string text;
  if (!f.chattingWith.empty()) AppendFormat(text, "Chatting with %s.\n", f.chattingWith.c_str());
  if (!f.goingTo.empty()) AppendFormat(text, "Going to %s.\n", f.goingTo.c_str());
  return text;
}
