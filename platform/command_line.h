// The Windows command line of a start: how the C runtime's argument splitting on the child's
// side gets every argument back exactly. CreateProcessW takes it; the log's header shows it on
// every platform, so a log reads the same wherever it was written.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace platform {

// Wraps one argument so that the C runtime's argument splitting gives it back exactly: always
// quoted, backslashes doubled only before a double quote or the closing quote.
std::u16string quote(std::u16string_view argument);

// `request.program` and every argument after it in `request.argv`, each quoted, joined by
// single spaces.
std::u16string command_line(const SpawnRequest& request);

}  // namespace platform
