// Feeds arbitrary bytes to the PSF reader (a game folder's param.sfo). Besides the sanitizers'
// own findings, any broken promise of the reader traps: a value is known only from a table of
// a param.sfo's size with the PSF magic, every known value is UTF-8 text without control
// characters, and a known version reads as a version.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "models/folder/param_sfo.h"
#include "platform/text.h"

namespace {

bool is_clean_text(const std::string& text) {
  if (text.empty()) return false;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!platform::next_code_point(text, i, cp) || platform::is_control(cp)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const GameInfo info = parse_param_sfo(bytes);
  const std::optional<std::string>* const fields[] = {&info.title, &info.title_id, &info.version};
  bool known = false;
  for (const std::optional<std::string>* field : fields) {
    if (!*field) continue;
    known = true;
    if (!is_clean_text(**field) || (*field)->size() > size) __builtin_trap();
  }
  if (known && (size < 20 || size > kParamSfoMaxBytes || bytes.substr(0, 4) != std::string_view("\0PSF", 4)))
    __builtin_trap();
  if (info.version && !parse_app_version(*info.version)) __builtin_trap();
  return 0;
}
