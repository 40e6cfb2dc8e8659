/*
 * Ties a run to the frame loop. play writes waiting settings, starts the child and asks for a wake
 * when it ends. end_of_run notices that end, reloads the game settings and either looks at the
 * disk at once or hands the look to the worker. take_run_end_answer later applies the worker's
 * answer.
 */
#include "launcher/play.h"

#include <utility>

#include "launcher/loop/wake.h"
#include "platform/process.h"

RunSetup run_setup(const Paths& paths, const GameFolderText& field, const OptionsState& options) {
  return RunSetup{paths.package_root, paths.log_dir, std::string(field.data()), options.log_to_file};
}

RunStart play(RunState& run, Stores& stores, const RunSetup& setup, RunKind kind) {
  flush_settings(stores);
  const RunStart started = start_run(run, setup, kind);
  // The child's end wakes the frame loop; without a waiter the loop polls at the frame pace.
  run.child_watched = run.child && platform::watch_child(*run.child, &wake_loop);
  return started;
}

std::optional<std::uint32_t> end_of_run(RunState& run, Stores& stores, GameFolder& folder,
                                        const std::filesystem::path& package_root, DiskWorker* worker) {
  const std::optional<std::uint32_t> exit_code = take_child_end(run);
  if (!exit_code) return std::nullopt;
  stores.game_settings.load();
  folder.lookout.look_again = true;
  folder.lookout.read_afresh = true;
  const RunEndQuestion question = run_end_question(run, package_root);
  if (!worker) {
    finish_run_end(run, *exit_code, look_after_run(question));
    return exit_code;
  }
  run.ended_code = exit_code;
  // Each ask gets a fresh number, so an answer left from an earlier question fails take's match
  // and is dropped.
  const std::uint64_t asked = ++run.end_question;
  worker->ask(DiskWorker::kRunEnd, [question, asked, mailbox = run.end_mailbox] {
    mailbox->put(asked, look_after_run(question));
  });
  return exit_code;
}

void take_run_end_answer(RunState& run) {
  if (!run.ended_code) return;
  // Only an answer numbered like end_question counts. ended_code is emptied once it is applied, so
  // a later call does nothing.
  if (std::optional<RunEndLook> look = run.end_mailbox->take(run.end_question)) {
    finish_run_end(run, *std::exchange(run.ended_code, std::nullopt), *look);
  }
}
