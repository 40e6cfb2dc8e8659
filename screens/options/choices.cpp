#include "screens/options/choices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kSharpeningMax = 100;
// How far an output's aspect ratio may stray from the internal one, as a share of the latter:
// 3440 x 1440 still counts as the 21:9 of 2560 x 1080.
constexpr double kAspectTolerance = 0.01;

}  // namespace

int shown_row(const Opt* table, int rows, const std::string& value) {
  int shown = 0;
  for (int row = 0; row < rows; ++row) {
    if (value == table[row].value) shown = row;
  }
  return shown;
}

int shown_resolution(const std::string& value) {
  int shown = kFallbackResolutionRow;
  for (int row = 0; row < static_cast<int>(std::size(kResolutions)); ++row) {
    if (value == kResolutions[row].value) shown = row;
  }
  return shown;
}

bool output_fits(const ResOpt& internal, const ResOpt& output) {
  if (output.w <= internal.w || output.h <= internal.h) return false;
  if (internal.h <= 0) return false;  // a sizeless row has no aspect ratio to match
  const double internal_aspect = static_cast<double>(internal.w) / internal.h;
  const double output_aspect = static_cast<double>(output.w) / output.h;
  return std::fabs(output_aspect - internal_aspect) <= kAspectTolerance * internal_aspect;
}

int shown_output(const std::string& value, const ResOpt& internal) {
  int shown = 0;
  for (int row = 1; row < static_cast<int>(std::size(kOutputs)); ++row) {
    if (value == kOutputs[row].value && output_fits(internal, kOutputs[row])) shown = row;
  }
  return shown;
}

int sharpening_percent(int sharpen, const std::string& sharpness) {
  if (sharpen == 0) return 0;
  const double position = std::strtod(sharpness.c_str(), nullptr) * 100 + 0.5;
  // Converting NaN, an infinity or anything beyond int to int is undefined; the file is the
  // game's too and may hold anything, so settle those before truncating.
  if (!(position >= 1)) return 0;  // also NaN and minus infinity
  if (position >= kSharpeningMax) return kSharpeningMax;
  return static_cast<int>(position);
}

std::string sharpness_text(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", percent / 100.0);
  return text;
}
