// The frame loop's pace as a table: what makes it keep the frame pace, what it sleeps for when
// nothing moves, and which deadlines wake it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "models/loop/pacing.h"

namespace {

// Nanoseconds in a millisecond; every time in PaceInput and every Pace.ns below is in nanoseconds.
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;

// One row of the pacing table: the input, the kind of wait expected and its length, where -1 (as
// the rows use it) means a wait with no timeout at all.
struct Case {
  const char* name;
  PaceInput in;
  Pace::Kind kind;
  std::int64_t ns;
};

// A quiet, seen window: the last frame began at 10 s, ended 2 ms later, input 5 s ago.
PaceInput quiet() {
  // Nothing in motion is set, so this input alone must give kWaitForEvent with -1; each row then
  // changes exactly one thing.
  PaceInput in;
  in.frame_start_ns = 10 * kSecond;
  // The frame has already used 2 ms of its pace, which is why a paced sleep is kFramePaceNs - 2 ms
  // rather than the whole pace.
  in.now_ns = in.frame_start_ns + 2 * kMs;
  in.last_input_ns = 5 * kSecond;
  in.motion.seen = true;
  return in;
}

// Takes the lambda by value and applies it to a fresh copy of quiet(), so rows never share or leak
// edits.
template <typename Change>
PaceInput quiet_with(Change change) {
  PaceInput in = quiet();
  change(in);
  return in;
}

TEST(Pacing, WhatMovesKeepsThePaceAndAQuietLoopSleepsUntilItsNextDeadline) {
  // What is left of the pace: the sleep that makes the next frame start one kFramePaceNs after
  // this one began.
  const std::int64_t rest = kFramePaceNs - 2 * kMs;
  const Case cases[] = {
      {"nothing moves, nothing due: wait for an event", quiet(), Pace::kWaitForEvent, -1},
      {"a key held", quiet_with([](PaceInput& in) { in.motion.key_held = true; }), Pace::kSleep, rest},
      {"a key held while minimised (it may be released over the game)", quiet_with([](PaceInput& in) {
         in.motion.key_held = true;
         // Even unseen, a held key keeps the pace, unlike the button and popup in the unseen row
         // below.
         in.motion.seen = false;
       }),
       Pace::kSleep, rest},
      {"a mouse button down", quiet_with([](PaceInput& in) { in.motion.button_held = true; }), Pace::kSleep, rest},
      {"a popup open", quiet_with([](PaceInput& in) { in.motion.popup_open = true; }), Pace::kSleep, rest},
      {"the last frame drew something new", quiet_with([](PaceInput& in) { in.motion.drew = true; }), Pace::kSleep,
       rest},
      {"input 100 ms ago: the GUI settles", quiet_with([](PaceInput& in) { in.last_input_ns = in.now_ns - 100 * kMs; }),
       Pace::kSleep, rest},
      {"input long enough ago", quiet_with([](PaceInput& in) { in.last_input_ns = in.now_ns - kSettleAfterInputNs; }),
       Pace::kWaitForEvent, -1},
      {"a child without a waiter is polled at the pace, even minimised", quiet_with([](PaceInput& in) {
         // A child process nobody waits on must be polled, so seen = false does not stop the
         // pacing here.
         in.motion.child_unwatched = true;
         in.motion.seen = false;
       }),
       Pace::kSleep, rest},
      {"unseen: a button or popup does not animate anything", quiet_with([](PaceInput& in) {
         in.motion.seen = false;
         // With seen false these two flags alone no longer keep the pace, and no deadline is set,
         // so the loop waits with no timeout.
         in.motion.popup_open = in.motion.button_held = true;
       }),
       Pace::kWaitForEvent, -1},
      {"a deadline 240 ms on", quiet_with([](PaceInput& in) { in.deadline_ns = in.now_ns + 240 * kMs; }),
       Pace::kWaitForEvent, 240 * kMs},
      {"a deadline due now keeps the pace, never spins",
       quiet_with([](PaceInput& in) { in.deadline_ns = in.now_ns - 5 * kMs; }), Pace::kSleep, rest},
      {"a deadline within the pace", quiet_with([](PaceInput& in) { in.deadline_ns = in.now_ns + 3 * kMs; }),
       Pace::kSleep, rest},
      {"a deadline an hour off (a clock that jumped) is not trusted that long",
       quiet_with([](PaceInput& in) { in.deadline_ns = in.now_ns + 3600 * kSecond; }), Pace::kWaitForEvent,
       kLongestSleepNs},
      {"a clock that went back before the frame began", quiet_with([](PaceInput& in) {
         // Elapsed time would be negative here, so the expected sleep is the whole pace, not the
         // pace plus a second.
         in.now_ns = in.frame_start_ns - kSecond;
         in.motion.key_held = true;
       }),
       Pace::kSleep, kFramePaceNs},
      {"a frame that took longer than the pace", quiet_with([](PaceInput& in) {
         // With 40 ms spent, the expected sleep is 0: the remainder is clamped rather than going
         // negative.
         in.now_ns = in.frame_start_ns + 40 * kMs;
         in.motion.key_held = true;
       }),
       Pace::kSleep, 0},
      {"typing: woken for the caret's first blink", quiet_with([](PaceInput& in) {
         in.motion.typing = true;
         // The expected wait is the caret's first change time minus the time since input; e.g.
         // input kSettleAfterInputNs ago leaves kCaretHoldNs + kCaretOnNs + kCaretMarginNs -
         // kSettleAfterInputNs to go.
         in.last_input_ns = in.now_ns - kSettleAfterInputNs;
       }),
       Pace::kWaitForEvent, kCaretHoldNs + kCaretOnNs + kCaretMarginNs - kSettleAfterInputNs},
      {"typing in a window nobody sees: no blink to show", quiet_with([](PaceInput& in) {
         in.motion.typing = true;
         in.motion.seen = false;
       }),
       Pace::kWaitForEvent, -1},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output, since every row runs through the same two expectations.
    SCOPED_TRACE(c.name);
    const Pace pace = next_pace(c.in);
    EXPECT_EQ(pace.kind, c.kind);
    EXPECT_EQ(pace.ns, c.ns);
  }
}

TEST(Pacing, TheCaretIsWokenForEachChangeOnTime) {
  // Reset at 0: on until 1.1 s, off until 1.5 s, on until 2.3 s, off until 2.7 s, ...
  const std::int64_t reset = 0;
  // now: the clock; next: the caret change due after it, before kCaretMarginNs is added.
  const struct {
    std::int64_t now, next;
  } cases[] = {
      {0, 1100 * kMs},
      {1000 * kMs, 1100 * kMs},
      {1100 * kMs + kCaretMarginNs, 1500 * kMs},
      {1200 * kMs, 1500 * kMs},
      {1500 * kMs + kCaretMarginNs, 2300 * kMs},
      {2299 * kMs, 2300 * kMs},
      {2600 * kMs, 2700 * kMs},
      {120 * kSecond + 1100 * kMs + 30 * kMs, 120 * kSecond + 1500 * kMs},
  };
  // After the first 1.1 s the blink repeats every 1.2 s: at 121.13 s, 120.03 s have passed since
  // the first change, which is 100 cycles plus 30 ms into the off phase, so the next change is at
  // 121.5 s.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.now / kMs) + " ms");
    // A wake at exactly change + margin counts as past that change, as the 1100 ms + margin row
    // expects 1500 ms.
    EXPECT_EQ(next_caret_change_ns(reset, c.now), c.next + kCaretMarginNs);
  }
}

TEST(Pacing, TheNearestDeadlineOfTheLaunchersClocks) {
  // -1 means a clock with no deadline: it is skipped, and with none left the result is -1.
  EXPECT_EQ(nearest_deadline({}), -1);
  EXPECT_EQ(nearest_deadline({-1, -1}), -1);
  EXPECT_EQ(nearest_deadline({-1, 700, 250, -1, 900}), 250);
  // 0 is a real deadline and wins over 5; only -1 is treated as absent.
  EXPECT_EQ(nearest_deadline({0, 5}), 0);
}

}  // namespace
