// The OPTIONS tab's body, drawn inside the content area the frame loop opens for it.
#pragma once

#include <filesystem>
#include <string>

class FallbackFonts;
class Ini;
struct Language;

// What the OPTIONS tab keeps of its own from frame to frame.
struct OptionsState {
  bool log_to_file = true;           // the "Write log file" switch, as the launcher settings say
  std::string shader_cache_message;  // the answer to the last "Clear shader cache"
  const Language* language_choice = nullptr;  // the language the player just chose, taken at the
                                              // start of the next frame
  bool clear_cache_asked = false;    // "Clear shader cache" was pressed; the launcher empties it
                                     // off the UI thread
  bool cache_clearing = false;       // it is being emptied
  bool cache_clearing_late = false;  // for long enough that the tab says so
};

// What the OPTIONS tab shows and changes; the launcher hands it in every frame.
struct OptionsTab {
  Ini& game_settings;                        // the game's settings file
  Ini& launcher_settings;                    // the launcher's own, for "log_to_file"
  bool& log_to_file;                         // the "Write log file" switch
  std::string& shader_cache_message;         // the answer to the last "Clear shader cache"
  const std::filesystem::path& log_dir;      // where the game's logs go
  bool game_running;                         // a child runs: the cache is in use
  bool& clear_cache_asked;                   // set when "Clear shader cache" is pressed
  bool cache_clearing;                       // the cache is being emptied: the button waits
  bool cache_clearing_late;                  // and has been for a while: the tab says so
  bool focus_first_control;                  // this frame, put the keyboard and pad focus on the
                                             // first control
  const Language*& language_choice;          // set when the player chooses a language
  FallbackFonts& fonts;                      // told what the languages' own names need
};

void draw_options_tab(OptionsTab& tab);
