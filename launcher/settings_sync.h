// The settings stores' side of the frame loop. A store writes a lone change at once but holds
// back quick ones to keep the frame pace, and keeps changes its file cannot take yet; this is
// where they reach the disk.
#pragma once

struct LauncherState;

// Once per frame, whether the window is seen or not: begins the stores' new frame, writes what
// they held back once its time has come, and lets held stores try their files again.
void sync_settings(LauncherState& s);

// Writes every store's waiting changes now: before a run starts, so the game reads what the
// user chose, and when the launcher ends.
void flush_settings(LauncherState& s);
