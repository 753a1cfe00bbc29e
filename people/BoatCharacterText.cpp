#include "people/BoatCharacterText.h"

bool PrefixMatchNoCase(const char* text, const char* prefix) {
  if (text == nullptr || prefix == nullptr || *text == '\0' || *prefix == '\0') return false;
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (*text == '\0') return false;
    // Setting 0x20 folds ASCII capitals onto small letters.
    if ((*text | 0x20) != (*prefix | 0x20)) return false;
  }
  return true;
}
