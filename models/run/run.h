// The run as one owner: a click on PLAY or the key install starts it (every waiting settings
// change written first, for the game reads the files as it starts), each frame watches for
// its end, and the disk's look after it (keys installed, the log's last lines) completes
// what it came to. The launcher around the run (the window, the pads, the game folder) follows
// in shell/play.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "models/folder/game_folder.h"
#include "models/loop/disk_worker.h"
#include "models/package/paths.h"
#include "models/run/runner.h"
#include "models/stores.h"

// What the runner reads for a run of the game folder in `field`.
RunSetup run_setup(const Paths& paths, const GameFolderText& field, bool log_to_file);

// Starts a run of `kind`: the settings files get every waiting change first, for the game
// reads them as it starts; the files that could not take theirs are named in `unsaved_files`.
RunStart play(RunState& run, Stores& stores, const RunSetup& setup, RunKind kind);

// Once a frame before the GUI: whether the child has ended. Once it has, the disk is asked (on
// a lane of `disk`, or here when it is null) for the volume keys now installed and the failed
// run's log, and the exit code is returned, once.
std::optional<std::uint32_t> take_run_end(RunState& run, const std::filesystem::path& package_root, DiskWorker* disk,
                                          std::int64_t now_ns);

// Once a frame: the disk's look after the run that ended, once it has come, completes the
// run's outcome.
void take_run_end_answer(RunState& run, DiskWorker& disk, std::int64_t now_ns);
