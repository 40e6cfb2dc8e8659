// The binding store: the mouse settings file held as its lines, with the defaults of every
// binding, and a cheap check that picks up edits other programs make to the file.
#include <cstdio>
#include <string_view>

#include "models/bindings/panel.h"
#include "settings/key_rules.h"

namespace KavriControls {

void Panel::Load() { store.load(); }

void Panel::Save() { store.save(); }

bool Panel::Flush() { return store.flush(); }

void Panel::Sync(std::int64_t now_ns) { store.sync(now_ns); }

bool Panel::Find(const std::string& key, std::string& value) const { return store.find(key, value); }

std::string Panel::Get(const std::string& key, const std::string& fallback) const { return store.str(key, fallback); }

void Panel::Set(const std::string& key, const std::string& value, bool save) {
  store.change(key, value);
  if (save) Save();
}

std::string Panel::Trim(std::string s) { return std::string(trim_blanks(s)); }

std::string Panel::Num(float x) {
  // Room for the widest float ("%.2f" of FLT_MAX is 42 characters), so no value is cut short.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(x));
  return text;
}

void Panel::ReloadCheck() { ReloadCheck(store.now_ns()); }

std::int64_t Panel::NextCheckNs() const { return last_check_ns + Ini::kFollowSpacingNs; }

void Panel::ReloadCheck(std::int64_t now_ns) {
  if (now_ns - last_check_ns < Ini::kFollowSpacingNs) return;
  last_check_ns = now_ns;
  // A vanished file keeps what is in memory; the next save writes it back.
  store.reload_if_changed();
}

}  // namespace KavriControls
