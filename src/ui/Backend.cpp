#include "ui/Backend.h"

#include "ui/Application.h"
#include "ui/Scaling.h"

#include <cstdio>

namespace ui {
namespace {

class TNoBackend final : public TBackend {
public:
  std::int64_t Now() override { return 0; }
  void RunLoop(TApplication&) override {}
  // Nothing to show it on: the message still reaches someone.
  void MessageBox(const std::string& Caption, const std::string& Text, std::uint32_t) override {
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
  }
};

TNoBackend NoBackend;
TBackend* Current = &NoBackend;

} // namespace

TControl* TBackend::IdleLookup(TApplication& App, platform::TPoint Screen) {
  TControl* Found = App.FindControl(Screen);
  if (Found && Found == App.MainForm()) App.HitTest(*App.MainForm(), Screen);
  return Found;
}

int TBackend::ScaledFrameWidth(double Scale) {
  return ScaleValue(FrameWidth(), Scale);
}

TBackend& Backend() {
  return *Current;
}
void SetBackend(TBackend* Value) {
  Current = Value ? Value : &NoBackend;
}

} // namespace ui
