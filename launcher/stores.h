// The three settings files the launcher edits, and their side of the frame loop. A store
// writes a lone change at once but holds back quick ones to keep the frame pace, and keeps
// changes its file cannot take yet; this is where they reach the disk.
#pragma once

#include <cstdint>
#include <string>

#include "controls/panel.h"
#include "settings/ini.h"

struct Stores {
  Ini game_settings;            // the game's settings file (OPTIONS)
  Ini launcher_settings;        // the launcher's own settings file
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

// The changes the game would read that are not on disk (after a flush that could not write
// them), as the LAUNCHER tab says it when a run starts; empty when there are none.
std::string unsaved_for_the_game(const Stores& stores);

// How many changes wait for each file that cannot take them, as the question before the
// launcher closes names them: "N changes to FILE", joined; empty when none waits.
std::string unsaved_changes(const Stores& stores);
