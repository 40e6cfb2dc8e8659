// The OPTIONS tab's body, drawn inside the content area the frame loop opens for it.
#pragma once

#include <filesystem>
#include <string>

#include "models/cache/cache_clearing.h"

class FallbackFonts;
class Ini;
struct Language;

// What the OPTIONS tab keeps of its own from frame to frame.
struct OptionsState {
  bool log_to_file = true;                    // the "Write log file" switch, as the launcher settings say
  const Language* language_choice = nullptr;  // the language the player just chose, taken at the
                                              // start of the next frame
};

// What the OPTIONS tab shows and changes; the launcher hands it in every frame.
struct OptionsTab {
  Ini& game_settings;                    // the game's settings file
  Ini& launcher_settings;                // the launcher's own, for "log_to_file"
  bool& log_to_file;                     // the "Write log file" switch
  const std::filesystem::path& log_dir;  // where the game's logs go
  bool game_running;                     // a child runs: the cache is in use
  CacheClearing& cache;                  // "Clear shader cache" and its answer
  bool focus_first_control;              // this frame, put the keyboard and pad focus on the
                                         // first control
  const Language*& language_choice;      // set when the player chooses a language
  FallbackFonts& fonts;                  // told what the languages' own names need
};

void draw_options_tab(OptionsTab& tab);

// The OPTIONS tab's sentence for the last emptying of the shader cache, or that it is being
// emptied: success only when nothing stayed, "already empty" only when nothing was there.
// Empty while there is nothing to say.
std::string shader_cache_line(const CacheClearing& cache);
// The sentence for one emptying's tally.
std::string shader_cache_message(const Emptying& emptying);
