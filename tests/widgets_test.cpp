// The widgets that lay their faces as fills look as Dear ImGui's own do, in every state a user
// can bring them into, at the display scales where the fills are used and one where they are not.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "pixels.h"
#include "launcher/window.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

namespace {

constexpr ImVec2 kWidgetPos{120, 200};  // design units
constexpr ImVec2 kEmptySpot{1000, 600};  // inside the test window, away from the widget

// The states a user brings a widget into, each by the input that does it.
enum class Pose { kResting, kHovered, kPressed, kClicked, kDisabled, kKeyboardFocus };
const char* name_of(Pose pose) {
  switch (pose) {
    case Pose::kResting: return "resting";
    case Pose::kHovered: return "hovered";
    case Pose::kPressed: return "pressed";
    case Pose::kClicked: return "clicked (a combo box open)";
    case Pose::kDisabled: return "disabled and hovered";
    case Pose::kKeyboardFocus: return "focused by Tab";
  }
  return "?";
}
constexpr Pose kPoses[] = {Pose::kResting,  Pose::kHovered,  Pose::kPressed,
                           Pose::kClicked,  Pose::kDisabled, Pose::kKeyboardFocus};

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
    begin_gui_frame(s);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kDesignWidth, kDesignHeight));
    ImGui::Begin("##widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    {
      const FontScope regular(s.font_regular, kRegularFontPx);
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

  // The output of `widget` brought into `pose`.
  std::vector<std::uint8_t> picture(const std::function<void()>& widget, Pose pose) {
    forget_widget();
    const bool disabled = pose == Pose::kDisabled;
    frame(widget, disabled);  // lays it out, so that its place is known
    const ImVec2 centre = widget_rect.GetCenter();
    switch (pose) {
      case Pose::kResting: break;
      case Pose::kHovered:
      case Pose::kDisabled: mouse_at(centre); break;
      case Pose::kPressed:
        mouse_at(centre);
        frame(widget, disabled);
        mouse_button(true);
        break;
      case Pose::kClicked:
        mouse_at(centre);
        frame(widget, disabled);
        mouse_button(true);
        frame(widget, disabled);
        mouse_button(false);
        break;
      case Pose::kKeyboardFocus:
        // A click on the window's empty part gives it the keyboard; Tab then reaches the widget.
        mouse_at(kEmptySpot);
        mouse_button(true);
        frame(widget, disabled);
        mouse_button(false);
        frame(widget, disabled);
        key(ImGuiKey_Tab, true);
        frame(widget, disabled);
        key(ImGuiKey_Tab, false);
        break;
    }
    for (int i = 0; i < 2; ++i) frame(widget, disabled);
    SDL_SetRenderDrawColor(s.renderer, 10, 6, 18, 255);
    SDL_RenderClear(s.renderer);
    render_gui(s.renderer);
    return read_output(s.renderer);
  }

  TempPackage pkg;
  GuiHarness gui{pkg, HarnessDisplay{GetParam(), {3840, 2160}}};
  LauncherState& s = gui.state();
  ImRect widget_rect;
};

TEST_P(WidgetLooks, OurWidgetsLookLikeDearImGuisOwnInEveryState) {
  gui.frame();
  static char field[64];
  static bool ticked, unticked;
  static int percent;
  static float sensitivity;
  auto fill_field = [] {
    std::strcpy(field, "C:/Games/QPRD40917");
    percent = 35;
    sensitivity = 1.25f;
    ticked = true;
    unticked = false;
  };
  // A combo box as the tabs use it: its rows while it is open.
  auto rows = [] {
    for (const char* row : {"Windowed", "Borderless", "Fullscreen"}) ImGui::Selectable(row, row[0] == 'B');
    ImGui::EndCombo();
  };
  const ImVec4 translucent_face{0.20f, 0.12f, 0.32f, 0.80f};
  const struct {
    const char* name;
    std::function<void()> ours, stock;
    bool hover_shows;  // whether hovering alone changes the picture
  } widgets[] = {
      {"a button sized by its label", [] { face_button("Open log folder"); }, [] { ImGui::Button("Open log folder"); },
       true},
      {"PLAY, an accent button in the large font",
       [&] {
         const FontScope large(s.font_large, kLargeFontPx);
         accent_button("PLAY", ImVec2(440, 68));
       },
       [&] {
         const FontScope large(s.font_large, kLargeFontPx);
         with_accent_look(kPurple, [] { ImGui::Button("PLAY", ImVec2(440, 68)); });
       },
       true},
      {"a tab button with a see-through face",
       [&] {
         const FontScope bold(s.font_bold, kBoldFontPx);
         accent_button("OPTIONS", ImVec2(140, 46), translucent_face);
       },
       [&] {
         const FontScope bold(s.font_bold, kBoldFontPx);
         with_accent_look(translucent_face, [] { ImGui::Button("OPTIONS", ImVec2(140, 46)); });
       },
       true},
      {"a button too small for fills", [] { face_button("##tiny", ImVec2(20, 18)); },
       [] { ImGui::Button("##tiny", ImVec2(20, 18)); }, true},
      {"the game folder field",
       [&] {
         ImGui::SetNextItemWidth(312);
         input_text("##game", field, sizeof field);
       },
       [&] {
         ImGui::SetNextItemWidth(312);
         ImGui::InputText("##game", field, sizeof field);
       },
       false},
      {"a combo box",
       [&] {
         ImGui::SetNextItemWidth(312);
         if (begin_combo("##mode", "Borderless")) rows();
       },
       [&] {
         ImGui::SetNextItemWidth(312);
         if (ImGui::BeginCombo("##mode", "Borderless")) rows();
       },
       true},
      {"a narrow combo box in the large font",
       [&] {
         const FontScope large(s.font_large, kLargeFontPx);
         ImGui::SetNextItemWidth(150);
         if (begin_combo("##slot", "L1 + R1")) rows();
       },
       [&] {
         const FontScope large(s.font_large, kLargeFontPx);
         ImGui::SetNextItemWidth(150);
         if (ImGui::BeginCombo("##slot", "L1 + R1")) rows();
       },
       true},
      {"the sharpening slider",
       [] {
         ImGui::SetNextItemWidth(312);
         slider_int("##sharpening", &percent, 0, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp);
       },
       [] {
         ImGui::SetNextItemWidth(312);
         ImGui::SliderInt("##sharpening", &percent, 0, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp);
       },
       true},
      {"the sensitivity slider with its label",
       [] {
         ImGui::SetNextItemWidth(220);
         slider_float("Sensitivity", &sensitivity, 0.1f, 5.0f, "%.2f");
       },
       [] {
         ImGui::SetNextItemWidth(220);
         ImGui::SliderFloat("Sensitivity", &sensitivity, 0.1f, 5.0f, "%.2f");
       },
       true},
      {"a ticked checkbox with its label", [] { checkbox("Mouse look", &ticked); },
       [] { ImGui::Checkbox("Mouse look", &ticked); }, true},
      {"an unticked checkbox without a label", [] { checkbox("##log", &unticked); },
       [] { ImGui::Checkbox("##log", &unticked); }, true},
  };
  for (const auto& w : widgets) {
    SCOPED_TRACE(w.name);
    fill_field();
    const auto resting = picture(w.stock, Pose::kResting);
    for (Pose pose : kPoses) {
      SCOPED_TRACE(name_of(pose));
      fill_field();
      const auto stock = picture(w.stock, pose);
      fill_field();
      const auto ours = picture(w.ours, pose);
      ASSERT_FALSE(stock.empty());
      EXPECT_LE(largest_difference(ours, stock), 1);
      // The pose really showed: the widget looks other than at rest.
      if (pose != Pose::kResting && (pose != Pose::kHovered || w.hover_shows)) EXPECT_NE(stock, resting);
    }
  }
}

TEST_P(WidgetLooks, OurButtonsAnswerClicksAndNameThemselvesToTheProbe) {
  gui.frame();
  int clicks = 0;
  auto button = [&] {
    if (face_button("Browse", ImVec2(120, 0))) ++clicks;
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
