// The Windows shell opens folders in Explorer.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include "platform/shell.h"

namespace platform {

void open_folder_natively(const std::filesystem::path& folder) {
  // The result says nothing the user could act on; Explorer reports its own problems.
  ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
