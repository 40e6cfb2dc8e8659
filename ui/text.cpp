#include "ui/text.h"

#include <string>

#include "ui/colours.h"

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
  std::string names;
  int count = 0;
  for (const KeptFile& file : files) {
    if (!file.kept) continue;
    if (count++ > 0) names += " and ";
    names += file.name;
  }
  if (count == 0) return false;
  wrapped_text(kWarning,
               "Changes to " + names + " are kept and will be saved when " + (count == 1 ? "the file" : "the files") +
                   " can be written.",
               wrap_x);
  return true;
}
