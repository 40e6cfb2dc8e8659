// The frame loop's pace: whether the loop runs frames at the frame pace, or sleeps in the
// event wait until something can change, and for how long. A plain model with the clock
// handed in, so that each decision can be checked as a table. (Whether a frame presents is the
// kept frame's answer: kept_frame.h.)
//
// A launcher that waits must cost nothing: a frame whose picture is the one on screen presents
// nothing, and while nothing moves the loop sleeps until an event (input, the child's end, the
// disk worker's answer, the folder dialog's answer) or the nearest deadline of the launcher's
// own clocks. While something moves (a key or button held, an open popup, the moments after
// input when the GUI still settles: hover delays, tooltips) frames keep the frame pace.
#pragma once

#include <cstdint>
#include <initializer_list>

inline constexpr std::int64_t kFramePaceNs = 16'000'000;
// After the last input the GUI still changes by itself for a while (a tooltip shows after the
// pointer rested, a hover highlight follows a click): frames go on at the pace for this long.
inline constexpr std::int64_t kSettleAfterInputNs = 700'000'000;
// A deadline is never trusted for longer than this: a clock that jumped back must not make the
// loop sleep for the jump.
inline constexpr std::int64_t kLongestSleepNs = 2'000'000'000;
// Dear ImGui's caret: on for 0.8 s and off for 0.4 s of every 1.2 s, after staying on for 0.3 s
// more after each input. The loop wakes a little after each change, so the frame sees it.
inline constexpr std::int64_t kCaretHoldNs = 300'000'000;
inline constexpr std::int64_t kCaretOnNs = 800'000'000;
inline constexpr std::int64_t kCaretCycleNs = 1'200'000'000;
inline constexpr std::int64_t kCaretMarginNs = 20'000'000;

// What the frame loop keeps for its pace from one frame to the next.
struct FrameLoop {
  std::int64_t last_input_ns = -1;  // when input last came; -1: never
  bool redraw = true;               // the system asked for the window anew (the first frame too)
  bool drew = false;                // the last frame drew something new
};

// What moves this frame.
struct Motion {
  bool seen = false;             // the window can be seen (not minimised, hidden or covered)
  bool drew = false;             // the frame drew a new picture: the next one looks whether the
                                 // GUI has settled (a window sized to what it holds takes two)
  bool key_held = false;         // a key or pad button is down
  bool button_held = false;      // a mouse button is down (a click, a drag)
  bool popup_open = false;       // a combo's list or another popup is open
  bool typing = false;           // a text field has the keyboard: its caret blinks
  bool child_unwatched = false;  // a child runs and nothing tells the loop of its end
};

// What the loop knows at the end of a frame.
struct PaceInput {
  std::int64_t now_ns = 0;
  std::int64_t frame_start_ns = 0;  // when this frame began
  std::int64_t last_input_ns = -1;  // when input last came (-1: never); it resets the caret
  Motion motion;
  std::int64_t deadline_ns = -1;  // the nearest deadline of the launcher's clocks; -1: none
};

struct Pace {
  enum Kind { kSleep, kWaitForEvent } kind = kSleep;
  // kSleep: sleep this long, events or not (the frame pace). kWaitForEvent: wait at most this
  // long for an event; -1: until one comes.
  std::int64_t ns = 0;
};

// The nearest of `deadlines` (each -1 when its clock has nothing due), -1 when none is.
std::int64_t nearest_deadline(std::initializer_list<std::int64_t> deadlines);

// When a caret that input reset at `reset_ns` next turns on or off after `now_ns`, with the
// margin that makes the frame see the change.
std::int64_t next_caret_change_ns(std::int64_t reset_ns, std::int64_t now_ns);

// How the loop waits after a frame.
Pace next_pace(const PaceInput& input);
