/*
 * Keeps the folder check off the UI thread. keep_folder_looked_at takes the worker's answer to the
 * newest question and asks again when the text changes, a new look is flagged or a seen answer
 * grows older than kFolderRecheckNs. It reports whether the answer matches the text, and
 * folder_deadline_ns tells the loop when one falls due.
 */
#include "launcher/folder/folder_lookout.h"

#include <atomic>
#include <utility>

#include "launcher/folder/folder_check.h"

namespace {

std::atomic<FolderLook> g_folder_look{&look_at_folder};

void ask(FolderLookout& lookout, const FolderReport& report, std::string_view game_folder, DiskWorker& worker,
         std::int64_t now_ns) {
  // The number ties each answer to its question; take is handed only the newest number.
  const std::uint64_t question = ++lookout.question;
  lookout.asked_for = std::string(game_folder);
  lookout.asked_at_ns = now_ns;
  lookout.waiting = true;
  lookout.look_again = false;
  // read_afresh is used up here: this one question starts from an empty report instead of the last
  // one.
  FolderReport previous = std::exchange(lookout.read_afresh, false) ? FolderReport{} : report;
  const FolderLook look = g_folder_look.load();
  worker.ask(DiskWorker::kFolderLook, [look, question, text = lookout.asked_for, previous = std::move(previous),
                                       mailbox = lookout.mailbox]() mutable {
               mailbox->put(question, look(text, std::move(previous)));
             });
}

}  // namespace

FolderReport look_at_folder(std::string_view game_folder, FolderReport previous) {
  update_folder_report(previous, game_folder, folder_found(game_folder));
  return previous;
}

FolderLook set_folder_look(FolderLook look) { return g_folder_look.exchange(look ? look : &look_at_folder); }

FolderView keep_folder_looked_at(FolderLookout& lookout, FolderReport& report, std::string_view game_folder,
                                 DiskWorker& worker, std::int64_t now_ns, bool seen) {
  if (lookout.waiting) {
    if (std::optional<FolderReport> answer = lookout.mailbox->take(lookout.question)) {
      report = std::move(*answer);
      lookout.waiting = false;
      lookout.answered = true;
      lookout.answered_at_ns = now_ns;
    }
  }
  // Question 0 means nothing was ever asked, so the first call always asks.
  const bool text_changed = lookout.question == 0 || lookout.asked_for != game_folder;
  const bool due = !lookout.waiting && seen && now_ns - lookout.answered_at_ns >= kFolderRecheckNs;
  if (text_changed || (!lookout.waiting && lookout.look_again) || due) ask(lookout, report, game_folder, worker, now_ns);

  FolderView view;
  // An answer to an earlier text leaves current false.
  view.current = lookout.answered && report.folder == game_folder;
  // A clock that went back never makes an answer late.
  view.checking = lookout.waiting && now_ns - lookout.asked_at_ns > kFolderAnswerLateNs;
  return view;
}

std::int64_t folder_deadline_ns(const FolderLookout& lookout, bool seen, std::int64_t now_ns) {
  if (lookout.waiting) {
    // The +1 matches the strict > in keep_folder_looked_at: at this moment checking first turns
    // true.
    const std::int64_t late_at = lookout.asked_at_ns + kFolderAnswerLateNs + 1;
    return now_ns < late_at ? late_at : -1;
  }
  // 0 asks the loop to wake at once, so the next frame can ask.
  if (lookout.look_again) return 0;
  return seen ? lookout.answered_at_ns + kFolderRecheckNs : -1;
}
