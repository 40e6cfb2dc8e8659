// The OPTIONS tab: the game's settings, the launcher's log switch, the log folder and the shader
// cache. Every control shows what the settings store holds this frame and writes at once.
#include "screens/options/options_screen.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "fonts/fallback_fonts.h"
#include "models/package/paths.h"
#include "models/run/runner.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "screens/kept_changes.h"
#include "screens/options/choices.h"
#include "settings/ini.h"
#include "text/language.h"
#include "ui/colours.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fs = std::filesystem;

namespace {

constexpr float kControlColumn = 190;  // where every control starts, from the region's left, at least
constexpr float kControlWidth = 250;   // combos and the slider
constexpr float kHintWrap = 432;       // hint texts wrap here, from the region's left
constexpr float kAccentButtonWidth = 200;
constexpr float kMessageGap = 12;

// Every row's label, so that the controls' column can start after the widest in this language.
constexpr const char* kRowLabels[] = {N_("Window mode"),
                                      N_("Frame rate limit"),
                                      N_("FPS counter"),
                                      N_("Internal resolution"),
                                      N_("Graphics quality"),
                                      N_("Anisotropic filtering"),
                                      "FSR",
                                      N_("FSR upscale output"),
                                      N_("Sharpening"),
                                      N_("Write log file"),
                                      N_("Language")};

// Called at a row's start. Never so far right that the controls lose their width: a label
// longer than the column leaves it takes a second line instead.
float control_column() {
  float widest = 0;
  for (const char* label : kRowLabels) widest = std::max(widest, ImGui::CalcTextSize(tr(label)).x);
  const float widest_fits = std::max(kControlColumn, widest + ImGui::GetStyle().ItemSpacing.x * 2);
  return std::min(widest_fits, ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - kControlWidth);
}

// A combo or slider keeps its width while the row has room.
void set_control_width() { ImGui::SetNextItemWidth(std::min(kControlWidth, ImGui::GetContentRegionAvail().x)); }

// A button as wide as the others, or wider when its words need it.
bool wide_button(const char* english, const char* id) {
  const char* label = tr(english);
  const float width = std::max(kAccentButtonWidth, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
  return accent_button((std::string(label) + id).c_str(), ImVec2(width, 0));
}

void row(const char* english) { row_label(tr(english), control_column()); }

void section_header(const char* text, bool first = false) {
  if (!first) ImGui::Spacing();  // the first header sits under the region's own top spacing
  wrapped_text(kLabel, tr(text));
  ImGui::Separator();
}

void hint(std::string_view text) { hint_text(text, kHintWrap); }

// Draws the combo and, while it is open, the rows `offered` accepts; returns the clicked row, or
// -1. Clicking the row already shown still counts, so that picking it rewrites the file as the
// user asked.
template <typename Row, typename Offered>
int combo_rows(const char* id, const Row* table, int rows, int shown, Offered offered) {
  set_control_width();
  if (!begin_combo(id, tr(table[shown].label))) return -1;
  int clicked = -1;
  for (int row = 0; row < rows; ++row) {
    if (!offered(row)) continue;
    // The row's id is its place, not its words, so the list keeps its focus when they change.
    ImGui::PushID(row);
    if (ImGui::Selectable((std::string(tr(table[row].label)) + "###row").c_str(), row == shown)) clicked = row;
    ImGui::PopID();
  }
  ImGui::EndCombo();
  return clicked;
}

template <typename Row>
int combo_rows(const char* id, const Row* table, int rows, int shown) {
  return combo_rows(id, table, rows, shown, [](int) { return true; });
}

void combo(const char* label, const char* id, const Opt* table, int rows, Ini& ini, const char* key,
           const char* fallback) {
  const int shown = shown_row(table, rows, ini.str(key, fallback));
  row(label);
  const int clicked = combo_rows(id, table, rows, shown);
  if (clicked >= 0) ini.set(key, table[clicked].value);
}

// Returns the internal resolution the rows below it work with: the one just picked, if any.
const ResOpt& internal_resolution_row(Ini& ini) {
  int shown = shown_resolution(ini.str("render_resolution", "native"));
  row(N_("Internal resolution"));
  const int clicked = combo_rows("##render_resolution", kResolutions, static_cast<int>(std::size(kResolutions)), shown);
  if (clicked >= 0) {
    ini.set("render_resolution", kResolutions[clicked].value);
    shown = clicked;
  }
  return kResolutions[shown];
}

void output_row(Ini& ini, const ResOpt& internal) {
  const std::string stored = ini.str("output_res", "native");
  const int shown = shown_output(stored, internal);
  // The upscaler only enlarges, and keeps the shape: a stored size the internal resolution cannot
  // be enlarged to becomes native at once, so the file never holds what the combo cannot show.
  if (stored != kOutputs[shown].value) ini.set("output_res", kOutputs[shown].value);
  row(N_("FSR upscale output"));
  const int clicked = combo_rows("##output_res", kOutputs, static_cast<int>(std::size(kOutputs)), shown,
                                 [&internal](int row) { return row == 0 || output_fits(internal, kOutputs[row]); });
  if (clicked >= 0) ini.set("output_res", kOutputs[clicked].value);
}

void checkbox_row(const char* label, const char* id, Ini& ini, const char* key, bool ticked) {
  row(label);
  if (ImGui::Checkbox(id, &ticked)) ini.set(key, ticked ? "1" : "0");
}

void sharpening_row(Ini& ini) {
  int percent = sharpening_percent(ini.num("sharpen", 0), ini.str("sharpness", "0"));
  row(N_("Sharpening"));
  set_control_width();
  // Typed-in values (Ctrl+click) are held to the slider's ends too: the game expects a fraction
  // of one.
  if (ImGui::SliderInt("##sharpening", &percent, 0, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp)) {
    ini.set("sharpness", sharpness_text(percent));
    ini.set("sharpen", percent != 0 ? "1" : "0");
  }
}

std::string log_hint() {
  // Names the folder the way the user's own file manager spells it.
  static const std::string folder = platform::utf8_from_path(derive_paths({}).log_dir.make_preferred());
  return fill_in(tr("Saves everything the game prints to {0}, so crash details survive. Keeps the {1} newest logs. "
                    "Attach the file to bug reports."),
                 {folder, std::to_string(kLogsKept)});
}

void open_log_folder(const fs::path& log_dir) {
  std::error_code ec;
  fs::create_directories(log_dir, ec);  // the file manager says so if this failed
  platform::open_folder(log_dir);
}

void clear_shader_cache(OptionsTab& tab) {
  // The running game holds the cache open and may be writing it.
  if (tab.game_running || tab.cache.clearing()) return;
  tab.cache.asked = true;  // emptied off the UI thread: a slow disk holds no frame
}

void draw_game_settings(Ini& game) {
  section_header(N_("DISPLAY"), true);
  combo(N_("Window mode"), "##display_mode", kDisplayModes, static_cast<int>(std::size(kDisplayModes)), game,
        "display_mode", "windowed");
  combo(N_("Frame rate limit"), "##fps_limit", kFpsLimits, static_cast<int>(std::size(kFpsLimits)), game, "fps_limit",
        "0");
  checkbox_row(N_("FPS counter"), "##show_fps", game, "show_fps", game.num("show_fps", 0) != 0);

  section_header(N_("RENDERING (applied on restart)"));
  const ResOpt& internal = internal_resolution_row(game);
  combo(N_("Graphics quality"), "##graphics_quality", kQualities, static_cast<int>(std::size(kQualities)), game,
        "graphics_quality", "max");
  combo(N_("Anisotropic filtering"), "##anisotropy", kAniso, static_cast<int>(std::size(kAniso)), game, "anisotropy",
        "0");

  section_header(N_("UPSCALING"));
  combo("FSR", "##upscaler", kUpscalers, static_cast<int>(std::size(kUpscalers)), game, "upscaler", "off");
  output_row(game, internal);
  sharpening_row(game);
  hint(
      tr("FSR output has no effect while FSR is off. Picking the same size as the internal resolution gives FSR "
         "anti-aliasing only."));
}

// Every language by its own name, so a player finds theirs whatever the launcher speaks now. The
// choice is kept under its code, and takes over from the next frame on, so no frame mixes two.
void language_row(OptionsTab& tab) {
  row(N_("Language"));
  const Language& current = tab.language_choice ? *tab.language_choice : current_language();
  set_control_width();
  tab.fonts.need(current.own_name);
  if (!begin_combo("##language", current.own_name)) return;
  for (const Language& language : kLanguages) {
    tab.fonts.need(language.own_name);
    if (ImGui::Selectable(language.own_name, &language == &current)) {
      tab.language_choice = &language;
      tab.launcher_settings.set(kLanguageSettingKey, language.code);
    }
  }
  ImGui::EndCombo();
}

void draw_logging(OptionsTab& tab) {
  section_header(N_("LOGGING"));
  row(N_("Write log file"));
  if (ImGui::Checkbox("##log", &tab.log_to_file)) tab.launcher_settings.set("log_to_file", tab.log_to_file ? "1" : "0");
  language_row(tab);
  hint(log_hint());
  if (wide_button(N_("Open log folder"), "###open_log_folder")) open_log_folder(tab.log_dir);
}

void draw_shader_cache(OptionsTab& tab) {
  section_header(N_("SHADER CACHE"));
  hint(
      tr("If the game shows exploding or stretched geometry, deleting the shader cache usually fixes it. It is "
         "rebuilt automatically; expect some stutter the first time through each area."));
  if (wide_button(N_("Clear shader cache"), "###clear_shader_cache")) clear_shader_cache(tab);
  const std::string message = shader_cache_line(tab.cache);
  if (!message.empty()) {
    ImGui::SameLine(0, kMessageGap);
    ImGui::AlignTextToFramePadding();
    // Beside the button, wrapped: a message about what stayed does not fit on one line there.
    wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), message);
  }
}

}  // namespace

void draw_options_tab(OptionsTab& tab) {
  // Shows what the game will read: an edit another program made is picked up within a second.
  tab.game_settings.follow(tab.game_settings.now_ns());
  const std::initializer_list<KeptFile> kept{kept_file(tab.game_settings), kept_file(tab.launcher_settings)};
  // Kept changes are told under the rows, in a band of their own: a line that comes and goes
  // never moves a row the player aims at.
  const float band = kept_changes_height(kept);
  ImGui::BeginChild("##opts", ImVec2(0, band > 0.0f ? -band : 0.0f), ImGuiChildFlags_NavFlattened,
                    ImGuiWindowFlags_NoBackground);
  ImGui::Spacing();
  if (tab.focus_first_control) ImGui::SetKeyboardFocusHere();
  draw_game_settings(tab.game_settings);
  draw_logging(tab);
  draw_shader_cache(tab);
  ImGui::Dummy(ImVec2(0, 6));
  hint(
      tr("Changes are saved immediately and apply the next time the game starts. The in-game menu (Insert) edits "
         "the same settings."));
  ImGui::EndChild();
  kept_changes_line(kept);
}

std::string shader_cache_line(const CacheClearing& cache) {
  if (cache.late) return tr("Clearing the shader cache\u2026");
  return cache.answer ? shader_cache_message(*cache.answer) : std::string();
}

std::string shader_cache_message(const Emptying& emptying) {
  if (!emptying.readable) return tr("The shader cache could not be read.");
  if (emptying.stuck > 0) {
    return fill_in(trn("Not fully cleared: {0} item could not be removed.",
                       "Not fully cleared: {0} items could not be removed.", emptying.stuck),
                   {std::to_string(emptying.stuck)});
  }
  return emptying.removed > 0 ? tr("Shader cache cleared.") : tr("The shader cache is already empty.");
}
