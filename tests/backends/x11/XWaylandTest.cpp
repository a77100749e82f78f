// XWayland told from other X servers by what they list: extensions and RandR
// outputs, as each server reports them.
#include "backends/x11/XWayland.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TServerCase {
  const char* Name;
  std::vector<std::string> Extensions;
  std::vector<std::string> Outputs;
  bool XWayland;
};

void PrintTo(const TServerCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class XWayland : public ::testing::TestWithParam<TServerCase> {};

TEST_P(XWayland, IsToldByItsExtensionOrItsOutputs) {
  EXPECT_EQ(backends::x11::IsXWayland(GetParam().Extensions, GetParam().Outputs),
            GetParam().XWayland);
}

const std::vector<std::string> Common = {"BIG-REQUESTS", "Composite", "RANDR",
                                         "SHAPE",        "XTEST",     "XInputExtension"};

std::vector<std::string> With(const std::string& Extension) {
  std::vector<std::string> Out = Common;
  Out.push_back(Extension);
  return Out;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, XWayland,
    ::testing::Values(
        TServerCase{"Xvfb", Common, {"screen"}, false},
        TServerCase{"Xorg", With("XFree86-VidModeExtension"), {"eDP-1", "HDMI-1", "DP-1"}, false},
        TServerCase{"NoOutputs", Common, {}, false},
        // Before 23.1: the outputs alone tell.
        TServerCase{"XWaylandOneOutput", Common, {"XWAYLAND0"}, true},
        TServerCase{"XWaylandSecondOutput", Common, {"XWAYLAND0", "XWAYLAND12"}, true},
        TServerCase{"XWaylandExtension", With("XWAYLAND"), {"XWAYLAND0"}, true},
        // Before the compositor announced a monitor.
        TServerCase{"XWaylandExtensionNoOutputs", With("XWAYLAND"), {}, true},
        // Names that merely resemble XWayland's.
        TServerCase{"OutputNamedWithoutNumber", Common, {"XWAYLAND"}, false},
        TServerCase{"OutputNamedLowerCase", Common, {"xwayland0"}, false},
        TServerCase{"OutputNamedLonger", Common, {"XWAYLAND-1"}, false},
        TServerCase{"ExtensionNamedLonger", With("XWAYLAND-EXT"), {"screen"}, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
