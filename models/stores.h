// The three settings files the launcher edits, and their side of the frame loop. A store
// writes a lone change at once but holds back quick ones to keep the frame pace, and keeps
// changes its file cannot take yet; this is where they reach the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "models/bindings/panel.h"
#include "settings/ini.h"

struct Stores {
  Ini game_settings;              // the game's settings file (OPTIONS)
  Ini launcher_settings;          // the launcher's own settings file
  KavriControls::Panel controls;  // the controls editor over the bindings file (CONTROLS)
};

// Once per frame, whether the window is seen or not, with the clock's reading for the frame:
// begins the stores' new frame, writes what they held back once its time has come, and lets
// held stores try their files again.
void sync_settings(Stores& stores, std::int64_t now_ns);

// Writes every store's waiting changes now: before a run starts, so the game reads what the
// user chose, and when the launcher ends. A file another program is writing is waited for up
// to two seconds. True when every change is on disk.
bool flush_settings(Stores& stores);

// The files the game reads whose changes are not on disk (after a flush that could not write
// them), by the names the user knows them by; none when every change is saved.
std::vector<std::string> unsaved_for_the_game(const Stores& stores);

// A file's changes that wait because the file cannot take them.
struct KeptChanges {
  std::string file;   // its name as the user knows it
  std::size_t count;  // changes kept, each key once
};
// Every file that keeps changes, in the order game, launcher, bindings; none when none waits.
std::vector<KeptChanges> kept_changes(const Stores& stores);

// The name a settings file goes by for the user: its file name.
std::string file_name_of(const Ini& store);

// When the frame loop must wake for the stores: a held-back write's time, a held store's next
// try. -1: nothing due.
std::int64_t stores_deadline_ns(const Stores& stores);
