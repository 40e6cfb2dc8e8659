// The choices the OPTIONS tab offers for the game settings file, and the rules that decide which
// choice a stored value shows as. Plain data and pure functions: no GUI, no files.
#pragma once

#include <cstdint>
#include <string>

#include "text/language.h"

// One choice of a combo: what it shows and what it stores.
struct Opt {
  const char* label;
  const char* value;
};

// A choice that is also a picture size in pixels (0 x 0 for "no size of its own").
struct ResOpt {
  const char* label;
  const char* value;
  std::int32_t w;
  std::int32_t h;
};

inline constexpr Opt kDisplayModes[] = {
    {N_("Windowed"), "windowed"},
    {N_("Borderless"), "borderless"},
    {N_("Fullscreen"), "fullscreen"},
};

inline constexpr Opt kFpsLimits[] = {
    {N_("60 (original)"), "0"},
    {"30", "30"},
};

inline constexpr ResOpt kResolutions[] = {
    {"1024 x 576", "540p", 1024, 576},
    {"1280 x 720", "720p", 1280, 720},
    {N_("1920 x 1080 (original)"), "native", 1920, 1080},
    {"2560 x 1440", "1440p", 2560, 1440},
    {"3840 x 2160 (4K)", "2160p", 3840, 2160},
    {"2560 x 1080 (21:9)", "2560x1080", 2560, 1080},
    {"3440 x 1440 (21:9)", "3440x1440", 3440, 1440},
    {"3840 x 1440 (24:9)", "3840x1440", 3840, 1440},
    {"3840 x 1080 (32:9)", "3840x1080", 3840, 1080},
    {"5120 x 1440 (32:9)", "5120x1440", 5120, 1440},
};

inline constexpr Opt kQualities[] = {
    {N_("Max (original)"), "max"},
    {N_("Medium"), "medium"},
    {N_("Low"), "low"},
};

inline constexpr Opt kAniso[] = {
    {N_("Game default"), "0"}, {"2x", "2"}, {"4x", "4"}, {"8x", "8"}, {"16x", "16"},
};

inline constexpr Opt kUpscalers[] = {
    {N_("Off"), "off"},
    {"FSR 1", "fsr1"},
    {"FSR 3.1", "fsr3"},
    {"FSR 4 v07", "fsr4"},
};

// Row 0 lets the upscaler keep the internal size and only smooth edges; it is always offered.
inline constexpr ResOpt kOutputs[] = {
    {N_("Native (AA only)"), "native", 0, 0}, {"1920 x 1080", "1920x1080", 1920, 1080},
    {"2560 x 1440", "2560x1440", 2560, 1440}, {"3840 x 2160 (4K)", "3840x2160", 3840, 2160},
    {"3440 x 1440", "3440x1440", 3440, 1440}, {"3840 x 1440", "3840x1440", 3840, 1440},
    {"5120 x 1440", "5120x1440", 5120, 1440},
};

// The row shown for the internal resolution when the stored value is none of the table's: the
// game's own 1920 x 1080.
inline constexpr int kFallbackResolutionRow = 2;

// The row a combo shows for `value`: the last row storing exactly that value, else row 0.
int shown_row(const Opt* table, int rows, const std::string& value);

// The kResolutions row shown for `value`: the last row storing it, else kFallbackResolutionRow.
int shown_resolution(const std::string& value);

// Whether `output` (a sized kOutputs row) is offered for the internal resolution `internal`:
// strictly larger both ways, and an aspect ratio within 1% of the internal one.
bool output_fits(const ResOpt& internal, const ResOpt& output);

// The kOutputs row shown for the stored `value` over the internal resolution `internal`: the
// last fitting row storing it, else row 0. When its value differs from `value` the stored value
// has to be corrected to it.
int shown_output(const std::string& value, const ResOpt& internal);

// The sharpening slider's position, 0 to 100, from "sharpen" (as read by Ini::num) and the text
// of "sharpness" (a fraction of one). Off shows 0. Text the C library reads as not-a-number
// shows 0; anything beyond the slider's ends shows that end.
int sharpening_percent(int sharpen, const std::string& sharpness);

// The "sharpness" text for a slider position: the fraction with two decimals ("0.35").
std::string sharpness_text(int percent);
