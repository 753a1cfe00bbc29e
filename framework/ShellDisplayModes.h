#pragma once
// What the screens ask of the program's shell: the menu display mode when the
// front end shows, and the display mode stored in the settings when a game
// starts. The shell installs its implementation while it runs.

class ShellDisplayModes {
 public:
  virtual ~ShellDisplayModes() = default;
  virtual void InitRenderDevice() = 0;
  virtual void ApplyDisplaySettings() = 0;
};

// Null uninstalls; without a shell both calls do nothing.
void SetShellDisplayModes(ShellDisplayModes* modes);
void InitRenderDevice();
void ApplyDisplaySettings();
