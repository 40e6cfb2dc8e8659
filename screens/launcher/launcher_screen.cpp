// The LAUNCHER tab: the GAME FOLDER row on top, PLAY and the key installation below it.
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/fallback_fonts.h"
#include "models/folder/game_folder.h"
#include "models/folder/meant_folder.h"
#include "models/package/paths.h"
#include "models/package/title_id.h"
#include "models/run/runner.h"
#include "screens/launcher/launcher_screen.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "ui/colours.h"
#include "fonts/faces.h"
#include "text/language.h"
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
// The log lines sit close together: they are one quotation, not separate messages.
constexpr float kLogLineSpacing = 2.0f;
// From this many volume-key folders on there is nothing left to install.
constexpr int kAllKeysFound = 3;
constexpr const char* kFirstRunHint =
    N_("First run on v01.00 files asks for the v01.03 update PKG. Back up your game folder before updating.");

// Browse keeps its width in English and grows with a longer word, taking it from the field.
float browse_width() {
  return std::max(kBrowseWidth, ImGui::CalcTextSize(tr("Browse")).x + 2 * ImGui::GetStyle().FramePadding.x);
}

void spacer(float height) { ImGui::Dummy(ImVec2(0, height)); }

// Where the folder dialog opens: the folder in the field, when there is one.
const char* default_folder(const GameFolder& folder) {
  return folder.game_folder[0] != '\0' ? folder.game_folder.data() : nullptr;
}

// "Game folder found: TITLE (v01.03)", the title cut to what the column leaves it.
void draw_found_line(FallbackFonts& fonts, const GameInfo& game) {
  if (!game.title) {
    coloured_text(kSuccess, tr("Game folder found."));
    return;
  }
  fonts.need(*game.title);
  // The title is the one piece that may be cut: the sentence around it is measured without it.
  const std::string around = game.version ? fill_in(tr("Game folder found: {0} (v{1})"), {"", *game.version})
                                          : fill_in(tr("Game folder found: {0}"), {""});
  const float room = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(around.c_str()).x;
  const std::string title = fit_to_width(*game.title, room);
  coloured_text(kSuccess, game.version ? fill_in(tr("Game folder found: {0} (v{1})"), {title, *game.version})
                                       : fill_in(tr("Game folder found: {0}"), {title}));
  if (game.title_id && *game.title_id != kTitleId) {
    // PLAY stays: regional releases carry other identifiers, and the launch script decides.
    coloured_text(kWarning, fit_to_width(fill_in(tr("This folder holds another game ({0})."), {*game.title_id}),
                                         ImGui::GetContentRegionAvail().x));
  }
}

// "Did you mean ...?" with the button that takes that folder.
void draw_meant_folder(FallbackFonts& fonts, GameFolderText& field, const std::filesystem::path& meant) {
  const char* take_label = tr("Use it");
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button_width = ImGui::CalcTextSize(take_label).x + 2 * style.FramePadding.x;
  const float room = ImGui::GetContentRegionAvail().x - button_width - style.ItemSpacing.x;
  const std::string question = fill_in(tr("Did you mean {0}?"), {short_folder_name(meant)});
  fonts.need(question);
  coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), fit_to_width(question, room));
  ImGui::SameLine();
  // A button one text line high: the row keeps the height of the lines it stands for.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0));
  if (accent_button((std::string(take_label) + "###use_meant").c_str())) set_game_folder(field, platform::utf8_from_path(meant));
  ImGui::PopStyleVar();
}

// The lines under the field take the room of their tallest case (two text lines: another
// game's folder, or the did-you-mean row under the not-found line), so that PLAY below never
// moves as the answer changes.
void keep_folder_lines_room(float top) {
  const float room = 2 * ImGui::GetTextLineHeightWithSpacing();
  ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + room));
}

// What the row says under the field: the last answer about the folder, or that it is looking
// while that answer is late.
void draw_folder_lines(LauncherScreen& tab) {
  const FolderReport& report = tab.folder.folder_report;
  if (tab.folder.game_folder[0] == '\0') {
    coloured_text(kWarning, fill_in(tr("Choose your extracted {0} folder."), {kTitleId}));
  } else if (tab.folder.view.not_answering) {
    wrapped_text(kNotFoundRed, tr("The game folder is not answering. Its disk may be asleep or disconnected."));
  } else if (tab.folder.view.checking) {
    hint_text(tr("Checking the game folder\u2026"));
  } else if (!tab.folder.lookout.answered) {
    // The first answer is on its way: nothing to say for the few moments before it is late.
  } else if (report.found) {
    draw_found_line(tab.fonts, report.game);
  } else if (!report.read_error.empty()) {
    const std::string text = fill_in(tr("That folder could not be read: {0}"), {report.read_error});
    tab.fonts.need(text);
    wrapped_text(kNotFoundRed, text);
  } else {
    const std::filesystem::path param_sfo = std::filesystem::path("sce_sys") / "param.sfo";
    const std::string text = fill_in(tr("No {0} in that folder."), {platform::utf8_from_path(param_sfo)});
    coloured_text(kNotFoundRed, text);
    if (report.meant) draw_meant_folder(tab.fonts, tab.folder.game_folder, *report.meant);
  }
}

// The GAME FOLDER row; returns whether the answer shown says the folder is usable.
bool draw_folder_row(LauncherScreen& tab) {
  coloured_text(kLabel, tr("GAME FOLDER"));
  ImGui::SetNextItemWidth(kFolderFieldWidth + kBrowseWidth - browse_width());
  tab.fonts.need(tab.folder.game_folder.data());
  ImGui::InputText("##game", tab.folder.game_folder.data(), tab.folder.game_folder.size());

  ImGui::SameLine();
  ImGui::BeginDisabled(tab.run.child.has_value() || tab.folder.picker.open);
  if (accent_button((std::string(tr("Browse")) + "###browse").c_str(), ImVec2(browse_width(), 0))) {
    open_folder_dialog(tab.folder.picker, tab.window, default_folder(tab.folder));
  }
  ImGui::EndDisabled();

  const float top = ImGui::GetCursorPosY();
  draw_folder_lines(tab);
  keep_folder_lines_room(top);
  return tab.folder.game_folder[0] != '\0' && tab.folder.lookout.answered && !tab.folder.view.checking &&
         tab.folder.folder_report.found;
}

std::string play_label(const RunState& run) {
  // One id whatever the label says, so the focus and the press stay on the button.
  const char* label = !run.child                   ? tr("PLAY")
                      : run.mode == kKeyInstallRun ? tr("INSTALLING KEYS...")
                                                   : tr("RUNNING...");
  return std::string(label) + "###play";
}

// Under the red line of a failed run: the last lines of its log beside the button that opens
// it. Only as many of the lines as the room left below holds: the column never scrolls for
// them.
void draw_failed_log(FallbackFonts& fonts, const FailedRunLog& log) {
  const char* open_label = tr("Open log file");
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button_width = ImGui::CalcTextSize(open_label).x + 2 * style.FramePadding.x;
  const float lines_width = ImGui::GetContentRegionAvail().x - button_width - style.ItemSpacing.x;
  const float line_pitch = ImGui::GetTextLineHeight() + kLogLineSpacing;
  const auto room = static_cast<std::size_t>(
      std::max(1.0f, (ImGui::GetContentRegionAvail().y + kLogLineSpacing) / line_pitch));
  const std::size_t shown = std::min(room, log.last_lines.size());
  if (shown > 0) {
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, kLogLineSpacing));
    for (std::size_t i = log.last_lines.size() - shown; i < log.last_lines.size(); ++i) {
      const std::string& line = log.last_lines[i];
      fonts.need(line);
      // The end of a line longer than what was read of the log shows by its end.
      hint_text(shows_line_end(line) ? fit_end_to_width(line, lines_width) : fit_to_width(line, lines_width));
    }
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    ImGui::SameLine();
  }
  if (accent_button((std::string(open_label) + "###open_log").c_str())) platform::open_file(log.file);
}

// The line under the buttons: whether the game's files still want their update.
void draw_update_line(const GameInfo& game) {
  const std::optional<AppVersion> version = game.version ? parse_app_version(*game.version) : std::nullopt;
  if (version && *version >= kUpdatedVersion) {
    hint_text(fill_in(tr("Game files are up to date (v{0})."), {*game.version}), kWrapX);
  } else {
    hint_text(tr(kFirstRunHint), kWrapX);
  }
}

}  // namespace

void take_folder_answer(GameFolder& folder, RunState& run) {
  const FolderAnswer answer = take_folder_answer(folder.picker);
  switch (answer.kind) {
    case FolderAnswer::kFailed: run.dialog_failed = true; break;
    case FolderAnswer::kChosen:
      set_game_folder(folder.game_folder, answer.folder);
      run.clear_problem();
      break;
    case FolderAnswer::kNone:
    case FolderAnswer::kCancelled: break;
  }
}

void draw_launcher_tab(LauncherScreen& tab, bool focus_first_control) {
  const bool found = draw_folder_row(tab);
  const bool cache_clearing = tab.cache.clearing();

  spacer(10);
  ImGui::BeginDisabled(tab.run.child.has_value() || !found || cache_clearing);
  bool play_clicked = false;
  {
    const FontScope large(tab.faces.large, kLargeFontPx);
    // With the game there, Enter, Space or the pad's south button starts it.
    if (focus_first_control && found && !tab.run.child) ImGui::SetKeyboardFocusHere();
    play_clicked = accent_button(play_label(tab.run).c_str(), kPlaySize);
  }
  bool keys_clicked = false;
  if (tab.run.keys_found < kAllKeysFound) {
    const FontScope bold(tab.faces.bold, kBoldFontPx);
    keys_clicked = accent_button((std::string(tr("Install Volume Keys...")) + "###install_keys").c_str(), kInstallKeysSize);
  }
  ImGui::EndDisabled();

  const std::string status = status_line(tab.run);
  const std::string notice = notice_line(tab.run);
  if (!notice.empty()) {
    spacer(4);
    tab.fonts.need(notice);
    coloured_text(kSuccess, notice);
  }
  if (!tab.run.unsaved_files.empty()) {
    spacer(4);
    wrapped_text(kWarning, unsaved_for_the_game_line(tab.run.unsaved_files), kWrapX);
  }
  const bool failed_log_shown = !status.empty() && tab.run.failed_log;
  const bool log_lines_shown = failed_log_shown && !tab.run.failed_log->last_lines.empty();
  if (!status.empty()) {
    spacer(4);
    tab.fonts.need(status);
    wrapped_text(kStatusRed, status, kWrapX);
    if (failed_log_shown) draw_failed_log(tab.fonts, *tab.run.failed_log);
    if (tab.run.dialog_failed) wrapped_text(kStatusRed, tr(kNoFolderDialog), kWrapX);
  } else if (tab.run.dialog_failed) {
    spacer(4);
    wrapped_text(kStatusRed, tr(kNoFolderDialog), kWrapX);
  } else if (tab.run.child) {
    const char* running = tab.run.mode == kKeyInstallRun ? tr("Installing volume keys...")
                                                         : tr("Game running. This window returns when it closes.");
    wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), running, kWrapX);
  } else if (cache_clearing && found) {
    wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled),
                 tr("PLAY waits while the shader cache is cleared."), kWrapX);
  }

  // A failed run's log lines take the room of the line under the buttons, which says nothing
  // about why the run failed; without lines to show, the line stays.
  if (!log_lines_shown) {
    spacer(2);
    draw_update_line(found ? tab.folder.folder_report.game : GameInfo{});
  }

  // PLAY acts on the answer the user sees, and only once that answer is for the text in the
  // field: a click in the moment between a change and its answer starts nothing.
  if ((play_clicked || keys_clicked) && found && tab.folder.view.current && !tab.run.child && !cache_clearing) {
    tab.run.asked = keys_clicked ? kKeyInstallRun : kGameRun;
  }
}
