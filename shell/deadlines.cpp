/*
 * Decides how the frame loop waits after each frame. motion_of gathers what is active now (a seen
 * window, a drawn frame, held keys, pad inputs or mouse buttons, an open popup, text input, an
 * unwatched child), and nearest_need_ns finds the earliest moment an owner needs a frame.
 * next_pace turns both into either a plain sleep or an event wait with a timeout. After an event
 * wait, the rest of the frame pace is still slept, so one frame takes in a whole burst of events.
 */
#include "shell/deadlines.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include "models/loop/pacing.h"
#include "settings/clock.h"
#include "shell/input.h"
#include "shell/state.h"
#include "shell/window/desktop.h"

namespace {

bool mouse_button_held() { return SDL_GetMouseState(nullptr, nullptr) != 0; }

Motion motion_of(const LauncherState& s) {
  Motion m;
  m.seen = window_is_seen(s.win.window);
  m.drew = s.loop.drew;
  m.key_held = any_key_held() || s.pads.controllers.held();
  m.button_held = mouse_button_held();
  m.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  m.typing = ImGui::GetIO().WantTextInput;
  m.child_unwatched = s.run.child && !s.run.child_watched;
  return m;
}

}  // namespace

// Owners tied to a tab or to a seen window report -1, the value for no need, through `when`
// otherwise, so they do not set the deadline while off screen.
std::int64_t nearest_need_ns(const LauncherState& s, bool seen, std::int64_t start_ns, std::int64_t now_ns) {
  const auto when = [](bool needed, std::int64_t at) { return needed ? at : std::int64_t{-1}; };
  return nearest_deadline({
      stores_deadline_ns(s.stores),
      when(seen && s.tab == kTabControls, s.stores.controls.NextCheckNs()),
      when(seen && s.tab == kTabOptions, s.stores.game_settings.next_follow_ns(now_ns)),
      folder_deadline_ns(s.folder.lookout, seen, now_ns),
      folder_dialog_deadline_ns(s.folder.picker, start_ns),
      s.pads.input_gate.next_need_ns(),
      when(seen, s.win.fallback_fonts.next_need_ns()),
      cache_clearing_deadline_ns(s.cache, now_ns),
  });
}

void wait_for_next_frame(LauncherState& s, std::int64_t start_ns) {
  PaceInput in;
  in.now_ns = monotonic_ns();
  in.frame_start_ns = start_ns;
  in.last_input_ns = s.loop.last_input_ns;
  in.motion = motion_of(s);
  in.deadline_ns = nearest_need_ns(s, in.motion.seen, start_ns, in.now_ns);
  const Pace pace = next_pace(in);
  if (pace.kind == Pace::kSleep) {
    SDL_DelayNS(static_cast<Uint64>(pace.ns));
    return;
  }
  constexpr std::int64_t kNsPerMs = 1'000'000;
  // A negative pace waits with no timeout. Otherwise nanoseconds are rounded up to whole
  // milliseconds, so 1,500,000 ns gives 2 ms and the wait does not end before the deadline.
  const Sint32 timeout_ms = pace.ns < 0 ? -1 : static_cast<Sint32>((pace.ns + kNsPerMs - 1) / kNsPerMs);
  SDL_WaitEventTimeout(nullptr, timeout_ms);
  // Events come in bursts (a pointer moving): one frame takes a frame pace's worth of them.
  const std::int64_t since = monotonic_ns() - start_ns;
  if (since >= 0 && since < kFramePaceNs) SDL_DelayNS(static_cast<Uint64>(kFramePaceNs - since));
}
