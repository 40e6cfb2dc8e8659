#include "ui/text.h"

#include <string>

#include "platform/shell.h"
#include "ui/colours.h"

std::size_t utf8_cut(std::string_view text, std::size_t at) {
  constexpr std::size_t kLongestCharacter = 4;
  if (at >= text.size()) return text.size();
  const auto continues = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  // A character's lead byte lies at most three bytes before its last byte.
  for (std::size_t back = 0; back + 1 < kLongestCharacter && at > 0 && continues(at); ++back) --at;
  return at;
}

void coloured_text(const ImVec4& colour, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

void wrapped_text(const ImVec4& colour, std::string_view text, float wrap_x) {
  ImGui::PushTextWrapPos(wrap_x);
  coloured_text(colour, text);
  ImGui::PopTextWrapPos();
}

void hint_text(std::string_view text, float wrap_x) {
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), text, wrap_x);
}

void status_text(std::string_view text) {
  if (text.empty()) return;
  ImGui::Spacing();
  wrapped_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), text);
}

void row_label(const char* label, float control_x) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::SameLine(control_x);
}

bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x) {
  bool drawn = false;
  for (const KeptFile& file : files) {
    if (file.reason == HeldReason::none) continue;
    wrapped_text(kWarning, held_sentence(file.name, file.reason), wrap_x);
    if (user_can_act(file.reason)) {
      const std::string label = "Open folder##" + std::string(file.name);
      if (ImGui::SmallButton(label.c_str())) platform::open_folder(file.folder);
    }
    drawn = true;
  }
  return drawn;
}
