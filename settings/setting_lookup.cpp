/*
 * Keeps each asked key's last setting line index: a new key is searched once from the end, and a
 * new lines generation re-finds all cached keys in one forward pass.
 */
#include "settings/setting_lookup.h"

std::optional<std::string_view> SettingLookup::last_setting(const Lines& lines, std::string_view key) {
  if (lines.generation() != generation_) refresh(lines);
  auto place = places_.find(key);
  if (place == places_.end()) {
    std::optional<std::size_t> last;
    // Searching backwards makes the first match the last setting; on empty lines the loop never
    // runs.
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (is_setting_of(lines[i], rule_, key)) {
        last = i;
        break;
      }
    }
    // A miss is cached as none, so an absent key is not searched again until the lines change.
    place = places_.emplace(std::string(key), last).first;
  }
  if (!place->second) return std::nullopt;
  return lines[*place->second];
}

void SettingLookup::refresh(const Lines& lines) {
  generation_ = lines.generation();
  if (places_.empty()) return;
  for (auto& [key, place] : places_) place.reset();
  std::string_view key, value;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!parse_setting(lines[i], rule_, key, value)) continue;
    const auto place = places_.find(key);
    if (place != places_.end()) place->second = i;  // a later line of the key wins
  }
}
