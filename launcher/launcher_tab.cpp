// The LAUNCHER tab: the GAME FOLDER row on top, PLAY and the key installation below it.
#include <imgui.h>

#include <filesystem>

#include "launcher/folder_picker.h"
#include "launcher/runner.h"
#include "launcher/state.h"
#include "launcher/tabs.h"
#include "launcher/window.h"
#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr ImVec4 kNotFoundRed{1.00f, 0.55f, 0.55f, 1.00f};
constexpr ImVec4 kStatusRed{1.00f, 0.62f, 0.62f, 1.00f};

constexpr float kFolderFieldWidth = 312.0f;
constexpr float kBrowseWidth = 120.0f;
constexpr ImVec2 kPlaySize{440, 68};
constexpr ImVec2 kInstallKeysSize{440, 46};
constexpr float kWrapX = 444.0f;
// From this many volume-key folders on there is nothing left to install.
constexpr int kAllKeysFound = 3;

void spacer(float height) { ImGui::Dummy(ImVec2(0, height)); }

// The GAME FOLDER row; returns whether the folder is usable this frame.
bool draw_folder_row(LauncherState& s) {
  coloured_text(kLabel, "GAME FOLDER");
  ImGui::SetNextItemWidth(kFolderFieldWidth);
  ImGui::InputText("##game", s.game_folder.data(), s.game_folder.size());

  ImGui::SameLine();
  ImGui::BeginDisabled(s.child.has_value() || s.picker.open);
  if (accent_button("Browse", ImVec2(kBrowseWidth, 0))) open_folder_dialog(s);
  ImGui::EndDisabled();

  const bool found = folder_found(s.game_folder.data());
  if (s.game_folder[0] == '\0') {
    ImGui::TextColored(kWarning, "Choose your extracted %s folder.", kTitleId);
  } else if (found) {
    coloured_text(kSuccess, "Game folder found.");
  } else {
    const std::filesystem::path param_sfo = std::filesystem::path("sce_sys") / "param.sfo";
    const std::string text = "No " + platform::utf8_from_path(param_sfo) + " in that folder.";
    coloured_text(kNotFoundRed, text);
  }
  return found;
}

const char* play_label(const LauncherState& s) {
  if (!s.child) return "PLAY";
  return s.mode == kKeyInstallRun ? "INSTALLING KEYS..." : "RUNNING...";
}

}  // namespace

void draw_launcher_tab(LauncherState& s, bool focus_first_control) {
  const bool found = draw_folder_row(s);

  spacer(10);
  ImGui::BeginDisabled(s.child.has_value() || !found);
  bool play_clicked = false;
  {
    const FontScope large(s.font_large, kLargeFontPx);
    // With the game there, Enter, Space or the pad's south button starts it.
    if (focus_first_control && found && !s.child) ImGui::SetKeyboardFocusHere();
    play_clicked = accent_button(play_label(s), kPlaySize);
  }
  bool keys_clicked = false;
  if (s.keys_found < kAllKeysFound) {
    const FontScope bold(s.font_bold, kBoldFontPx);
    keys_clicked = accent_button("Install Volume Keys...", kInstallKeysSize);
  }
  ImGui::EndDisabled();

  if (!s.notice.empty() && s.status.empty()) {
    spacer(4);
    coloured_text(kSuccess, s.notice);
  }
  if (!s.status.empty()) {
    spacer(4);
    wrapped_text(kStatusRed, s.status, kWrapX);
  } else if (s.child) {
    const char* running = s.mode == kKeyInstallRun ? "Installing volume keys..."
                                                   : "Game running. This window returns when it closes.";
    coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), running);
  }

  spacer(2);
  hint_text("First run on v01.00 files asks for the v01.03 update PKG. Back up your game folder before updating.",
            kWrapX);

  if ((play_clicked || keys_clicked) && found && !s.child) {
    // A game run leaves the desktop to the game at once; a key install keeps the window.
    if (start_run(s, keys_clicked ? kKeyInstallRun : kGameRun) == RunStart::kGameRun) minimise_window(s.window);
  }
}
