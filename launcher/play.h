// A run as the launcher around it sees it: what a click on PLAY or on the key install does
// before the runner starts the child, and what the end of a run brings back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "launcher/folder/game_folder.h"
#include "launcher/paths.h"
#include "launcher/run/runner.h"
#include "launcher/stores.h"
#include "settings/options_tab.h"

// What the runner reads for a run of the game folder in `field`.
RunSetup run_setup(const Paths& paths, const GameFolderText& field, const OptionsState& options);

// Starts a run of `kind`: the settings files get every waiting change first, for the game
// reads them as it starts.
RunStart play(RunState& run, Stores& stores, const RunSetup& setup, RunKind kind);

// Once a frame before the GUI: when the child has ended, the game settings are read again (the
// game's own menu edits them), and the disk is asked (on `worker`, or here when it is null)
// for the volume keys now installed and the failed run's log; what the game folder holds is
// looked at anew (the run may have updated the game's files). Returns the exit code of a run
// that ended; the caller brings the window back then.
std::optional<std::uint32_t> end_of_run(RunState& run, Stores& stores, GameFolder& folder,
                                        const std::filesystem::path& package_root, DiskWorker* worker);

// Once a frame: the disk's look after the run that ended, once it has come, sets the run's line.
void take_run_end_answer(RunState& run);
