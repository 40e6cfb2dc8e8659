// How a settings file's trouble is met: whether trying again can succeed, and whether the
// user can mend it.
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
