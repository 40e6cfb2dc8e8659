#include "shell/chrome.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "fonts/faces.h"
#include "models/pads/controllers.h"
#include "shell/layout.h"
#include "shell/state.h"
#include "text/language.h"
#include "ui/colours.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr float kGlyphThickness = 2.5f;
constexpr float kBorderPx = 2.0f;

}  // namespace

// On the CONTROLS tab the content area covers the window buttons, and only a window opened
// after it is drawn above it and gets the mouse; yet they come first in reading order, so the
// frame opens the content area before them and fills it after them. The child clips what is
// drawn in it, so it reaches one border width past the buttons on every side; otherwise their
// white borders would be cut on the outer sides.
ChromeClicks draw_window_buttons() {
  ChromeClicks clicks;
  const ImVec2 both{2 * kWindowButtonSize.x + kWindowButtonGap, kWindowButtonSize.y};
  ImGui::SetCursorPos(ImVec2(kWindowButtonsPos.x - kBorderPx, kWindowButtonsPos.y - kBorderPx));
  ImGui::BeginChild("##chrome", ImVec2(both.x + 2 * kBorderPx, both.y + 2 * kBorderPx), ImGuiChildFlags_NavFlattened,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  ImGui::SetCursorPos(ImVec2(kBorderPx, kBorderPx));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kBorderPx);
  ImGui::PushStyleColor(ImGuiCol_Border, kWhite);
  ImDrawList* draw = ImGui::GetWindowDrawList();

  clicks.minimise = ImGui::Button("##min", kWindowButtonSize);
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const float y = (lo.y + hi.y) * 0.5f + 3;
    draw->AddLine(ImVec2(lo.x + 12, y), ImVec2(hi.x - 12, y), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::SameLine(0, kWindowButtonGap);
  clicks.close = ImGui::Button("##close", kWindowButtonSize);
  {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    draw->AddLine(ImVec2(lo.x + 13, lo.y + 10), ImVec2(hi.x - 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
    draw->AddLine(ImVec2(hi.x - 13, lo.y + 10), ImVec2(lo.x + 13, hi.y - 10), IM_COL32_WHITE, kGlyphThickness);
  }

  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  ImGui::EndChild();
  return clicks;
}

int draw_tab_bar(int current, const Faces& faces, const Controllers& pads) {
  static constexpr const char* kTabLabels[] = {N_("LAUNCHER"), N_("OPTIONS"), N_("CONTROLS")};
  // The ids stay whatever the language, so a language switch keeps the focus where it was.
  static constexpr const char* kTabIds[] = {"###tab_launcher", "###tab_options", "###tab_controls"};
  int clicked = -1;
  ImGui::SetCursorPos(kTabBarPos);
  {
    const FontScope bold(faces.bold, kBoldFontPx);
    for (int tab = kTabLauncher; tab <= kTabControls; ++tab) {
      if (tab != kTabLauncher) ImGui::SameLine(0, kTabButtonGap);
      // A longer word widens its button rather than spilling out of it.
      const char* label = tr(kTabLabels[tab]);
      const float width =
          std::max(kTabButtonSize.x, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
      if (gw_button((std::string(label) + kTabIds[tab]).c_str(), ImVec2(width, kTabButtonSize.y), current == tab)) {
        clicked = tab;
      }
    }
  }

  ImGui::SameLine(0, kFooterGap);
  ImGui::AlignTextToFramePadding();
  coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), std::string("Glimwick ") + kVersion);
  if (pads.connected()) {
    ImGui::SameLine(0, kFooterGap);
    coloured_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), pad_hint(pads));
  }
  return clicked;
}

std::string pad_hint(const Controllers& pads) {
  if (!pads.connected()) return {};
  const PadNames names = pads.names();
  return fill_in(tr("{0}: select \xC2\xB7 {1}: back \xC2\xB7 {2}: tabs"),
                 {tr(names.select), tr(names.back), names.shoulders});
}
