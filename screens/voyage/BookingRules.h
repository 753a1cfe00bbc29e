#pragma once
// The bookings screen's arithmetic: the ten room types with their base
// prices, the price factor steps and their limits, the booking spend's step
// and the reputation bonus it buys, and the departure countdown's lines.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RoomType {
  const char* name;  // the cabin structure's UniqueName, compared ignoring case
  float basePrice;
};
inline constexpr size_t kRoomTypeCount = 10;
inline constexpr std::array<RoomType, kRoomTypeCount> kRoomTypes = {{
    {"SingleInterior", 200.0f},
    {"SinglePortal", 300.0f},
    {"TwinInterior", 360.0f},
    {"TwinPortal", 540.0f},
    {"SingleSuiteinterior", 400.0f},
    {"SingleSuite", 600.0f},
    {"DemiSuiteInterior", 700.0f},
    {"DemiSuitePortal", 1050.0f},
    {"SuiteInterior", 1000.0f},
    {"SuitePortal", 1250.0f},
}};

inline constexpr float kPriceRaise = 1.100000023841858f;
inline constexpr float kPriceLower = 0.9090908765792847f;
inline constexpr float kLowestPriceFactor = 0.05f;
inline constexpr float kHighestPriceFactor = 20.0f;
inline constexpr float kBoardingSeconds = 15.0f;

// The row of the type name (ignoring case); row 0 for a name of none.
int32_t FindRoomType(const std::string& name);

// One step up or down. A factor already past its limit stays where it is, so
// the price asked never leaves the range a 32-bit price can hold.
float RaisePriceFactor(float factor);
float LowerPriceFactor(float factor);
// The price asked in whole dollars.
int32_t AskedPrice(float basePrice, float factor);

// spend / 10 + 10.
int32_t SpendStep(int32_t spend);
// One step up when the new spend stays strictly below the cash, else unchanged.
int32_t RaiseSpend(int32_t spend, double cash);
// One step down, never below 0.
int32_t LowerSpend(int32_t spend);
// ln(spend + 100) - 4.6, the reputation the spend adds to the booking rate.
double SpendBonus(int32_t spend);
// "%.1f" while nothing is spent, "%.1f+%.1f" with the bonus otherwise.
std::string ReputationLine(float reputation, int32_t spend);
// "%i%%" of the free cabins that are booked; empty lists have no share.
int32_t BookedShare(int32_t booked, size_t listed);

// "Departure", "Time:" and the time left as m:ss; at 0 and below "0:00" and a
// line that blinks "Time to go!" five times a second.
std::vector<std::string> DepartureLines(float secondsLeft);
