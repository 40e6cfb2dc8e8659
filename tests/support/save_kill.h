// Saves killed at random moments: the settings file must always be whole, and what a killed
// save leaves behind must go with the next save. POSIX only (fork and SIGKILL).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

struct SaveKillTally {
  int kills = 0;
  int torn = 0;                    // kills after which the file was neither the old nor the new one
  int left_temporary = 0;          // kills after which a temporary file lay beside the settings file
  int temporaries_after_save = 0;  // temporary files that the next save did not clear, summed
};

// `reset_and_save` writes `old_bytes` to `file` through the store under test (in this
// process). Each round forks a child that runs `save_forever` (saving `new_bytes` over and
// over), kills it after a random few milliseconds, looks at `file` and the files beside it,
// then calls `reset_and_save` again. The number of rounds is `rounds`, or the value of the
// environment variable GLIMWICK_SAVE_KILLS when set (for the long runs behind the figures).
SaveKillTally kill_saves(const std::filesystem::path& file, const std::string& old_bytes, const std::string& new_bytes,
                         const std::function<void()>& reset_and_save, const std::function<void()>& save_forever,
                         int rounds);

// Prints `tally` under `store`'s name (the figures behind the notes) and expects what every
// store must give: some saves were killed, no file was torn, no temporary file outlived the
// next save.
void expect_killed_saves_harmless(const char* store, const SaveKillTally& tally);
