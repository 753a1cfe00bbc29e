#pragma once
// Tearing a running game down so that the front end can take over: used by
// the exit confirmation, the welcome-to-port dialog, the end of a game and
// the front end's dialogs. The caller pushes the front end's layers after it.
class CGameWorld;

// Safe to call from a layer's own update: the layers are only marked, and the
// world deletes them in its next pass.
void ShutDownGame(CGameWorld& world);
