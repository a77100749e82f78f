#include "ui/Indicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

// Far enough right and down that the ring misses an arrow cursor's body.
constexpr int PointerGap = 16;
// The band, and the dark rim on each of its edges.
constexpr int Thickness = 6;
constexpr int RimWidth = 1;

// Dark rims keep the ring visible on light and dark windows alike.
constexpr std::uint32_t RimColor = 0x202020;
constexpr std::uint32_t TrackColor = 0xE8E8E8;
constexpr std::uint32_t FillColor = 0x008000; // the toolbar's green

std::uint32_t Premultiplied(std::uint32_t Rgb, double Alpha) {
  const auto Channel = [&](int Shift) {
    return static_cast<std::uint32_t>(std::lround(((Rgb >> Shift) & 0xFF) * Alpha)) << Shift;
  };
  const auto A = static_cast<std::uint32_t>(std::lround(Alpha * 255));
  return A << 24 | Channel(16) | Channel(8) | Channel(0);
}

} // namespace

double IndicatorFill(const TCountdown& Countdown, std::int64_t Now) {
  const std::int64_t Length = Countdown.Deadline - Countdown.Start;
  if (Length <= 0 || Now >= Countdown.Deadline) return 1.0;
  if (Now <= Countdown.Start) return 0.0;
  return static_cast<double>(Now - Countdown.Start) / static_cast<double>(Length);
}

platform::TPoint IndicatorPlace(platform::TPoint Pointer, const platform::TRect& Bounds,
                                double Scale) {
  const int Size = ScaledIndicatorSize(Scale), Gap = ScaleValue(PointerGap, Scale);
  platform::TPoint Place{Pointer.x + Gap, Pointer.y + Gap};
  if (Place.x + Size > Bounds.Right) Place.x = Pointer.x - Gap - Size;
  if (Place.y + Size > Bounds.Bottom) Place.y = Pointer.y - Gap - Size;
  return Place;
}

std::vector<std::uint32_t> IndicatorPixels(double Fill, double Scale) {
  Fill = std::clamp(Fill, 0.0, 1.0);
  const int Size = ScaledIndicatorSize(Scale);
  // The smoothing stays one device pixel wide at every scale: the outer edge
  // keeps half of it inside the window.
  const double OuterRadius = Size / 2.0 - 0.5;
  const double InnerRadius = OuterRadius - ScaleValue(Thickness, Scale);
  const int Rim = ScaleValue(RimWidth, Scale);
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Size) * Size, 0);
  const double Centre = Size / 2.0;
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      const double Dx = X + 0.5 - Centre, Dy = Y + 0.5 - Centre;
      const double R = std::hypot(Dx, Dy);
      // Coverage of the annulus, one pixel of smoothing at each edge.
      const double Alpha =
          std::clamp(OuterRadius - R + 0.5, 0.0, 1.0) * std::clamp(R - InnerRadius + 0.5, 0.0, 1.0);
      if (Alpha <= 0) continue;
      std::uint32_t Rgb = RimColor;
      if (R > InnerRadius + Rim && R < OuterRadius - Rim) {
        // Clockwise from twelve o'clock, as a clock's hand goes.
        double Angle = std::atan2(Dx, -Dy);
        if (Angle < 0) Angle += 2 * std::numbers::pi;
        Rgb = Angle < Fill * 2 * std::numbers::pi ? FillColor : TrackColor;
      }
      Pixels[static_cast<std::size_t>(Y) * Size + X] = Premultiplied(Rgb, Alpha);
    }
  return Pixels;
}

} // namespace ui
