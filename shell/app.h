// Start-up and shutdown of the launcher around its frame loop.
#pragma once

#include <filesystem>

struct LauncherState;

// Exit codes of the launcher process.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoWindow = 2;  // SDL, the window or the renderer could not be made

// The whole run: start-up, frame loop, shutdown. Returns the process exit code.
int run_launcher();

// Start-up after SDL_Init, for the package at `package_root`: paths, settings stores,
// controls editor, game folder, window and GUI, volume keys. False when the window or its
// renderer cannot be made (the caller then quits SDL and exits with kExitNoWindow).
bool start_up(LauncherState& state, const std::filesystem::path& package_root);

// Everything after the frame loop but SDL_Quit: lets go of a running child, shuts the GUI down.
void shut_down(LauncherState& state);
