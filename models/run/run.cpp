/*
 * Connects a run's start and end to the settings stores, the frame loop and the disk worker. play
 * saves settings before starting the child and registers a waiter. take_run_end, called each
 * frame, detects the end and asks for the after-run look, either inline or through the
 * DiskQuestion. ended_code carries the exit code until take_run_end_answer completes the outcome.
 */
#include "models/run/run.h"

#include <string>
#include <utility>

#include "models/loop/wake.h"
#include "platform/process.h"

RunSetup run_setup(const Paths& paths, const GameFolderText& field, bool log_to_file) {
  // data() is read up to its first NUL, as read_game_folder leaves it.
  return RunSetup{paths.package_root, paths.log_dir, std::string(field.data()), log_to_file};
}

RunStart play(RunState& run, Stores& stores, const RunSetup& setup, RunKind kind) {
  // When flush_settings succeeds nothing is unsaved; otherwise the game's unsaved files are named.
  run.unsaved_files = flush_settings(stores) ? std::vector<std::string>{} : unsaved_for_the_game(stores);
  const RunStart started = start_run(run, setup, kind);
  // The child's end wakes the frame loop; without a waiter the loop polls at the frame pace.
  run.child_watched = run.child && platform::watch_child(*run.child, &wake_loop);
  return started;
}

std::optional<std::uint32_t> take_run_end(RunState& run, const std::filesystem::path& package_root, DiskWorker* disk,
                                          std::int64_t now_ns) {
  const std::optional<std::uint32_t> exit_code = take_child_end(run);
  if (!exit_code) return std::nullopt;
  // The files no longer matter once the game has stopped.
  run.unsaved_files.clear();
  const RunEndQuestion question = run_end_question(run, package_root);
  // Without a worker the look runs on this thread and the outcome is set immediately.
  if (!disk) {
    finish_run_end(run, *exit_code, look_after_run(question));
    return exit_code;
  }
  run.ended_code = exit_code;
  // The lambda captures a copy of question, so the worker never touches run.
  run.end_question.ask(*disk, now_ns, [question] { return look_after_run(question); });
  return exit_code;
}

void take_run_end_answer(RunState& run, DiskWorker& disk, std::int64_t now_ns) {
  if (!run.ended_code) return;
  if (std::optional<RunEndLook> look = run.end_question.take(disk, now_ns)) {
    // exchange clears ended_code, so each ended run is completed once.
    finish_run_end(run, *std::exchange(run.ended_code, std::nullopt), *look);
  }
}
