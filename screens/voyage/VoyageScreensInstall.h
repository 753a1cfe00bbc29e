#pragma once
// Puts the voyage's screens into the running program: the bookings screen,
// the arrival dialog and the end of a game as the voyage's screen maker, the
// navigation panel as its route-map window, and the save screen and the Book
// Rooms switch as the in-game interface's openers.
void InstallVoyageScreens();
