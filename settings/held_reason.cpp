// What the tabs tell the user about a settings file whose changes are kept.
#include <string>

#include "settings/store_file.h"
#include "ui/language.h"

bool retry_can_succeed(HeldReason reason) {
  switch (reason) {
    case HeldReason::in_use:
    case HeldReason::disk_full:
    case HeldReason::being_written:
    case HeldReason::cannot_write: return true;
    default: return false;
  }
}

bool user_can_act(HeldReason reason) {
  switch (reason) {
    case HeldReason::no_permission:
    case HeldReason::disk_full:
    case HeldReason::too_large:
    case HeldReason::unread_at_start:
    case HeldReason::not_settings: return true;
    default: return false;
  }
}

std::string held_sentence(std::string_view file, HeldReason reason) {
  const char* sentence = nullptr;
  switch (reason) {
    case HeldReason::none: return {};
    case HeldReason::no_permission:
      sentence = tr("Changes to {0} are kept but not saved: the launcher has no permission to write the file. Allow it "
                    "to, and they are saved.");
      break;
    case HeldReason::in_use:
      sentence = tr("Changes to {0} are kept: another program holds the file open. They will be saved when it lets go "
                    "of the file.");
      break;
    case HeldReason::disk_full:
      sentence = tr("Changes to {0} are kept: the disk is full. They will be saved when there is room again.");
      break;
    case HeldReason::too_large:
      sentence = tr("Changes to {0} are kept but not saved: the file is larger than the launcher reads (4 MiB). Make it "
                    "smaller, and they are saved.");
      break;
    case HeldReason::unread_at_start:
      sentence = tr("{0} could not be read at start, so the values shown are defaults. Changes are kept and not saved "
                    "over the file.");
      break;
    case HeldReason::being_written:
      sentence = tr("Changes to {0} are kept: another program keeps writing the file. They will be saved when it is "
                    "done.");
      break;
    case HeldReason::not_settings:
      sentence = tr("Changes to {0} are kept but not saved: the file holds what the launcher cannot write back "
                    "unchanged. Repair or remove it, and they are saved.");
      break;
    case HeldReason::cannot_write:
      sentence = tr("Changes to {0} are kept and will be saved when the file can be written.");
      break;
  }
  return sentence ? fill_in(sentence, {file}) : std::string();
}
