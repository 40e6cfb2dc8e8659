#include "launcher/close_prompt.h"

#include <imgui.h>

#include "launcher/state.h"
#include "launcher/stores.h"
#include "ui/colours.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kPopup = "##close_prompt";
const ImVec2 kButtonSize{150, 0};

}  // namespace

void ask_to_close(LauncherState& s) {
  if (s.close_prompt.open) return;
  if (flush_settings(s.stores)) {
    s.quit = true;
    return;
  }
  s.close_prompt.open = true;
  s.close_prompt.focus_default = true;
  s.close_prompt.question = unsaved_changes(s.stores) + " could not be saved.";
}

void draw_close_prompt(LauncherState& s) {
  ClosePrompt& prompt = s.close_prompt;
  if (!prompt.open) return;
  if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupModal(kPopup, nullptr, kFlags)) return;
  ImGui::PushStyleColor(ImGuiCol_Text, kWarning);
  ImGui::TextUnformatted(prompt.question.c_str());
  ImGui::PopStyleColor();
  ImGui::Spacing();
  bool close = false, keep = ImGui::IsKeyPressed(ImGuiKey_Escape) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight);
  if (accent_button("Close anyway", kButtonSize)) close = true;
  ImGui::SameLine(0, 12);
  if (prompt.focus_default) {
    ImGui::SetKeyboardFocusHere();
    prompt.focus_default = false;
  }
  if (accent_button("Keep open", kButtonSize)) keep = true;
  ImGui::SetItemDefaultFocus();
  if (close || keep) {
    prompt.open = false;
    ImGui::CloseCurrentPopup();
    if (close) s.quit = true;
  }
  ImGui::EndPopup();
}
