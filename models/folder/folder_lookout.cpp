/*
 * Keeps the GAME FOLDER row's disk question going. Each step takes any answer into the report,
 * asks again when the text changed, a new look was asked for or a recheck fell due, and returns
 * how late the answer is. ask captures its own copies of the text, root and previous report, so
 * the worker never reads the frame's state. The look function sits in an atomic so tests can swap
 * it.
 */
#include "models/folder/folder_lookout.h"

#include <atomic>
#include <utility>

#include "models/folder/folder_check.h"
#include "models/loop/pacing.h"

namespace {

std::atomic<FolderLook> g_folder_look{&look_at_folder};

void ask(FolderLookout& lookout, const FolderReport& report, std::string_view game_folder,
         const std::filesystem::path& package_root, DiskWorker& disk, std::int64_t now_ns) {
  lookout.asked_for = std::string(game_folder);
  lookout.asked_once = true;
  lookout.look_again = false;
  // read_afresh sends an empty previous report so the look does not reuse the last answer. It is
  // cleared here, so only this one question reads afresh.
  FolderReport previous = std::exchange(lookout.read_afresh, false) ? FolderReport{} : report;
  lookout.question.ask(
      disk, now_ns,
      [look = g_folder_look.load(), text = lookout.asked_for, package_root, previous = std::move(previous)]() mutable {
        return look(text, package_root, std::move(previous));
      });
}

}  // namespace

FolderReport look_at_folder(std::string_view game_folder, const std::filesystem::path& package_root,
                            FolderReport previous) {
  // previous is updated in place and returned. When folder, found check and read error all match,
  // it comes back as it was and no file is read.
  update_folder_report(previous, game_folder, check_game_folder(game_folder, package_root), package_root);
  return previous;
}

FolderLook set_folder_look(FolderLook look) { return g_folder_look.exchange(look ? look : &look_at_folder); }

FolderView keep_folder_looked_at(FolderLookout& lookout, FolderReport& report, std::string_view game_folder,
                                 const std::filesystem::path& package_root, DiskWorker& disk, std::int64_t now_ns,
                                 bool seen) {
  if (std::optional<FolderReport> answer = lookout.question.take(disk, now_ns)) {
    report = std::move(*answer);
    lookout.answered = true;
  }
  const bool waiting = lookout.question.waiting();
  const bool text_changed = !lookout.asked_once || lookout.asked_for != game_folder;
  // A recheck falls due only with no question out and the window seen. For example, answered at
  // 1.00 s, it is due from 1.25 s.
  const bool due = !waiting && seen && now_ns - lookout.question.answered_at_ns() >= kFolderRecheckNs;
  if (text_changed || (!waiting && lookout.look_again) || due) {
    ask(lookout, report, game_folder, package_root, disk, now_ns);
  }

  FolderView view;
  // After an edit the old report stays shown but is not current until the answer for the new text
  // arrives.
  view.current = lookout.answered && report.folder == game_folder;
  view.checking = lookout.question.late(now_ns);
  view.not_answering = lookout.question.awaited_longer_than(now_ns, kFolderNotAnsweringNs);
  return view;
}

std::int64_t folder_deadline_ns(const FolderLookout& lookout, bool seen, std::int64_t now_ns) {
  if (lookout.question.waiting()) {
    return nearest_deadline(
        {lookout.question.deadline_ns(now_ns), lookout.question.moment_after(now_ns, kFolderNotAnsweringNs)});
  }
  // 0 is a moment already past, so the loop does not sleep while a requested look is still unsent.
  if (lookout.look_again) return 0;
  return seen ? lookout.question.answered_at_ns() + kFolderRecheckNs : -1;
}
