#include "shell/close_prompt.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/stores.h"
#include "text/language.h"
#include "ui/colours.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kPopup = "##close_prompt";
constexpr float kButtonWidth = 150;
constexpr float kQuestionWidth = 560;  // longer questions wrap

// A button at least kButtonWidth wide, wider when the word needs it; its id stays whatever the
// language.
bool prompt_button(const char* english, const char* id) {
  const char* label = tr(english);
  const float width = std::max(kButtonWidth, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
  return accent_button((std::string(label) + id).c_str(), ImVec2(width, 0));
}

// "N changes to FILE could not be saved.", each file in trouble named with its count.
std::string question(const std::vector<KeptChanges>& kept) {
  std::vector<std::string> parts;
  for (const KeptChanges& file : kept) {
    parts.push_back(
        fill_in(trn("{0} change to {1}", "{0} changes to {1}", file.count), {std::to_string(file.count), file.file}));
  }
  return fill_in(tr("{0} could not be saved."), {joined_with_and(parts)});
}

}  // namespace

void ask_to_close(ClosePrompt& prompt, Stores& stores, bool& quit) {
  stores.controls.EndCapture();  // a key pressed at the question must never bind a control behind it
  if (prompt.open) return;
  if (flush_settings(stores)) {
    quit = true;
    return;
  }
  prompt.open = true;
  prompt.focus_default = true;
}

void draw_close_prompt(ClosePrompt& prompt, const Stores& stores, bool& quit) {
  if (!prompt.open) return;
  const std::vector<KeptChanges> kept = kept_changes(stores);
  if (kept.empty()) {
    // The files took every change while the question was open: nothing is lost by closing.
    prompt.open = false;
    quit = true;
    return;
  }
  if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupModal(kPopup, nullptr, kFlags)) return;
  wrapped_text(kWarning, question(kept), ImGui::GetCursorPosX() + kQuestionWidth);
  ImGui::Spacing();
  bool close = false, keep = ImGui::IsKeyPressed(ImGuiKey_Escape) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight);
  if (prompt_button(N_("Close anyway"), "###close_anyway")) close = true;
  ImGui::SameLine(0, 12);
  if (prompt.focus_default) {
    ImGui::SetKeyboardFocusHere();
    prompt.focus_default = false;
  }
  if (prompt_button(N_("Keep open"), "###keep_open")) keep = true;
  ImGui::SetItemDefaultFocus();
  if (close || keep) {
    prompt.open = false;
    ImGui::CloseCurrentPopup();
    if (close) quit = true;
  }
  ImGui::EndPopup();
}
