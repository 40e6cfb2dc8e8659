// Everything the launcher keeps from one frame to the next, owned by main for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "controls/panel.h"
#include "launcher/backdrop.h"
#include "launcher/controllers.h"
#include "launcher/folder_picker.h"
#include "launcher/input_gate.h"
#include "launcher/kept_frame.h"
#include "launcher/log_tail.h"
#include "launcher/scale.h"
#include "platform/process.h"
#include "settings/ini.h"
#include "settings/title_id.h"
#include "ui/fallback_fonts.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct ImFont;

enum Tab : int { kTabLauncher = 0, kTabOptions = 1, kTabControls = 2 };

inline constexpr std::size_t kGameFolderBytes = 4096;

struct LauncherState {
  // paths, fixed at start-up
  std::filesystem::path package_root;
  std::filesystem::path launcher_dir;
  std::filesystem::path title_dir;
  std::filesystem::path log_dir;
  std::filesystem::path game_folder_file;

  Ini game_settings;
  Ini launcher_settings;
  KavriControls::Panel controls;

  std::array<char, kGameFolderBytes> game_folder{};  // UTF-8, NUL-terminated
  FolderPicker picker;
  FolderReport folder_report;  // what the GAME FOLDER row says beyond found or not found

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  float scale = 1.0f;  // device pixels per design unit the window is sized for
  std::optional<DesignPoint> pointer;  // where the mouse was last seen over the window
  ImFont* font_regular = nullptr;
  ImFont* font_bold = nullptr;
  ImFont* font_large = nullptr;
  FallbackFonts fallback_fonts;  // the system's fonts behind these, for characters they lack
  SDL_Texture* background_tex = nullptr;
  SDL_Texture* logo_tex = nullptr;
  SDL_Texture* controller_tex = nullptr;
  SDL_Texture* shade_tex = nullptr;
  Backdrop backdrop;  // the layers behind the GUI composed into one texture, made by the first frame
  KeptFrame kept_frame;  // the last picture drawn, shown again while nothing changes
  int tab = kTabLauncher;
  bool quit = false;
  Controllers controllers;         // every game controller connected
  InputGate input_gate;            // keys and pads after a run, until the user lets go
  bool focus_first_control = true;  // the tab shown next puts the keyboard and pad focus on its
                                    // first control (PLAY on the LAUNCHER tab)

  std::string status;   // red error line of the LAUNCHER tab
  std::string notice;   // green success line of the LAUNCHER tab
  std::filesystem::path log_path;
  bool log_opened = false;  // the current or last run's output went to log_path
  std::uintmax_t log_header_bytes = 0;  // the launcher's header before the child's output in log_path
  std::optional<FailedRunLog> failed_log;  // shown under `status` until the next run starts
  int mode = 0;         // RunKind of the current or last run (runner.h)
  std::optional<platform::Child> child;

  int keys_found = 0;
  bool log_to_file = true;
  std::string shader_cache_message;
};
