// What the tabs tell the user about a settings file whose changes are kept.
#include <string>

#include "settings/store_file.h"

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
  const std::string name(file);
  const std::string kept = "Changes to " + name + " are kept";
  switch (reason) {
    case HeldReason::none: return {};
    case HeldReason::no_permission:
      return kept + " but not saved: the launcher has no permission to write the file. Allow it to, and they are saved.";
    case HeldReason::in_use:
      return kept + ": another program holds the file open. They will be saved when it lets go of the file.";
    case HeldReason::disk_full: return kept + ": the disk is full. They will be saved when there is room again.";
    case HeldReason::too_large:
      return kept + " but not saved: the file is larger than the launcher reads (4 MiB). Make it smaller, and they "
                    "are saved.";
    case HeldReason::unread_at_start:
      return name + " could not be read at start, so the values shown are defaults. Changes are kept and not saved "
                    "over the file.";
    case HeldReason::being_written:
      return kept + ": another program keeps writing the file. They will be saved when it is done.";
    case HeldReason::not_settings:
      return kept + " but not saved: the file holds what the launcher cannot write back unchanged. Repair or remove "
                    "it, and they are saved.";
    case HeldReason::cannot_write: return kept + " and will be saved when the file can be written.";
  }
  return {};
}
