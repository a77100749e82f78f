#include "ui/ScrollPad.h"

#include "ui/Monitors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

using platform::TPoint;
using platform::TRect;

// Which cell of the three by three a column and a row are.
TScrollPadCell CellOf(int Column, int Row) {
  static constexpr TScrollPadCell Cells[3][3] = {
      {TScrollPadCell::Corner, TScrollPadCell::Up, TScrollPadCell::Corner},
      {TScrollPadCell::Left, TScrollPadCell::Close, TScrollPadCell::Right},
      {TScrollPadCell::Corner, TScrollPadCell::Down, TScrollPadCell::Corner},
  };
  return Cells[Row][Column];
}

// Whether a point of a cell, in the cell's own units (0 to 1 across), is on
// its mark: a triangle pointing the arrow's way, or a cross.
bool OnMark(TScrollPadCell Cell, double U, double V) {
  // An upward triangle, turned for the other arrows.
  auto Up = [](double X, double Y) {
    constexpr double Apex = 0.27, Base = 0.70, HalfBase = 0.27;
    return Y >= Apex && Y <= Base && std::abs(X - 0.5) <= (Y - Apex) / (Base - Apex) * HalfBase;
  };
  switch (Cell) {
  case TScrollPadCell::Up:
    return Up(U, V);
  case TScrollPadCell::Down:
    return Up(U, 1 - V);
  case TScrollPadCell::Left:
    return Up(V, U);
  case TScrollPadCell::Right:
    return Up(V, 1 - U);
  case TScrollPadCell::Close: {
    const double X = U - 0.5, Y = V - 0.5;
    constexpr double Reach = 0.22, Stroke = 0.06;
    return std::abs(X) <= Reach && std::abs(Y) <= Reach &&
           (std::abs(X - Y) <= Stroke * 1.4142 || std::abs(X + Y) <= Stroke * 1.4142);
  }
  default:
    return false;
  }
}

} // namespace

TPoint ScrollPadPlace(TPoint Spot, const std::vector<TRect>& Monitors, double Scale) {
  const int Side = ScaledScrollPadSide(Scale), Gap = ScaleValue(ScrollPadGap, Scale);
  TPoint At{Spot.x + Gap, Spot.y + Gap};
  if (const TRect* M = MonitorFor({Spot.x, Spot.y, Spot.x + 1, Spot.y + 1}, Monitors)) {
    if (std::int64_t{At.x} + Side > M->Right) At.x = Spot.x - Gap - Side;
    if (std::int64_t{At.y} + Side > M->Bottom) At.y = Spot.y - Gap - Side;
  }
  return At;
}

TScrollPadCell ScrollPadCellAt(TPoint TopLeft, double Scale, TPoint P) {
  const int Cell = ScaledScrollPadCell(Scale);
  const std::int64_t X = std::int64_t{P.x} - TopLeft.x, Y = std::int64_t{P.y} - TopLeft.y;
  if (X < 0 || Y < 0 || X >= 3 * Cell || Y >= 3 * Cell) return TScrollPadCell::None;
  return CellOf(static_cast<int>(X / Cell), static_cast<int>(Y / Cell));
}

TWheelStep ScrollPadStep(TScrollPadCell Cell) {
  switch (Cell) {
  case TScrollPadCell::Up:
    return {120, 0};
  case TScrollPadCell::Down:
    return {-120, 0};
  case TScrollPadCell::Left:
    return {0, -120};
  case TScrollPadCell::Right:
    return {0, 120};
  default:
    return {};
  }
}

std::vector<std::uint32_t> ScrollPadPixels(double Scale) {
  constexpr std::uint32_t Face = 0xFFF4F4F4, Corner = 0xFFD4D4D4, Line = 0xFF707070,
                          Arrow = 0xFF202020, Cross = 0xFFC00000;
  const int Cell = ScaledScrollPadCell(Scale), Side = 3 * Cell;
  const int Stroke = std::max(1, ScaleValue(1, Scale));
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Side) * Side);
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side; ++X) {
      const int Column = X / Cell, Row = Y / Cell, InX = X % Cell, InY = Y % Cell;
      const TScrollPadCell What = CellOf(Column, Row);
      std::uint32_t& Pixel = Pixels[static_cast<std::size_t>(Y) * Side + X];
      // Each cell's outline, so that the cells read as separate targets.
      if (InX < Stroke || InY < Stroke || InX >= Cell - Stroke || InY >= Cell - Stroke)
        Pixel = Line;
      else if (OnMark(What, (InX + 0.5) / Cell, (InY + 0.5) / Cell))
        Pixel = What == TScrollPadCell::Close ? Cross : Arrow;
      else
        Pixel = What == TScrollPadCell::Corner ? Corner : Face;
    }
  return Pixels;
}

} // namespace ui
