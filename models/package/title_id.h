// The one game this launcher serves. Its identifier names the title directory under the
// package's "out" folder, where the settings files and the logs live, and the folders the
// game's volume keys are installed into.
#pragma once

inline constexpr const char* kTitleId = "QPRD40917";
