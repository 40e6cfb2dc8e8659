// The launcher's wrappers over Dear ImGui's stock widgets look as the library's own widgets do
// with the launcher's look: the accent and tab buttons as a stock button with the accent colours,
// and a button showing a key name as a stock button labelled with it. Every state a user can
// bring them into, settled and in the very frame of a release, a click or a key press, at several
// display scales. And the checkbox keeps the frame's face when ticked, whatever the library's
// release.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // ImRect, ClearActiveID, FocusWindow: a test may reset the library's state

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fonts/faces.h"
#include "gui_harness.h"
#include "pixels.h"
#include "shell/window/window.h"
#include "ui/colours.h"
#include "ui/widgets.h"

namespace {

constexpr ImVec2 kWidgetPos{120, 200};   // design units
constexpr ImVec2 kEmptySpot{1000, 600};  // inside the test window, away from the widget

// The states a user brings a widget into, each by the input that does it. The "frame of" poses
// are pictures of the very frame the input arrives in, before the widget settles.
enum class Pose {
  kResting,
  kHovered,
  kPressed,
  kClicked,
  kDisabled,
  kKeyboardFocus,
  kFrameOfPress,
  kFrameOfRelease,
  kFrameOfKeyPress,
};
const char* name_of(Pose pose) {
  switch (pose) {
    case Pose::kResting: return "resting";
    case Pose::kHovered: return "hovered";
    case Pose::kPressed: return "pressed";
    case Pose::kClicked: return "clicked";
    case Pose::kDisabled: return "disabled and hovered";
    case Pose::kKeyboardFocus: return "focused by Tab";
    case Pose::kFrameOfPress: return "in the frame of the press";
    case Pose::kFrameOfRelease: return "in the frame of the release";
    case Pose::kFrameOfKeyPress: return "in the frame Enter is pressed on it";
  }
  return "?";
}
constexpr Pose kPoses[] = {Pose::kResting,      Pose::kHovered,        Pose::kPressed,
                           Pose::kClicked,      Pose::kDisabled,       Pose::kKeyboardFocus,
                           Pose::kFrameOfPress, Pose::kFrameOfRelease, Pose::kFrameOfKeyPress};

// The colours an accent button pushes, for Dear ImGui's own button to be drawn with.
void with_accent_look(const ImVec4& face, const std::function<void()>& widget) {
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Button, face);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kPurpleHi);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kPurpleLo);
  widget();
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
}

class WidgetLooks : public ::testing::TestWithParam<float> {
 protected:
  // One GUI frame of a window holding `widget` (or nothing), after the queued input.
  void frame(const std::function<void()>& widget, bool disabled) {
    begin_backend_frame(s.win);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kDesignWidth, kDesignHeight));
    ImGui::Begin("##widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    {
      const FontScope regular(s.win.faces.regular, kRegularFontPx);
      if (widget) {
        ImGui::SetCursorPos(kWidgetPos);
        ImGui::BeginDisabled(disabled);
        widget();
        ImGui::EndDisabled();
        widget_rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      }
    }
    ImGui::End();
    ImGui::Render();
  }
  void mouse_at(ImVec2 point) { ImGui::GetIO().AddMousePosEvent(point.x, point.y); }
  void mouse_button(bool down) { ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, down); }
  void key(ImGuiKey k, bool down) { ImGui::GetIO().AddKeyEvent(k, down); }

  // Back to the same start for every picture: nothing held, hovered, focused or active, and the
  // last click away from the widget, so that the next one there is no double click.
  void forget_widget() {
    mouse_button(false);
    mouse_at(kEmptySpot);
    frame(nullptr, false);
    mouse_button(true);
    frame(nullptr, false);
    mouse_button(false);
    frame(nullptr, false);
    ImGui::ClearActiveID();
    ImGui::FocusWindow(nullptr);
    ImGui::SetNavCursorVisible(false);
  }

  // Gives the window the keyboard with a click on its empty part, then Tab reaches the widget.
  void focus_by_tab(const std::function<void()>& widget, bool disabled) {
    mouse_at(kEmptySpot);
    mouse_button(true);
    frame(widget, disabled);
    mouse_button(false);
    frame(widget, disabled);
    key(ImGuiKey_Tab, true);
    frame(widget, disabled);
    key(ImGuiKey_Tab, false);
  }

  // The output of `widget` brought into `pose`.
  std::vector<std::uint8_t> picture(const std::function<void()>& widget, Pose pose) {
    forget_widget();
    const bool disabled = pose == Pose::kDisabled;
    frame(widget, disabled);  // lays it out, so that its place is known
    const ImVec2 centre = widget_rect.GetCenter();
    int settling_frames = 2;
    switch (pose) {
      case Pose::kResting: break;
      case Pose::kHovered:
      case Pose::kDisabled: mouse_at(centre); break;
      case Pose::kPressed:
      case Pose::kFrameOfPress:
        mouse_at(centre);
        frame(widget, disabled);
        mouse_button(true);
        break;
      case Pose::kClicked:
      case Pose::kFrameOfRelease:
        mouse_at(centre);
        frame(widget, disabled);
        mouse_button(true);
        frame(widget, disabled);
        mouse_button(false);
        break;
      case Pose::kKeyboardFocus: focus_by_tab(widget, disabled); break;
      case Pose::kFrameOfKeyPress:
        focus_by_tab(widget, disabled);
        frame(widget, disabled);
        key(ImGuiKey_Enter, true);
        break;
    }
    if (pose == Pose::kFrameOfPress || pose == Pose::kFrameOfRelease || pose == Pose::kFrameOfKeyPress) {
      settling_frames = 0;
    }
    frame(widget, disabled);
    for (int i = 0; i < settling_frames; ++i) frame(widget, disabled);
    SDL_SetRenderDrawColor(s.win.renderer, 10, 6, 18, 255);
    SDL_RenderClear(s.win.renderer);
    render_gui(s.win);
    if (pose == Pose::kFrameOfKeyPress) key(ImGuiKey_Enter, false);
    return read_output(s.win.renderer);
  }

  TempPackage pkg;
  GuiHarness gui{pkg, HarnessDisplay{GetParam(), {3840, 2160}}};
  LauncherState& s = gui.state();
  ImRect widget_rect;
};

TEST_P(WidgetLooks, OurButtonsLookLikeDearImGuisOwnInEveryState) {
  gui.frame();
  const ImVec4 translucent_face{0.20f, 0.12f, 0.32f, 0.80f};
  const struct {
    const char* name;
    std::function<void()> ours, stock;
    bool hover_shows;  // whether hovering alone changes the picture
  } widgets[] = {
      {"PLAY, an accent button in the large font",
       [&] {
         const FontScope large(s.win.faces.large, kLargeFontPx);
         accent_button("PLAY", ImVec2(440, 68));
       },
       [&] {
         const FontScope large(s.win.faces.large, kLargeFontPx);
         with_accent_look(kPurple, [] { ImGui::Button("PLAY", ImVec2(440, 68)); });
       },
       true},
      {"a tab button not selected, with a see-through face",
       [&] {
         const FontScope bold(s.win.faces.bold, kBoldFontPx);
         gw_button("OPTIONS", ImVec2(140, 46), false);
       },
       [&] {
         const FontScope bold(s.win.faces.bold, kBoldFontPx);
         with_accent_look(translucent_face, [] { ImGui::Button("OPTIONS", ImVec2(140, 46)); });
       },
       true},
      {"a key button", [] { text_button("Left Shift", "###key", ImVec2(160, 0)); },
       [] { ImGui::Button("Left Shift###key", ImVec2(160, 0)); }, true},
      // Wider than the button, the name takes more lines and the button grows to hold them.
      {"a key button whose name is wider than the button",
       [] { text_button("Keypad Memory Subtract", "###wide", ImVec2(90, 0)); },
       [] { ImGui::Button("Keypad\nMemory\nSubtract###wide", ImVec2(90, 0)); }, true},
  };
  for (const auto& w : widgets) {
    SCOPED_TRACE(w.name);
    const auto resting = picture(w.stock, Pose::kResting);
    for (Pose pose : kPoses) {
      SCOPED_TRACE(name_of(pose));
      const auto stock = picture(w.stock, pose);
      const auto ours = picture(w.ours, pose);
      ASSERT_FALSE(stock.empty());
      EXPECT_EQ(largest_difference(ours, stock), 0);
      // The pose really showed: the widget looks other than at rest.
      if (pose != Pose::kResting && (pose != Pose::kHovered || w.hover_shows)) EXPECT_NE(stock, resting);
    }
  }
}

// Newer releases of the library give a ticked checkbox a face colour of its own; the launcher's
// style keeps the frame's, so a box looks the same ticked or not, apart from its mark.
TEST_P(WidgetLooks, ATickedCheckboxKeepsTheFramesFace) {
  gui.frame();
  bool ticked = true, unticked = false;
  const auto with_tick = picture([&] { ImGui::Checkbox("##log", &ticked); }, Pose::kResting);
  const ImVec2 box_lo = widget_rect.Min;
  const auto without = picture([&] { ImGui::Checkbox("##log", &unticked); }, Pose::kResting);
  ASSERT_FALSE(with_tick.empty());
  EXPECT_NE(with_tick, without) << "the mark shows";
  // Inside the box, left of where the mark starts, halfway down.
  int w = 0;
  ASSERT_TRUE(SDL_GetRenderOutputSize(s.win.renderer, &w, nullptr));
  const float pixels_per_unit = static_cast<float>(w) / kDesignWidth;
  const int x = static_cast<int>((box_lo.x + 3) * pixels_per_unit);
  const int y = static_cast<int>((box_lo.y + ImGui::GetFrameHeight() / 2) * pixels_per_unit);
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  for (std::size_t channel = 0; channel < 4; ++channel) EXPECT_EQ(with_tick[at + channel], without[at + channel]);
}

TEST_P(WidgetLooks, OurButtonsAnswerClicksAndNameThemselvesToTheProbe) {
  gui.frame();
  int clicks = 0;
  auto button = [&] {
    if (accent_button("Browse", ImVec2(120, 0))) ++clicks;
  };
  forget_widget();
  frame(button, false);
  const ImVec2 centre = widget_rect.GetCenter();
  EXPECT_FLOAT_EQ(widget_rect.GetWidth(), 120);
  EXPECT_FLOAT_EQ(widget_rect.GetHeight(), ImGui::GetFrameHeight());
  const HarnessItem* named = gui.item("Browse");
  ASSERT_NE(named, nullptr);
  EXPECT_FLOAT_EQ(named->min.x, widget_rect.Min.x);
  EXPECT_FLOAT_EQ(named->max.y, widget_rect.Max.y);
  mouse_at(centre);
  frame(button, false);
  mouse_button(true);
  frame(button, false);
  EXPECT_EQ(clicks, 0);  // a press alone is no click
  mouse_button(false);
  frame(button, false);
  EXPECT_EQ(clicks, 1);

  // Disabled, a click does nothing.
  mouse_button(true);
  frame(button, true);
  mouse_button(false);
  frame(button, true);
  EXPECT_EQ(clicks, 1);

  // Enter on the keyboard-focused button clicks it.
  forget_widget();
  mouse_at(kEmptySpot);
  mouse_button(true);
  frame(button, false);
  mouse_button(false);
  frame(button, false);
  key(ImGuiKey_Tab, true);
  frame(button, false);
  key(ImGuiKey_Tab, false);
  frame(button, false);
  key(ImGuiKey_Enter, true);
  frame(button, false);
  key(ImGuiKey_Enter, false);
  frame(button, false);
  EXPECT_EQ(clicks, 2);

  // A button showing a key name is found by what it shows, and clicked like any other.
  auto key_button = [&] {
    if (text_button("Keypad #", "###binding", ImVec2(150, 0))) ++clicks;
  };
  forget_widget();
  frame(key_button, false);
  ASSERT_NE(gui.item("Keypad ####binding"), nullptr);
  mouse_at(widget_rect.GetCenter());
  frame(key_button, false);
  mouse_button(true);
  frame(key_button, false);
  mouse_button(false);
  frame(key_button, false);
  EXPECT_EQ(clicks, 3);
}

INSTANTIATE_TEST_SUITE_P(Scales, WidgetLooks, ::testing::Values(1.0f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Percent" + std::to_string(std::lround(info.param * 100));
                         });

}  // namespace
