// After a run ends, nothing the user held or pressed while the game had the screen may act on
// the launcher: keys and pad buttons count again only once the window has the focus, nothing is
// held, and no key has come in for a short quiet time (a key held down keeps repeating, and the
// system does not always tell which presses are repeats of one made before the window came
// back).
#pragma once

#include <cstdint>

class InputGate {
 public:
  static constexpr std::int64_t kQuietNs = 150'000'000;

  // A run ended at `now_ns`: nothing counts until things are quiet.
  void close(std::int64_t now_ns) {
    open_ = false;
    quiet_since_ns_ = now_ns;
  }
  // A key came in while the gate is closed: the quiet starts again.
  void key_seen(std::int64_t now_ns) {
    if (!open_) quiet_since_ns_ = now_ns;
  }
  // Once a frame: opens when the window has had the focus, with nothing held and no key coming
  // in, for kQuietNs.
  void update(bool focused, bool held, std::int64_t now_ns) {
    if (open_) return;
    if (!focused || held) {
      quiet_since_ns_ = now_ns;
      return;
    }
    if (now_ns - quiet_since_ns_ >= kQuietNs) open_ = true;
  }
  bool open() const { return open_; }
  // When the gate may open, for the loop to wake then; -1 while it is open.
  std::int64_t next_need_ns() const { return open_ ? -1 : quiet_since_ns_ + kQuietNs; }

 private:
  bool open_ = true;
  std::int64_t quiet_since_ns_ = 0;
};
