// Lets the GUI tests see which widgets a frame submitted and where, by label, and what they show.
// Dear ImGui calls these hooks only while a sink is installed, and logs only while a test asks it
// to, so the launcher itself pays nothing for them.
#pragma once

#include <imgui.h>

#include <string_view>

// Whether a widget shows its text whole. The launcher's own words never give way to their room
// (they wrap, or their room grows); a quotation (a game's title, a folder's name, a log line:
// words the launcher shows but did not write) may be cut to its room, between whole characters.
enum class TextCut {
  kWhole,      // all of it shows
  kOwnWords,   // the launcher's own words were cut: a fault
  kQuotation,  // a quotation in it was cut to its room
};

struct GuiItem {
  ImGuiID id;
  const char* label;          // as given to the widget, "##" parts included
  ImVec2 min, max;            // screen rectangle
  ImVec2 clip_min, clip_max;  // what of the screen its window shows it in (a scrolled region
                              // shows part of its items)
  TextCut cut;                // what of its text shows
};

using GuiItemSink = void (*)(void* user, const GuiItem& item);

// Installs `sink` on the current GUI context, or removes it when null.
void set_gui_item_sink(GuiItemSink sink, void* user);

// Names the last item to the sink, with what of its text shows. Dear ImGui names most widgets
// itself, but not a text, a closed combo box, nor a button by the text text_button draws on it;
// those call this right after their widget, so that tests can find it by its id or by what it
// shows. A widget whose label the library clips names itself again with the cut it made.
void announce_last_item(const char* label, TextCut cut = TextCut::kWhole);

// Writes `text` to Dear ImGui's log (which the GUI tests read) as the label of a button whose
// frame starts at `at`, the way the library logs a button's own label. Nothing while no log runs.
void log_button_text(std::string_view text, const ImVec2& at);
