// The GUI's draw data the way SDL's renderer backend draws it quickest: one draw list for each
// command, holding only the vertices that command uses. For every command the backend hands
// SDL each vertex from the command's first one to the end of its list, converting its colour on
// the way, and SDL looks each over again; a list of many small commands (text, rounded pieces,
// captions) so costs the square of its length. Split up, every vertex is handed over once.
// Nothing drawn changes: the same triangles, clip rectangles, textures and callbacks, in the
// same order.
#pragma once

#include <imgui.h>

#include <memory>
#include <vector>

class CommandLists {
 public:
  // Refills the lists from `gui` and returns draw data over them, with `gui`'s projection and
  // textures; valid until the next call, and while `gui` is (callbacks keep pointing at the
  // data `gui`'s lists hold for them).
  ImDrawData& split(const ImDrawData& gui);

 private:
  ImDrawList& next_list();
  void add(ImDrawList& list);

  std::vector<std::unique_ptr<ImDrawList>> lists_;  // kept from frame to frame with their storage
  int used_ = 0;
  ImDrawData data_;
  // For each vertex of the source list being split: the last command that took it, and where in
  // that command's list it went.
  std::vector<unsigned> seen_by_;
  std::vector<ImDrawIdx> moved_to_;
};
