/*
 * Runs the game shell and returns its code; the inner block destroys the shell before the window
 * system quits.
 */
#include "game/GameShell.h"
#include "platform/Window.h"

int main() {
  int code = 0;
  {
    CGameShell shell;
    code = shell.Run();
  }
  platform::QuitWindowSystem();
  return code;
}
