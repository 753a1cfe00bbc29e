#pragma once
// The ship reads the people on board through its character services; this
// installs the people's answers. Called once at start-up.
void InstallShipPeopleServices();
