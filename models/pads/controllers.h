// Game controllers: every pad SDL recognises as a gamepad, hot-plugged too, merged into one
// and driving the GUI's own navigation. The d-pad and the left stick move the focus, the south
// button (Cross, A) activates, the east button (Circle, B) backs out; the shoulder buttons are the
// launcher's own (they switch tabs). No other button reaches the GUI: the library would start
// its window switcher on the west button, and the launcher has one window; and the north
// button would open text entry, which a pad cannot type into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/marks.h"

struct SDL_Gamepad;
union SDL_Event;

// Buttons the launcher listens to, as bits.
enum PadButton : std::uint32_t {
  kPadSouth = 1u << 0,
  kPadEast = 1u << 1,
  kPadUp = 1u << 2,
  kPadDown = 1u << 3,
  kPadLeft = 1u << 4,
  kPadRight = 1u << 5,
  kPadLeftShoulder = 1u << 6,
  kPadRightShoulder = 1u << 7,
  kPadStickUp = 1u << 8,  // the left stick, pushed past its dead zone
  kPadStickDown = 1u << 9,
  kPadStickLeft = 1u << 10,
  kPadStickRight = 1u << 11,
};
using PadButtons = std::uint32_t;

// A stick counts as pushed from this far out (of 32767) and as let go only below the second
// value, so that a worn stick resting near the dead zone never flickers between the two.
inline constexpr int kStickPushed = 16000;
inline constexpr int kStickReleased = 11000;

// Whether a stick axis at `value` is pushed towards `sign` (+1 or -1), given whether it was.
bool stick_pushed(int value, int sign, bool was_pushed);

// What the first pad calls the buttons the launcher uses: "Cross", "Circle" and "L1/R1" on a
// PlayStation pad, "A", "B" and "LB/RB" on an Xbox pad. `select` and `back` are texts marked
// for translation where they are words.
struct PadNames {
  const char* select = N_("South");  // a pad that shows no name on the button
  const char* back = N_("East");
  const char* shoulders = "L1/R1";
};

class Controllers {
 public:
  Controllers() = default;
  ~Controllers();
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Opens a gamepad SDL reports added and closes one it reports removed; other events are
  // left alone.
  void handle(const SDL_Event& event);
  // Lets go of every pad (shutdown).
  void close_all();

  bool connected() const { return !pads_.empty(); }
  // Whether any pad holds any button the launcher listens to.
  bool held() const { return held_ != 0; }

  // Reads every pad once per frame. While `listening`, a button that goes down counts, and
  // stays counted until released; otherwise nothing counts, and a button held meanwhile counts
  // only once it has been released and pressed again. Returns the buttons that went down this
  // frame and count.
  PadButtons update(bool listening);
  // The launcher used the press of `buttons` itself: the GUI never sees them, until released
  // and pressed again.
  void take(PadButtons buttons) { counted_ &= ~buttons; }
  // The buttons held that count: pressed while listening, and not taken by the launcher.
  PadButtons counted() const { return counted_; }

  // The first pad's own names for its select, back and tab buttons (for the line on how to use
  // it); English names marked for translation.
  PadNames names() const;

 private:
  struct Pad {
    SDL_Gamepad* handle;
    PadButtons stick = 0;  // the left stick's directions it held at the last read
  };
  std::vector<Pad> pads_;
  PadButtons held_ = 0;     // held now on any pad
  PadButtons counted_ = 0;  // held, and pressed while listening
};
