#pragma once
// The tables a new guest's first name and surname are drawn from.
inline constexpr int kGuestNameTableSize = 100;

struct GuestNames {
  const char* firstName = "";
  const char* surname = "";
};

// The surname is drawn first, then a first name from the male or the female table.
GuestNames DrawGuestNames(bool male);
