// The GAME FOLDER row's questions to the disk: whether the folder named is the game's, what its
// param.sfo says, or which folder the user likely meant. The frame shows the last answer and
// never waits for one; a row whose answer is late says it is looking, and one the disk has not
// answered for a few seconds says the folder is not answering.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "models/folder/folder_report.h"
#include "models/loop/disk_question.h"

// An answer later than this turns the row into "Checking the game folder…".
inline constexpr std::int64_t kFolderAnswerLateNs = 250'000'000;
// An answer later than this: the folder's disk does not answer (asleep, disconnected).
inline constexpr std::int64_t kFolderNotAnsweringNs = 3'000'000'000;
// While the window is seen the folder is looked at again this long after the last answer, so
// that a folder that appears, goes or changes on disk shows within that time.
inline constexpr std::int64_t kFolderRecheckNs = 250'000'000;

struct FolderLookout {
  DiskQuestion<FolderReport> question{kFolderAnswerLateNs};
  std::string asked_for;     // the field's text the newest question is about
  bool asked_once = false;   // a question has been asked
  bool answered = false;     // the report holds an answer
  bool look_again = false;   // the next step asks anew, whatever the clock says
  bool read_afresh = false;  // and reads param.sfo again even if nothing else changed
};

// What the row shows this frame, worked out by the frame before the GUI.
struct FolderView {
  bool checking = false;       // the answer is late: the row says it is looking, PLAY waits
  bool not_answering = false;  // and so late that the folder's disk does not answer
  bool current = false;        // the report shown answers the field's text as it is now
};

// The look at a folder the worker makes: found or not (a relative name is taken from
// `package_root`, where the game is started), and then param.sfo or the folder meant.
// `previous` is the last answer, so param.sfo is read again only when the folder or the found
// check changed. Runs on the worker.
using FolderLook = FolderReport (*)(std::string_view game_folder, const std::filesystem::path& package_root,
                                    FolderReport previous);
FolderReport look_at_folder(std::string_view game_folder, const std::filesystem::path& package_root,
                            FolderReport previous);
// Puts `look` in the place of look_at_folder and returns the one it replaces, so that tests
// can stand in a disk that answers slowly or never. Null restores the real one.
FolderLook set_folder_look(FolderLook look);

// Once before and once after the GUI: takes the answer to the newest question into `report`,
// and asks again when the field's text changed, a new look was asked for, or (while `seen`)
// the last answer is kFolderRecheckNs old. Returns what the row shows.
FolderView keep_folder_looked_at(FolderLookout& lookout, FolderReport& report, std::string_view game_folder,
                                 const std::filesystem::path& package_root, DiskWorker& disk, std::int64_t now_ns,
                                 bool seen);

// When the frame loop must wake for this row: the moments its answer turns late and the disk
// counts as not answering, or its next look while the window is seen. -1: nothing due (a
// late answer wakes the loop when it comes).
std::int64_t folder_deadline_ns(const FolderLookout& lookout, bool seen, std::int64_t now_ns);
