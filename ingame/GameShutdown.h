#pragma once
// Tearing a running game down so that the front end can take over: used by
// the exit confirmation, the welcome-to-port dialog, the end of a game and
// the front end's dialogs. The caller pushes the front end's layers after it.
class CGameWorld;

// Safe to call from a layer's own update: the layers are only marked, and the
// world deletes them in its next pass.
void ShutDownGame(CGameWorld& world);

// Forgets what a game kept beside its layers and level: the structure
// catalogue and character types its logic read when it was added, the
// interactions, use points and deck marks, whose numbering starts afresh. A
// game is then the same from the same seed and input however many ran before
// it. Called once the game's level is gone, whose objects point into them.
void ForgetEndedGame();
