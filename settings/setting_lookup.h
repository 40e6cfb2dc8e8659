// Where the last setting of a key stands in a store's lines. The tabs ask for the same few
// dozen keys every frame, and a file at the size cap has a million lines: each key is searched
// for once, and once the lines change, every key asked for before is found again in one pass.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "settings/key_rules.h"
#include "settings/lines.h"

class SettingLookup {
 public:
  explicit SettingLookup(KeyRule rule) : rule_(rule) {}
  // The last line of `lines` that holds a setting of `key` under the rule; none when no line does.
  std::optional<std::string_view> last_setting(const Lines& lines, std::string_view key);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  // Finds every key asked for before again, in `lines`.
  void refresh(const Lines& lines);

  KeyRule rule_;
  std::uint64_t generation_ = 0;  // of the lines the places below were found in
  std::unordered_map<std::string, std::optional<std::size_t>, KeyHash, std::equal_to<>> places_;
};
