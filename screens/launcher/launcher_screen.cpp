// The LAUNCHER tab: the GAME FOLDER row on top, PLAY and the key installation below it.
#include "screens/launcher/launcher_screen.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/faces.h"
#include "fonts/fallback_fonts.h"
#include "models/folder/game_folder.h"
#include "models/folder/meant_folder.h"
#include "models/package/paths.h"
#include "models/package/title_id.h"
#include "models/run/runner.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "text/language.h"
#include "ui/colours.h"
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
// A line measured this little taller than the room left still fits: rounding.
constexpr float kRoomSlackPx = 0.5f;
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

// The sentences of the lines under the field, each made from what it quotes.
std::string found_sentence(const GameInfo& game, std::string_view title) {
  return game.version ? fill_in(tr("Game folder found: {0} (v{1})"), {title, *game.version})
                      : fill_in(tr("Game folder found: {0}"), {title});
}
std::string other_game_sentence(std::string_view title_id) {
  return fill_in(tr("This folder holds another game ({0})."), {title_id});
}
std::string read_error_sentence(std::string_view error) {
  return fill_in(tr("That folder could not be read: {0}"), {error});
}
std::string meant_sentence(std::string_view folder) { return fill_in(tr("Did you mean {0}?"), {folder}); }
std::string choose_folder_sentence() { return fill_in(tr("Choose your extracted {0} folder."), {kTitleId}); }
std::string not_found_sentence() {
  const std::filesystem::path param_sfo = std::filesystem::path("sce_sys") / "param.sfo";
  return fill_in(tr("No {0} in that folder."), {platform::utf8_from_path(param_sfo)});
}
const char* not_answering_sentence() {
  return tr("The game folder is not answering. Its disk may be asleep or disconnected.");
}
const char* checking_sentence() { return tr("Checking the game folder\u2026"); }
const char* no_dialog_sentence() { return tr(kNoFolderDialog); }

// "Use it" beside the did-you-mean question, and the width the question wraps in beside it.
const char* use_it_label() { return tr("Use it"); }
float meant_question_width() {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button_width = ImGui::CalcTextSize(use_it_label()).x + 2 * style.FramePadding.x;
  return std::max(1.0f, ImGui::GetContentRegionAvail().x - button_width - style.ItemSpacing.x);
}

// The lines under the field take the room of their tallest case in the player's language,
// measured with the launcher's words and the shortest quotations, so that PLAY below never
// moves as the answer changes. A quotation (a game's title, a folder's name, the system's words
// for an error) then takes what its case leaves of that room.
struct FolderLinesRoom {
  int lines = 0;  // text lines
  int items = 0;  // separate lines of text, each followed by the item spacing
  float height() const { return lines * ImGui::GetTextLineHeight() + items * ImGui::GetStyle().ItemSpacing.y; }
};

FolderLinesRoom folder_lines_room() {
  const float width = ImGui::GetContentRegionAvail().x;
  const auto one = [width](std::string_view text) { return wrapped_line_count(text, width); };
  const GameInfo other_game{std::string(), std::string(kTitleId), std::string("01.03")};
  const FolderLinesRoom cases[] = {
      {one(choose_folder_sentence()), 1},
      {one(no_dialog_sentence()), 1},
      {one(not_answering_sentence()), 1},
      {one(checking_sentence()), 1},
      {sentence_line_count([&](std::string_view t) { return found_sentence(other_game, t); }, width) +
           one(other_game_sentence(kTitleId)),
       2},
      {sentence_line_count(read_error_sentence, width), 1},
      {one(not_found_sentence()) + sentence_line_count(meant_sentence, meant_question_width()), 2},
  };
  FolderLinesRoom room;
  for (const FolderLinesRoom& c : cases) {
    if (c.height() > room.height()) room = c;
  }
  return room;
}

// "Game folder found: TITLE (v01.03)", the title cut to what the sentence's own lines leave it;
// and the line that says when the folder holds another game.
void draw_found_line(FallbackFonts& fonts, const GameInfo& game) {
  if (!game.title) {
    wrapped_text(kSuccess, tr("Game folder found."));
    return;
  }
  fonts.need(*game.title);
  const bool other = game.title_id && *game.title_id != kTitleId;
  const float width = ImGui::GetContentRegionAvail().x;
  // The title takes what the sentence's own lines leave it (one line, in most languages).
  const SentenceAround found = [&game](std::string_view title) { return found_sentence(game, title); };
  sentence_with_quotation(kSuccess, found, *game.title, sentence_line_count(found, width));
  if (other) {
    // PLAY stays: regional releases carry other identifiers, and the launch script decides.
    fonts.need(*game.title_id);
    sentence_with_quotation(kWarning, other_game_sentence, *game.title_id,
                            wrapped_line_count(other_game_sentence(kTitleId), width));
  }
}

// "Did you mean ...?" with the button that takes that folder, in `lines` lines at most.
void draw_meant_folder(FallbackFonts& fonts, GameFolderText& field, const std::filesystem::path& meant, int lines) {
  const std::string folder = short_folder_name(meant);
  fonts.need(folder);
  const float wrap_x = ImGui::GetCursorPosX() + meant_question_width();
  sentence_with_quotation(ImGui::GetStyleColorVec4(ImGuiCol_Text), meant_sentence, folder, std::max(1, lines), wrap_x);
  ImGui::SameLine();
  // A button one text line high: the row keeps the height of the lines it stands for.
  if (line_button((std::string(use_it_label()) + "###use_meant").c_str())) {
    set_game_folder(field, platform::utf8_from_path(meant));
  }
}

void keep_folder_lines_room(float top, const FolderLinesRoom& room) {
  ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + room.height()));
}

// What the row says under the field: the last answer about the folder, or that it is looking
// while that answer is late.
void draw_folder_lines(LauncherScreen& tab, const FolderLinesRoom& room) {
  const FolderReport& report = tab.folder.folder_report;
  if (tab.run.dialog_failed) {
    // Browse opened nothing: the row says what to do instead, until the field is typed in.
    wrapped_text(kNotFoundRed, no_dialog_sentence());
  } else if (tab.folder.game_folder[0] == '\0') {
    wrapped_text(kWarning, choose_folder_sentence());
  } else if (tab.folder.view.not_answering) {
    wrapped_text(kNotFoundRed, not_answering_sentence());
  } else if (tab.folder.view.checking) {
    hint_text(checking_sentence());
  } else if (!tab.folder.lookout.answered) {
    // The first answer is on its way: nothing to say for the few moments before it is late.
  } else if (report.found) {
    draw_found_line(tab.fonts, report.game);
  } else if (!report.read_error.empty()) {
    tab.fonts.need(report.read_error);
    sentence_with_quotation(kNotFoundRed, read_error_sentence, report.read_error, room.lines);
  } else {
    const std::string not_found = not_found_sentence();
    wrapped_text(kNotFoundRed, not_found);
    if (report.meant) {
      // The question takes the lines the room has left under the red line.
      const float line = ImGui::GetTextLineHeight(), spacing = ImGui::GetStyle().ItemSpacing.y;
      const float left =
          room.height() - wrapped_line_count(not_found, ImGui::GetContentRegionAvail().x) * line - spacing;
      draw_meant_folder(tab.fonts, tab.folder.game_folder, *report.meant, static_cast<int>((left - spacing) / line));
    }
  }
}

// The GAME FOLDER row; returns whether the answer shown says the folder is usable.
bool draw_folder_row(LauncherScreen& tab) {
  wrapped_text(kLabel, tr("GAME FOLDER"));
  ImGui::SetNextItemWidth(kFolderFieldWidth + kBrowseWidth - browse_width());
  tab.fonts.need(tab.folder.game_folder.data());
  if (ImGui::InputText("##game", tab.folder.game_folder.data(), tab.folder.game_folder.size())) {
    tab.run.dialog_failed = false;  // typed in, as the line about the missing dialog asked
  }

  ImGui::SameLine();
  ImGui::BeginDisabled(tab.run.child.has_value() || tab.folder.picker.open);
  if (accent_button((std::string(tr("Browse")) + "###browse").c_str(), ImVec2(browse_width(), 0))) {
    open_folder_dialog(tab.folder.picker, tab.window, default_folder(tab.folder));
  }
  ImGui::EndDisabled();

  const float top = ImGui::GetCursorPosY();
  const FolderLinesRoom room = folder_lines_room();
  draw_folder_lines(tab, room);
  keep_folder_lines_room(top, room);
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

// ---- the lines under the buttons ----------------------------------------------------------
// What the tab says under PLAY, most important first: the line about the last run or the one
// running, then the update line. Each line after the first shows only where the room left in
// the column holds it whole, so the column never scrolls: the update line gives way first.

// The height `text` takes from the cursor, wrapped at kWrapX, `gap` below the item above.
float height_of_line(std::string_view text, float gap) {
  return gap + wrapped_line_count(text, wrap_width(kWrapX)) * ImGui::GetTextLineHeight();
}

// A line `gap` further below the item above than the item spacing puts it.
void line_below(const ImVec4& colour, std::string_view text, float gap) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + gap);
  wrapped_text(colour, text, kWrapX);
}

// Draws the line where the column still holds it; says whether it did.
bool line_below_where_room(const ImVec4& colour, std::string_view text, float gap) {
  if (height_of_line(text, gap) > ImGui::GetContentRegionAvail().y + kRoomSlackPx) return false;
  line_below(colour, text, gap);
  return true;
}

// Under the red line of a failed run: the last lines of its log, the first of them beside the
// button that opens it (one text line high), the rest, where the error itself stands, the
// column's whole width. Only as many of the lines as the room left below holds: the column
// never scrolls for them. Returns whether any line shows.
bool draw_failed_log(FallbackFonts& fonts, const FailedRunLog& log) {
  const char* open_label = tr("Open log file");
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button_width = ImGui::CalcTextSize(open_label).x + 2 * style.FramePadding.x;
  const float column_width = ImGui::GetContentRegionAvail().x;
  const float line_pitch = ImGui::GetTextLineHeight() + kLogLineSpacing;
  const auto room =
      static_cast<std::size_t>(std::max(1.0f, (ImGui::GetContentRegionAvail().y + kLogLineSpacing) / line_pitch));
  const std::size_t shown = std::min(room, log.last_lines.size());
  const std::size_t first = log.last_lines.size() - shown;
  const auto log_line = [&](std::size_t i, float width) {
    const std::string& line = log.last_lines[i];
    fonts.need(line);
    // The end of a line longer than what was read of the log shows by its end.
    quotation_line(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), line, width,
                   shows_line_end(line) ? QuotationShows::kEnd : QuotationShows::kStart);
  };
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, kLogLineSpacing));
  if (shown > 0) {
    log_line(first, column_width - button_width - style.ItemSpacing.x);
    ImGui::SameLine();
  }
  if (line_button((std::string(open_label) + "###open_log").c_str())) platform::open_file(log.file);
  for (std::size_t i = first + 1; i < log.last_lines.size(); ++i) log_line(i, column_width);
  ImGui::PopStyleVar();
  return shown > 0;
}

// The line under the buttons: whether the game's files still want their update.
std::string update_line(const GameInfo& game) {
  const std::optional<AppVersion> version = game.version ? parse_app_version(*game.version) : std::nullopt;
  if (version && *version >= kUpdatedVersion) return fill_in(tr("Game files are up to date (v{0})."), {*game.version});
  return tr(kFirstRunHint);
}

// What the tab says of the last run, or of the one running; returns whether a failed run's
// log lines took the update line's place.
bool draw_run_lines(LauncherScreen& tab, bool found, bool cache_clearing) {
  const ImVec4 grey = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
  const std::string status = status_line(tab.run);
  const std::string notice = notice_line(tab.run);
  if (!status.empty()) {
    tab.fonts.need(status);
    line_below(kStatusRed, status, 4);
    return tab.run.failed_log && draw_failed_log(tab.fonts, *tab.run.failed_log);
  }
  if (!notice.empty()) {
    line_below(kSuccess, notice, 4);
  } else if (tab.run.child) {
    if (!tab.run.unsaved_files.empty()) line_below(kWarning, unsaved_for_the_game_line(tab.run.unsaved_files), 4);
    line_below_where_room(grey,
                          tab.run.mode == kKeyInstallRun ? tr("Installing volume keys...")
                                                         : tr("Game running. This window returns when it closes."),
                          0);
  } else if (cache_clearing && found) {
    line_below(grey, tr("PLAY waits while the shader cache is cleared."), 0);
  }
  return false;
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
    keys_clicked =
        accent_button((std::string(tr("Install Volume Keys...")) + "###install_keys").c_str(), kInstallKeysSize);
  }
  ImGui::EndDisabled();

  // A failed run's log lines take the room of the update line, which says nothing about why
  // the run failed; without lines to show, the line stays where the room holds it.
  if (!draw_run_lines(tab, found, cache_clearing)) {
    line_below_where_room(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled),
                          update_line(found ? tab.folder.folder_report.game : GameInfo{}), 2);
  }

  // PLAY acts on the answer the user sees, and only once that answer is for the text in the
  // field: a click in the moment between a change and its answer starts nothing.
  if ((play_clicked || keys_clicked) && found && tab.folder.view.current && !tab.run.child && !cache_clearing) {
    tab.run.asked = keys_clicked ? kKeyInstallRun : kGameRun;
  }
}
