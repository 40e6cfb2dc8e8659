/*
 * Turns each settings store's held reason into an amber warning. kept_file collects a store's
 * name, reason and folder; held_sentence picks the translated sentence for the reason and fills in
 * the file name and the size cap. kept_changes_line draws each file in trouble, adding an "Open
 * folder" button where user_can_act allows it. kept_changes_height measures the same layout so a
 * caller can reserve the room first. Both loops must skip, and add, the same items, or the
 * reserved height and the drawn lines disagree.
 */
#include "screens/kept_changes.h"

#include <imgui.h>

#include "models/stores.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "text/language.h"
#include "ui/colours.h"
#include "ui/text.h"

KeptFile kept_file(const Ini& store) { return {file_name_of(store), store.reason(), store.path.parent_path()}; }

std::string held_sentence(std::string_view file, HeldReason reason) {
  const char* sentence = nullptr;
  switch (reason) {
    // No trouble means no sentence, so callers can test the result for empty.
    case HeldReason::none: return {};
    case HeldReason::no_permission:
      sentence =
          tr("Changes to {0} are kept but not saved: the launcher has no permission to write the file. Allow it "
             "to, and they are saved.");
      break;
    case HeldReason::in_use:
      sentence =
          tr("Changes to {0} are kept: another program holds the file open. They will be saved when it lets go "
             "of the file.");
      break;
    case HeldReason::disk_full:
      sentence = tr("Changes to {0} are kept: the disk is full. They will be saved when there is room again.");
      break;
    case HeldReason::too_large:
      sentence =
          tr("Changes to {0} are kept but not saved: the file is larger than the launcher reads ({1} MiB). Make "
             "it smaller, and they are saved.");
      break;
    case HeldReason::unread_at_start:
      sentence =
          tr("{0} could not be read at start, so the values shown are defaults. Changes are kept and not saved "
             "over the file.");
      break;
    case HeldReason::being_written:
      sentence =
          tr("Changes to {0} are kept: another program keeps writing the file. They will be saved when it is "
             "done.");
      break;
    case HeldReason::not_settings:
      sentence =
          tr("Changes to {0} are kept but not saved: the file holds what the launcher cannot write back "
             "unchanged. Repair or remove it, and they are saved.");
      break;
    case HeldReason::cannot_write:
      sentence = tr("Changes to {0} are kept and will be saved when the file can be written.");
      break;
  }
  // Only the too_large sentence uses {1}. Integer division floors the cap, so a cap of 1.5 MiB
  // would read "1".
  constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;
  const std::string cap_mib = std::to_string(platform::kMaxSettingsFileBytes / kBytesPerMiB);
  // A reason outside the cases above leaves sentence null and yields an empty string.
  return sentence ? fill_in(sentence, {file, cap_mib}) : std::string();
}

float kept_changes_height(std::initializer_list<KeptFile> files, float wrap_x) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = wrap_width(wrap_x);
  float height = 0.0f;
  for (const KeptFile& file : files) {
    // Skips the same files kept_changes_line skips, so the measured height matches what is drawn.
    if (file.reason == HeldReason::none) continue;
    const std::string sentence = laid_out_lines(held_sentence(file.name, file.reason), width);
    // One item spacing per sentence, as wrapped_text adds when it draws it as one item.
    height += ImGui::CalcTextSize(sentence.c_str(), nullptr, false, width).y + style.ItemSpacing.y;
    if (user_can_act(file.reason)) height += ImGui::GetFontSize() + style.ItemSpacing.y;  // its small button
  }
  return height;
}

bool kept_changes_line(std::initializer_list<KeptFile> files, float wrap_x) {
  bool drawn = false;
  for (const KeptFile& file : files) {
    if (file.reason == HeldReason::none) continue;
    wrapped_text(kWarning, held_sentence(file.name, file.reason), wrap_x);
    if (user_can_act(file.reason)) {
      // The "##" suffix gives each file's button its own id, since several buttons share the
      // visible label.
      const std::string label = std::string(tr("Open folder")) + "##" + std::string(file.name);
      if (ImGui::SmallButton(label.c_str())) platform::open_folder(file.folder);
    }
    // Set only for files actually drawn, so a list where every reason is none returns false.
    drawn = true;
  }
  return drawn;
}
