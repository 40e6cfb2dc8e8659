// What the LAUNCHER tab says of the last run: the red line of a failure (with where its
// details went), the green line of a key install that worked, and the amber line of a start
// whose settings could not all be saved.
#include <filesystem>
#include <string>
#include <vector>

#include "models/package/paths.h"
#include "models/run/runner.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "screens/launcher/launcher_screen.h"
#include "text/language.h"

std::string status_line(const RunState& run) {
  const RunOutcome& outcome = run.outcome;
  if (!is_failure(outcome)) return {};
  switch (outcome.kind) {
    case RunOutcome::kNone: return {};
    case RunOutcome::kFilesMissing: {
      // Named from the package root, as the player's file manager spells them.
      const Paths in_package = derive_paths({});
      return fill_in(tr("Launcher files are missing ({0}, {1}). Re-extract the full package."),
                     {platform::utf8_from_path(std::filesystem::path(in_package.interpreter).make_preferred()),
                      platform::utf8_from_path(std::filesystem::path(in_package.launch_script).make_preferred())});
    }
    case RunOutcome::kStartFailed: {
      const std::string error = fill_in(tr(platform::kStartErrorPattern),
                                        {std::to_string(outcome.error), platform::start_error_detail(outcome.error)});
      return fill_in(tr("Couldn't start the game launcher ({0})."), {error});
    }
    case RunOutcome::kEnded: break;
  }
  // A written log gets its own button under the line, so the line need not send the user
  // through OPTIONS to find it. Each line is one whole sentence pair, so that a language can
  // word the second sentence to follow its first.
  const std::string code = exit_code_text(outcome.exit_code);
  if (outcome.run == kKeyInstallRun) {
    switch (outcome.log) {
      case LogState::kWritten:
        return fill_in(tr("Installing the volume keys failed (exit code {0}). Details are in the log file."), {code});
      case LogState::kGone:
        return fill_in(tr("Installing the volume keys failed (exit code {0}). The log file is no longer there, so no "
                          "details can be shown."),
                       {code});
      case LogState::kNone:
      case LogState::kNotWritten: break;
    }
    return fill_in(tr("Installing the volume keys failed (exit code {0}). The log file could not be written, so no "
                      "details were saved."),
                   {code});
  }
  switch (outcome.log) {
    case LogState::kNone:
      return fill_in(tr("The game closed unexpectedly (exit code {0}). Turn on \"Write log file\" in Options to "
                        "capture details next time."),
                     {code});
    case LogState::kWritten:
      return fill_in(tr("The game closed unexpectedly (exit code {0}). Details were saved to the log file."), {code});
    case LogState::kGone:
      return fill_in(tr("The game closed unexpectedly (exit code {0}). The log file is no longer there, so no details "
                        "can be shown."),
                     {code});
    case LogState::kNotWritten: break;
  }
  return fill_in(tr("The game closed unexpectedly (exit code {0}). The log file could not be written, so no details "
                    "were saved."),
                 {code});
}

std::string notice_line(const RunState& run) {
  return keys_were_installed(run.outcome) ? tr("Volume keys installed. They take effect the next time the game starts.")
                                          : std::string();
}

std::string unsaved_for_the_game_line(const std::vector<std::string>& files) {
  const std::string joined = joined_with_and(files);
  return fill_in(files.size() == 1
                     ? tr("Changes to {0} could not be saved, so the game starts with the settings the file holds.")
                     : tr("Changes to {0} could not be saved, so the game starts with the settings the files hold."),
                 {joined});
}
