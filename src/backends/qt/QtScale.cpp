#include "backends/qt/QtScale.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace backends::qt {

namespace {

// A positive number and nothing else, as Qt accepts it.
std::optional<double> Factor(const std::string& Text) {
  char* End = nullptr;
  const double Value = std::strtod(Text.c_str(), &End);
  if (Text.empty() || *End != '\0' || !(Value > 0)) return std::nullopt;
  return Value;
}

std::optional<double> ScreenFactor(const std::string& Factors, const std::string& Screen) {
  std::string Entry;
  std::istringstream In(Factors);
  for (int Index = 0; std::getline(In, Entry, ';'); ++Index) {
    const auto Equals = Entry.find('=');
    if (Equals == std::string::npos) {
      if (Index == 0) return Factor(Entry); // the primary screen comes first
    } else if (Entry.substr(0, Equals) == Screen) {
      return Factor(Entry.substr(Equals + 1));
    }
  }
  return std::nullopt;
}

double Rounded(double Raw, const std::optional<std::string>& Policy) {
  if (!Policy) return Raw;
  if (*Policy == "Round") return std::round(Raw);
  if (*Policy == "Ceil") return std::ceil(Raw);
  if (*Policy == "Floor") return std::floor(Raw);
  if (*Policy == "RoundPreferFloor")
    return Raw - std::floor(Raw) <= 0.5 ? std::floor(Raw) : std::ceil(Raw);
  return Raw; // PassThrough, and what Qt does not know
}

const char* const Variables[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                                 "QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI"};

} // namespace

double QtScaleFactor(const posix::TGetEnv& GetEnv, int XftDpi, const std::string& Screen) {
  double Global = 1.0;
  if (const auto Text = GetEnv("QT_SCALE_FACTOR")) Global = Factor(*Text).value_or(1.0);
  std::optional<double> PerScreen;
  if (const auto Factors = GetEnv("QT_SCREEN_SCALE_FACTORS"))
    PerScreen = ScreenFactor(*Factors, Screen);
  if (!PerScreen) {
    const auto Enabled = GetEnv("QT_ENABLE_HIGHDPI_SCALING");
    const bool UseDpi = !Enabled || std::atoi(Enabled->c_str()) > 0;
    PerScreen = UseDpi && XftDpi > 0
                    ? Rounded(XftDpi / 96.0, GetEnv("QT_SCALE_FACTOR_ROUNDING_POLICY"))
                    : 1.0;
  }
  return Global * *PerScreen;
}

bool QtScaleNamesScreens(const posix::TGetEnv& GetEnv) {
  const auto Factors = GetEnv("QT_SCREEN_SCALE_FACTORS");
  return Factors && Factors->find('=') != std::string::npos;
}

TQtScalingOff::TQtScalingOff() {
  for (const char* Name : Variables) {
    const char* Value = std::getenv(Name);
    FSaved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
    ::unsetenv(Name);
  }
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
}

void TQtScalingOff::Restore() {
  for (const auto& [Name, Value] : FSaved)
    if (Value)
      ::setenv(Name.c_str(), Value->c_str(), 1);
    else
      ::unsetenv(Name.c_str());
  FSaved.clear();
}

} // namespace backends::qt
