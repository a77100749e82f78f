// The display scale the Linux program takes over from Qt, from the variables
// and the Xft.dpi resource that Qt would have used.
#include "backends/qt/QtScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

struct TQtScaleCase {
  const char* Name;
  std::map<std::string, std::string> Environment;
  int XftDpi;
  double Expected;
};

void PrintTo(const TQtScaleCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class QtScale : public ::testing::TestWithParam<TQtScaleCase> {};

TEST_P(QtScale, IsTheFactorQtWouldApplyToThePrimaryScreen) {
  const TQtScaleCase& Case = GetParam();
  auto GetEnv = [&](const std::string& Name) -> std::optional<std::string> {
    const auto It = Case.Environment.find(Name);
    if (It == Case.Environment.end()) return std::nullopt;
    return It->second;
  };
  EXPECT_DOUBLE_EQ(backends::qt::QtScaleFactor(GetEnv, Case.XftDpi, "HDMI-1"), Case.Expected);
  // The screen's name is read from the server only where it is said to count.
  if (!backends::qt::QtScaleNamesScreens(GetEnv)) {
    EXPECT_DOUBLE_EQ(backends::qt::QtScaleFactor(GetEnv, Case.XftDpi, ""), Case.Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, QtScale,
    ::testing::Values(
        TQtScaleCase{"Nothing", {}, 0, 1.0}, TQtScaleCase{"XftDpi96", {}, 96, 1.0},
        TQtScaleCase{"XftDpi192", {}, 192, 2.0}, TQtScaleCase{"XftDpi144", {}, 144, 1.5},
        TQtScaleCase{"XftDpiRounded", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}, 144, 2.0},
        TQtScaleCase{"XftDpiFloor", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Floor"}}, 144, 1.0},
        TQtScaleCase{"HighDpiOff", {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 192, 1.0},
        TQtScaleCase{"ScaleFactor", {{"QT_SCALE_FACTOR", "2"}}, 0, 2.0},
        TQtScaleCase{"ScaleFactorTimesDpi", {{"QT_SCALE_FACTOR", "1.5"}}, 192, 3.0},
        TQtScaleCase{"ScaleFactorWithDpiOff",
                     {{"QT_SCALE_FACTOR", "2"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}},
                     192,
                     2.0},
        TQtScaleCase{"ScaleFactorNotANumber", {{"QT_SCALE_FACTOR", "big"}}, 0, 1.0},
        // A screen's own factor overrides Xft.dpi.
        TQtScaleCase{"ScreenFactorsByOrder", {{"QT_SCREEN_SCALE_FACTORS", "1.25;2"}}, 192, 1.25},
        TQtScaleCase{
            "ScreenFactorsByName", {{"QT_SCREEN_SCALE_FACTORS", "DP-1=3;HDMI-1=2"}}, 0, 2.0},
        TQtScaleCase{"ScreenFactorsOtherName", {{"QT_SCREEN_SCALE_FACTORS", "DP-1=3"}}, 192, 2.0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(QtScalingOff, SwitchesQtsScalingOffAndGivesTheVariablesBack) {
  ::setenv("QT_SCALE_FACTOR", "2", 1);
  ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
  {
    backends::qt::TQtScalingOff Off;
    EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr);
    ASSERT_NE(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), nullptr);
    EXPECT_STREQ(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), "0");
  }
  ASSERT_NE(std::getenv("QT_SCALE_FACTOR"), nullptr);
  EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR"), "2");
  EXPECT_EQ(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), nullptr);
  ::unsetenv("QT_SCALE_FACTOR");
}

} // namespace
