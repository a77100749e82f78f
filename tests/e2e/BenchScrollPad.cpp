// Benchmark of the scroll pad on the Linux program under Xvfb (not a test; run
// it on a release build): Scroll is chosen from the menu by dwell, a rest opens
// the pad beside a target window, and the program's CPU (share of one core)
// and wake-ups a second are taken while the pointer rests at the scroll spot,
// on an arrow (with the wheel steps that reach the target), and on one of the
// pad's inert corners; the same with no pad, for comparison.
// Usage: tazu-bench-scroll [--seconds N] [--runs N]
#include "ProcessUsage.h"
#include "Version.h"
#include "XSession.h"

#include "profile/ShiftJis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* Title = "「たずクリック。」Ver" TAZU_VERSION;
constexpr int Frame = 3;

using e2e::TUsage;
using e2e::Usage;

struct TFigures {
  double Cpu = 0, Wakeups = 0, Steps = 0; // % of a core, a second, a second
  int Runs = 0;
};

class TBench {
public:
  TBench() {
    std::filesystem::create_directories(S.ConfigHome() + "/Tazu");
    auto Section = [](const char* Name, const std::string& Line) {
      return "[" + profile::Utf8ToAnsi(Name) + "]\r\n" + Line + "\r\n";
    };
    // The shortest dwell, the toolbar at 300, 200, no sound.
    std::ofstream(S.SettingsPath(), std::ios::binary)
        << Section("クリック開始までの時間", "Timer=5") << Section("起動時の縦座標", "YPOS=200")
        << Section("起動時の横座標", "XPOS=300") << Section("動作時の音", "ON=0")
        << Section("拡大表示", "ON=0");
    S.Start({TAZU_XTARGET, TargetLog(), "0", "0", "1280", "1024"}, "target.out");
    e2e::WaitFor([&] { return !e2e::ReadLines(TargetLog()).empty(); }, 10s);
    MoveTo(900, 700);
    Pid = S.Start({TAZUCLICK}, "tazuclick.log");
    e2e::WaitFor(
        [&] {
          Toolbar = S.FindWindow(Title);
          return Toolbar != 0 && S.Viewable(Toolbar);
        },
        20s);
    Origin = S.Geometry(Toolbar);
  }

  ~TBench() { S.Stop(Pid); }

  std::string TargetLog() const { return S.Folder() + "/target.log"; }

  void MoveTo(int X, int Y) {
    S.Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)});
  }

  // CPU and wake-ups of the program over Seconds, and the wheel steps that
  // reached the target meanwhile.
  TFigures Measure(double Seconds) {
    const std::size_t StepsBefore = Steps();
    const TUsage Before = Usage(Pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    const TUsage After = Usage(Pid);
    return {100.0 * (After.CpuSeconds - Before.CpuSeconds) / Seconds,
            double(After.Voluntary - Before.Voluntary) / Seconds,
            double(Steps() - StepsBefore) / Seconds, 1};
  }

  // Scroll chosen from the menu by dwell: a rest on 右 until it is selected, a
  // rest on the toolbar's background for the menu, a rest on the item.
  bool ChooseScroll() {
    const int X = Origin.X + Frame + 168, Y = Origin.Y + Frame + 5;
    MoveTo(X, Y);
    if (!e2e::WaitFor([&] { return S.Pixel(X, Origin.Y + Frame + 2) == 0xFFFF00; }, 10s))
      return false;
    MoveTo(Origin.X + Frame + 8, Origin.Y + Frame + 10);
    if (!e2e::WaitFor([&] { return S.MenusShown() == 1; }, 15s)) return false;
    const e2e::TGeometry M = S.Menus().front();
    constexpr int ScrollRow = 8, MenuRows = 13;
    MoveTo(M.X + M.Width / 2, M.Y + M.Height * (2 * ScrollRow + 1) / (2 * MenuRows));
    return e2e::WaitFor([&] { return S.MenusShown() == 0; }, 15s);
  }

  // The pad's window: mapped, override-redirect, 96 pixels square.
  std::uintptr_t Pad() {
    for (const std::uintptr_t W : S.OverrideRedirect()) {
      const e2e::TGeometry G = S.Geometry(W);
      if (G.Width == 96 && G.Height == 96) return W;
    }
    return 0;
  }

  std::size_t Steps() {
    std::size_t N = 0;
    for (const auto& L : e2e::ReadLines(TargetLog()))
      N += L.starts_with("press 5 ");
    return N;
  }

  e2e::TXSession S;
  pid_t Pid = -1;
  std::uintptr_t Toolbar = 0;
  e2e::TGeometry Origin;
};

void Add(TFigures& Sum, const TFigures& F) {
  Sum.Cpu += F.Cpu, Sum.Wakeups += F.Wakeups, Sum.Steps += F.Steps, ++Sum.Runs;
}

void Print(const char* Name, TFigures F) {
  if (F.Runs == 0) {
    std::printf("  %-28s not measured\n", Name);
    return;
  }
  std::printf("  %-28s %.3f %% of one core, %.2f wake-ups/s, %.2f wheel steps/s (%d runs)\n", Name,
              F.Cpu / F.Runs, F.Wakeups / F.Runs, F.Steps / F.Runs, F.Runs);
}

} // namespace

int main(int argc, char** argv) {
  double Seconds = 10;
  int Runs = 3;
  for (int I = 1; I + 1 < argc; I += 2) {
    if (!std::strcmp(argv[I], "--seconds")) Seconds = std::atof(argv[I + 1]);
    if (!std::strcmp(argv[I], "--runs")) Runs = std::atoi(argv[I + 1]);
  }
  TBench B;
  if (!B.Toolbar) {
    std::fprintf(stderr, "tazu-bench-scroll: no toolbar\n");
    return 1;
  }
  std::this_thread::sleep_for(2s);
  TFigures Closed, AtSpot, OnArrow, OnCorner;
  for (int Run = 0; Run < Runs; ++Run) {
    // A rest that clicked: the pointer stays, the program waits for a move.
    const int X = Run % 2 ? 700 : 600, Y = Run % 2 ? 500 : 450;
    B.MoveTo(X - 40, Y - 40);
    std::this_thread::sleep_for(1500ms);
    Add(Closed, B.Measure(Seconds));
    if (!B.ChooseScroll()) {
      std::fprintf(stderr, "tazu-bench-scroll: Scroll could not be chosen by dwell\n");
      break;
    }
    B.MoveTo(X, Y);
    if (!e2e::WaitFor([&] { return B.Pad() != 0; }, 15s)) {
      std::fprintf(stderr, "tazu-bench-scroll: no pad\n");
      break;
    }
    const e2e::TGeometry G = B.S.Geometry(B.Pad());
    Add(AtSpot, B.Measure(Seconds));
    B.MoveTo(G.X + 48, G.Y + 80); // ▼
    std::this_thread::sleep_for(500ms);
    Add(OnArrow, B.Measure(Seconds));
    B.MoveTo(G.X + 80, G.Y + 80); // the bottom right corner, inert
    std::this_thread::sleep_for(500ms);
    Add(OnCorner, B.Measure(Seconds));
    B.MoveTo(G.X + 48, G.Y + 48); // ✕
    e2e::WaitFor([&] { return B.Pad() == 0; }, 15s);
  }
  std::printf("The scroll pad on Linux under Xvfb (release build), %.0f s a measure\n", Seconds);
  Print("no pad, at rest", Closed);
  Print("pad open, at the spot", AtSpot);
  Print("pad open, on an arrow", OnArrow);
  Print("pad open, on a corner", OnCorner);
  return 0;
}
