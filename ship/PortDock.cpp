/*
 * Fills a port record from one INI section, giving each key a fallback.
 */
#include "ship/PortDock.h"

#include "ship/RouteIni.h"

void PortDock::ReadSection(std::string_view iniText, const char* section) {
  dockNumber = IniTextInt(iniText, section, "DockNumber", "");
  musicNumber = IniTextInt(iniText, section, "MusicNumber", "");
  dockName = IniTextString(iniText, section, "DockName", "");
  distance = IniTextFloat(iniText, section, "Distance", "");
  // Both coordinates share one key: "12,34" gives x 12 and y 34.
  position = ParseMapPair(IniTextString(iniText, section, "Position", "0,0").c_str());
  dockMeshName = IniTextString(iniText, section, "DockMeshName", "tropic/tropic_c.MESH");
}
