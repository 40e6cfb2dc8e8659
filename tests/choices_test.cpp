// The OPTIONS tab's choice rules without the GUI: which row a stored value shows as, which
// upscaler outputs an internal resolution can feed, and the sharpening slider's arithmetic.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "screens/options/choices.h"

namespace {

// Collects every row's stored value, so tables of different row types can be checked alike.
template <typename Row, std::size_t N>
std::vector<std::string> values_of(const Row (&table)[N]) {
  std::vector<std::string> values;
  for (const Row& row : table) values.emplace_back(row.value);
  return values;
}

TEST(ChoiceTables, StoredValuesAreUniqueAndTheDefaultsAreListed) {
  const std::vector<std::vector<std::string>> tables = {
      values_of(kDisplayModes), values_of(kFpsLimits), values_of(kResolutions), values_of(kQualities),
      values_of(kAniso),        values_of(kUpscalers), values_of(kOutputs)};
  for (const auto& values : tables) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Compares each pair once. A repeated value would leave its earlier row unreachable, since
      // shown_row picks the last equal row (see kTwice below).
      for (std::size_t j = i + 1; j < values.size(); ++j) EXPECT_NE(values[i], values[j]);
    }
  }
  // The defaults the tab reads with must show as themselves, or a fresh install would show a
  // row that the file does not hold.
  EXPECT_STREQ(kDisplayModes[0].value, "windowed");
  EXPECT_STREQ(kFpsLimits[0].value, "0");
  // The resolution default is checked at kFallbackResolutionRow, the row that unlisted values show
  // as in ShownResolution.
  EXPECT_STREQ(kResolutions[kFallbackResolutionRow].value, "native");
  EXPECT_STREQ(kQualities[0].value, "max");
  EXPECT_STREQ(kAniso[0].value, "0");
  EXPECT_STREQ(kUpscalers[0].value, "off");
  EXPECT_STREQ(kOutputs[0].value, "native");
}

TEST(ShownRow, ExactMatchOtherwiseRowZero) {
  // Two rows store "b", so this table checks which one wins. Matching is exact and by stored
  // value, not label: "A", padded and empty text all show row 0.
  constexpr Opt kTwice[] = {{"A", "a"}, {"B", "b"}, {"B again", "b"}, {"C", "c"}};
  const struct {
    const char* stored;
    int row;
  } cases[] = {
      {"a", 0}, {"c", 3}, {"b", 2},  // the last equal row wins
      {"", 0},  {"A", 0}, {"a ", 0}, {" a", 0}, {"zz", 0},
  };
  for (const auto& c : cases) {
    // The quotes make empty and padded inputs visible in a failure message.
    EXPECT_EQ(shown_row(kTwice, static_cast<int>(std::size(kTwice)), c.stored), c.row) << '"' << c.stored << '"';
  }
  // "exclusive" matches none of the three rows searched, since row 0 stores "windowed". Among the
  // first five anisotropy rows, "16" is row 4 and "3" is none.
  EXPECT_EQ(shown_row(kDisplayModes, 3, "exclusive"), 0);
  EXPECT_EQ(shown_row(kAniso, 5, "16"), 4);
  EXPECT_EQ(shown_row(kAniso, 5, "3"), 0);
}

TEST(ShownResolution, UnlistedValuesFallBackToTheOriginalSize) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"540p", "540p"}, {"2160p", "2160p"},  {"5120x1440", "5120x1440"}, {"native", "native"},    {"", "native"},
      {"8k", "native"}, {"1440P", "native"}, {"1440p ", "native"},       {"1920x1080", "native"},
  };
  // Matching is exact, so uppercase text, a trailing space and sizes absent from kResolutions all
  // show as native.
  for (const auto& c : cases) {
    EXPECT_STREQ(kResolutions[shown_resolution(c.stored)].value, c.shown) << '"' << c.stored << '"';
  }
}

TEST(OutputFit, EveryInternalResolutionOffersExactlyItsOutputs) {
  const struct {
    const char* internal;
    std::vector<std::string> offered;
  } cases[] = {
      {"540p", {"1920x1080", "2560x1440", "3840x2160"}},
      {"720p", {"1920x1080", "2560x1440", "3840x2160"}},
      {"native", {"2560x1440", "3840x2160"}},
      {"1440p", {"3840x2160"}},
      {"2160p", {}},
      {"2560x1080", {"3440x1440"}},
      {"3440x1440", {}},
      {"3840x1440", {}},
      {"3840x1080", {"5120x1440"}},
      {"5120x1440", {}},
      {"not-a-size", {"2560x1440", "3840x2160"}},
  };
  for (const auto& c : cases) {
    // "not-a-size" shows as native, so it is offered exactly native's outputs.
    const ResOpt& internal = kResolutions[shown_resolution(c.internal)];
    std::vector<std::string> offered;
    // Row 0, which the defaults test pins to native, is left out; only real output sizes are
    // tried.
    for (std::size_t row = 1; row < std::size(kOutputs); ++row) {
      if (output_fits(internal, kOutputs[row])) offered.emplace_back(kOutputs[row].value);
    }
    EXPECT_EQ(offered, c.offered) << c.internal;
  }
}

TEST(OutputFit, BothSidesMustGrowStrictlyAndTheAspectStayWithinOnePercent) {
  // This internal size has aspect 2.0, so one percent allows aspects from 1.98 to 2.02. 4039 x
  // 2000 gives 2.0195 and 3961 x 2000 gives 1.9805, both inside; 4041 and 3959 fall just outside.
  const ResOpt internal{"", "", 2000, 1000};
  const struct {
    ResOpt output;
    bool fits;
  } cases[] = {
      {{"", "", 4000, 2000}, true},  {{"", "", 2000, 2000}, false},  // width not larger
      {{"", "", 4000, 1000}, false},                                 // height not larger
      {{"", "", 4039, 2000}, true},                                  // aspect 2.0195: just inside 1%
      {{"", "", 4041, 2000}, false},                                 // 2.0205: just outside
      {{"", "", 3961, 2000}, true},  {{"", "", 3959, 2000}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_fits(internal, c.output), c.fits) << c.output.w << "x" << c.output.h;
  }
  // A row without a size matches nothing, and does not divide by zero.
  EXPECT_FALSE(output_fits(ResOpt{"", "", 0, 0}, kOutputs[1]));
}

TEST(ShownOutput, OnlyAFittingStoredOutputShows) {
  const struct {
    const char* internal;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"native", "3840x2160", "3840x2160"},
      {"native", "1920x1080", "native"},  // the same size is no upscale
      {"1440p", "2560x1440", "native"},
      {"2160p", "3840x2160", "native"},
      {"2560x1080", "3440x1440", "3440x1440"},
      {"native", "3440x1440", "native"},  // another shape
      {"720p", "", "native"},
      {"720p", "bogus", "native"},
      {"720p", "native", "native"},
  };
  // A stored output that does not fit the internal resolution, including empty or unknown text,
  // shows as the native row.
  for (const auto& c : cases) {
    const ResOpt& internal = kResolutions[shown_resolution(c.internal)];
    EXPECT_STREQ(kOutputs[shown_output(c.stored, internal)].value, c.shown) << c.internal << " / " << c.stored;
  }
}

// A sharpen of 0 gives 0 whatever the fraction holds; any other sharpen, even a negative one,
// reads the fraction.
TEST(Sharpening, SliderPositionFromTheStoredFraction) {
  const struct {
    int sharpen;
    const char* sharpness;
    int percent;
  } cases[] = {
      {0, "0.50", 0},
      {1, "0.5", 50},
      {-3, "0.5", 50},
      {1, "0.35", 35},
      {1, "0.29", 29},
      {1, "0.999", 100},
      {1, "1", 100},
      {1, "0", 0},
      {1, "0.004", 0},
      {1, " 0.5", 50},
      {1, "0.5junk", 50},
      {1, "junk", 0},
      {1, "", 0},
      {1, "1.00", 100},
      // Text the game or a hand edit may leave behind: never a crash, never off the slider.
      {1, "nan", 0},
      {1, "-nan", 0},
      {1, "inf", 100},
      {1, "-inf", 0},
      {1, "-5", 0},
      {1, "1e9", 100},
      {1, "1e400", 100},
      {1, "-1e400", 0},
      {1, "21474836.48", 100},
  };
  // The leading number is read, as " 0.5" and "0.5junk" show, and rounded: 0.29 times 100 lands
  // just under 29 in binary floating point but reads as 29. Results stay within 0..100;
  // 21474836.48 times 100 is 2147483648, one past the largest 32-bit int.
  for (const auto& c : cases) {
    EXPECT_EQ(sharpening_percent(c.sharpen, c.sharpness), c.percent) << c.sharpen << " / \"" << c.sharpness << '"';
  }
}

TEST(Sharpening, StoredFractionHasTwoDecimals) {
  const struct {
    int percent;
    const char* text;
  } cases[] = {{0, "0.00"}, {7, "0.07"}, {35, "0.35"}, {50, "0.50"}, {99, "0.99"}, {100, "1.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(sharpness_text(c.percent), c.text) << c.percent;
    // Each percent must read back as itself, so writing two decimals never loses a slider step.
    EXPECT_EQ(sharpening_percent(1, sharpness_text(c.percent)), c.percent) << "round trip of " << c.percent;
  }
}

}  // namespace
