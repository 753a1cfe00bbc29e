/*
 * Keeps the program's one interface maker, created on first use and empty until one is installed.
 */
#include "ingame/IngameInterface.h"

#include <utility>

namespace {
IngameInterfaceMaker& Maker() {
  static IngameInterfaceMaker maker;
  return maker;
}
}  // namespace

void InstallIngameInterfaceMaker(IngameInterfaceMaker maker) { Maker() = std::move(maker); }

const IngameInterfaceMaker& GetIngameInterfaceMaker() { return Maker(); }
