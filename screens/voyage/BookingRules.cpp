/*
 * Works out prices, spend steps and display texts from the arguments alone and keeps no state
 * between calls. The caller holds the factor and the spend and stores back whatever a step
 * returns.
 */
#include "screens/voyage/BookingRules.h"

#include <cmath>
#include <strings.h>

#include "screens/voyage/VoyagePanel.h"

namespace {

constexpr long double kBonusOffset = 4.599999904632568L;
constexpr const char* kBlinkBlank = "          ";

}  // namespace

int32_t FindRoomType(const std::string& name) {
  for (size_t row = 0; row < kRoomTypes.size(); ++row) {
    if (strcasecmp(kRoomTypes[row].name, name.c_str()) == 0) return static_cast<int32_t>(row);
  }
  return 0;
}

// The limit is tested before the step, so the last step may pass it: 19 becomes 20.9, which then
// stays.
float RaisePriceFactor(float factor) { return factor < kHighestPriceFactor ? factor * kPriceRaise : factor; }

float LowerPriceFactor(float factor) { return factor > kLowestPriceFactor ? factor * kPriceLower : factor; }

int32_t AskedPrice(float basePrice, float factor) { return static_cast<int32_t>(basePrice * factor); }

int32_t SpendStep(int32_t spend) { return spend / 10 + 10; }

int32_t RaiseSpend(int32_t spend, double cash) {
  const int32_t next = spend + SpendStep(spend);
  // With 21 in cash a spend of 10 stays at 10, because the next step, 21, is not below the cash.
  return static_cast<double>(next) < cash ? next : spend;
}

int32_t LowerSpend(int32_t spend) {
  // The step comes from the present spend, so down does not undo up: 10 rises to 21, but 21 falls
  // by 12 to 9.
  const int32_t next = spend - SpendStep(spend);
  return next < 0 ? 0 : next;
}

double SpendBonus(int32_t spend) {
  return static_cast<double>(std::log(static_cast<long double>(spend) + 100.0L) - kBonusOffset);
}

std::string ReputationLine(float reputation, int32_t spend) {
  if (spend == 0) return PanelText("%.1f", static_cast<double>(reputation));
  return PanelText("%.1f+%.1f", static_cast<double>(reputation), SpendBonus(spend));
}

int32_t BookedShare(int32_t booked, size_t listed) {
  // Multiplied in 64 bits so that a large count cannot overflow; 2 of 3 gives 66.
  return listed == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(booked) * 100 / static_cast<int64_t>(listed));
}

std::vector<std::string> DepartureLines(float secondsLeft) {
  std::vector<std::string> lines = {"Departure", "Time:"};
  if (secondsLeft > 0.0f) {
    const int minutes = static_cast<int>(secondsLeft * (1.0f / 60.0f));
    const int seconds = static_cast<int>(std::fmod(secondsLeft, 60.0f));
    lines.push_back(PanelText("%i:%02i", minutes, seconds));
    return lines;
  }
  lines.push_back("0:00");
  // The time is 0 or negative here, so text and blanks alternate every 0.2 seconds: -0.3 gives 1
  // and shows the text, -0.5 gives 2 and blanks it.
  const long long blink = static_cast<long long>(std::fabs(secondsLeft * 5.0f));
  lines.push_back(blink % 2 == 1 ? "Time to go!" : kBlinkBlank);
  return lines;
}
