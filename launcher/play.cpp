#include "launcher/play.h"

#include "launcher/run/volume_keys.h"

RunSetup run_setup(const Paths& paths, const GameFolderText& field, const OptionsState& options) {
  return RunSetup{paths.package_root, paths.log_dir, std::string(field.data()), options.log_to_file};
}

RunStart play(RunState& run, Stores& stores, const RunSetup& setup, RunKind kind) {
  run.unsaved_settings = flush_settings(stores) ? std::string() : unsaved_for_the_game(stores);
  return start_run(run, setup, kind);
}

std::optional<std::uint32_t> end_of_run(RunState& run, Stores& stores, FolderReport& report,
                                        const std::filesystem::path& package_root) {
  const std::optional<std::uint32_t> exit_code = check_child(run);
  if (!exit_code) return std::nullopt;
  stores.game_settings.load();
  run.unsaved_settings.clear();
  run.keys_found = installed_keys(package_root);
  report = FolderReport{};
  return exit_code;
}
