/*
 * The close question lives in LauncherState. ask_to_close tries a last save, then either sets quit
 * or opens the question with the unsaved-changes sentence. draw_close_prompt, called each frame,
 * shows the modal from that state until a button or key settles it.
 */
#include "launcher/close_prompt.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "launcher/state.h"
#include "launcher/stores.h"
#include "ui/colours.h"
#include "ui/language.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kPopup = "##close_prompt";
constexpr float kButtonWidth = 150;
constexpr float kQuestionWidth = 560;  // longer questions wrap

// A button at least kButtonWidth wide, wider when the word needs it; its id stays whatever the
// language.
bool prompt_button(const char* english, const char* id) {
  // The label is translated, but the ### id keeps the button's identity, so focus and clicks hold
  // across a language change.
  const char* label = tr(english);
  const float width = std::max(kButtonWidth, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
  return accent_button((std::string(label) + id).c_str(), ImVec2(width, 0));
}

}  // namespace

void ask_to_close(LauncherState& s) {
  // A second close request while the question is open neither saves again nor rebuilds the
  // sentence.
  if (s.close_prompt.open) return;
  if (flush_settings(s.stores)) {
    s.quit = true;
    return;
  }
  s.close_prompt.open = true;
  s.close_prompt.focus_default = true;
  s.close_prompt.question = fill_in(tr("{0} could not be saved."), {unsaved_changes(s.stores)});
}

void draw_close_prompt(LauncherState& s) {
  ClosePrompt& prompt = s.close_prompt;
  if (!prompt.open) return;
  // OpenPopup is called only when ImGui does not hold the popup already, so calling this each
  // frame does not restart it.
  if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupModal(kPopup, nullptr, kFlags)) return;
  wrapped_text(kWarning, prompt.question, ImGui::GetCursorPosX() + kQuestionWidth);
  ImGui::Spacing();
  // Escape or the pad's east button counts as Keep open, read before the buttons so a key and a
  // click in one frame still close the popup once.
  bool close = false, keep = ImGui::IsKeyPressed(ImGuiKey_Escape) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight);
  if (prompt_button(N_("Close anyway"), "###close_anyway")) close = true;
  ImGui::SameLine(0, 12);
  // SetKeyboardFocusHere aims at the next item, Keep open, and only on the first frame; after that
  // the user's own moves stand.
  if (prompt.focus_default) {
    ImGui::SetKeyboardFocusHere();
    prompt.focus_default = false;
  }
  if (prompt_button(N_("Keep open"), "###keep_open")) keep = true;
  ImGui::SetItemDefaultFocus();
  if (close || keep) {
    prompt.open = false;
    ImGui::CloseCurrentPopup();
    if (close) s.quit = true;
  }
  ImGui::EndPopup();
}
