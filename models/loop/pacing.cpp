#include "models/loop/pacing.h"

#include <algorithm>

std::int64_t nearest_deadline(std::initializer_list<std::int64_t> deadlines) {
  std::int64_t nearest = -1;
  for (const std::int64_t deadline : deadlines) {
    if (deadline >= 0 && (nearest < 0 || deadline < nearest)) nearest = deadline;
  }
  return nearest;
}

std::int64_t next_caret_change_ns(std::int64_t reset_ns, std::int64_t now_ns) {
  const std::int64_t cycle_start = reset_ns + kCaretHoldNs;
  if (now_ns < cycle_start + kCaretOnNs) return cycle_start + kCaretOnNs + kCaretMarginNs;
  const std::int64_t into = (now_ns - cycle_start) % kCaretCycleNs;
  const std::int64_t base = now_ns - into;
  // Off at kCaretOnNs into a cycle, on again at its end; with the margin, the change that
  // is due is the first one whose time plus the margin is still ahead.
  for (const std::int64_t change : {base + kCaretOnNs, base + kCaretCycleNs, base + kCaretCycleNs + kCaretOnNs}) {
    if (change + kCaretMarginNs > now_ns) return change + kCaretMarginNs;
  }
  return base + 2 * kCaretCycleNs + kCaretMarginNs;
}

Pace next_pace(const PaceInput& in) {
  const Motion& m = in.motion;
  // A clock that went back counts as no time gone.
  const std::int64_t since_frame = std::max<std::int64_t>(0, in.now_ns - in.frame_start_ns);
  const std::int64_t rest_of_frame = std::max<std::int64_t>(0, kFramePaceNs - since_frame);
  const bool settling =
      in.last_input_ns >= 0 && in.now_ns >= in.last_input_ns && in.now_ns - in.last_input_ns < kSettleAfterInputNs;
  const bool moving =
      m.key_held || m.child_unwatched || (m.seen && (m.drew || m.button_held || m.popup_open || settling));
  if (moving) return {Pace::kSleep, rest_of_frame};

  std::int64_t deadline = in.deadline_ns;
  if (m.seen && m.typing && in.last_input_ns >= 0) {
    deadline = nearest_deadline({deadline, next_caret_change_ns(in.last_input_ns, in.now_ns)});
  }
  if (deadline < 0) return {Pace::kWaitForEvent, -1};
  const std::int64_t wait = std::clamp<std::int64_t>(deadline - in.now_ns, 0, kLongestSleepNs);
  // A deadline due now or within this frame's pace still keeps the pace: no loop runs faster.
  if (wait <= rest_of_frame) return {Pace::kSleep, rest_of_frame};
  return {Pace::kWaitForEvent, wait};
}
