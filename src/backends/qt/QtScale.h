// The display scale Qt 6 would apply on X11, taken over by the widget layer.
//
// Qt scales by QT_SCALE_FACTOR (for all screens) times a screen factor: the
// screen's entry of QT_SCREEN_SCALE_FACTORS ("2;1" by screen order, or
// "NAME=2;..."), else, unless QT_ENABLE_HIGHDPI_SCALING=0, Xft.dpi / 96
// rounded as QT_SCALE_FACTOR_ROUNDING_POLICY says (as is by default). Its
// windows then live in scaled units while the pointer, injected input and the
// screen stay in device pixels, so the program computes that same s for the
// primary screen, switches Qt's scaling off before QApplication exists, and
// lets the layer multiply the layout by s instead. QT_USE_PHYSICAL_DPI is
// switched off with it: the monitors' reported sizes are too often wrong.
// Xft.dpi still sizes Qt's own menus, tooltips and boxes, whose fonts are in
// points.
#pragma once

#include "backends/posix/Paths.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace backends::qt {

// XftDpi: the Xft.dpi resource, 0 when unset; Screen: the primary screen's name.
double QtScaleFactor(const posix::TGetEnv& GetEnv, int XftDpi, const std::string& Screen);
// Whether the factor depends on Screen: only where QT_SCREEN_SCALE_FACTORS
// names screens. Its name costs round trips to the server at start.
bool QtScaleNamesScreens(const posix::TGetEnv& GetEnv);

// Switches Qt's own scaling off for the QApplication made next; Restore (or
// the destructor) gives the process, and the programs it opens, the user's
// variables back once it exists.
class TQtScalingOff {
public:
  TQtScalingOff();
  ~TQtScalingOff() { Restore(); }
  TQtScalingOff(const TQtScalingOff&) = delete;
  TQtScalingOff& operator=(const TQtScalingOff&) = delete;
  void Restore();

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

} // namespace backends::qt
