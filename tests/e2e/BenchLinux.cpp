// Benchmark of the Linux program under Xvfb (not a test; scripts/bench-linux
// runs it on a release build): start to mapped window, resident memory after
// start, CPU time and wake-ups over a rest, and the delay from the countdown's
// deadline to the click's arrival at a target window; then, with steady rest
// and the countdown view both on, CPU and wake-ups over a rest, and during
// countdowns with the view shown, beside the same countdowns without them;
// last, with steady rest alone and a 1-s dwell, the delay from a dwell after
// the pointer's last motion to the click's arrival: after a jump, after a
// glide, and after a warp (no motion event: found at the program's next wake).
// Usage: tazu-bench-linux [--starts N] [--rest SECONDS] [--clicks N] [--countdowns N]
//                         [--rests N]
#include "Version.h"
#include "XSession.h"

#include "profile/ShiftJis.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* Title = "「たずクリック。」Ver" TAZU_VERSION;

struct TUsage {
  double CpuSeconds = 0;
  long long Voluntary = 0, Involuntary = 0;
};

// All threads of the process: on-CPU time and context switches.
TUsage Usage(pid_t Pid) {
  TUsage U;
  const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
  for (const auto& Task : std::filesystem::directory_iterator(Tasks)) {
    std::ifstream Sched(Task.path() / "schedstat");
    long long Ns = 0;
    Sched >> Ns;
    U.CpuSeconds += Ns / 1e9;
    std::ifstream StatusFile(Task.path() / "status");
    for (std::string Line; std::getline(StatusFile, Line);) {
      if (Line.starts_with("voluntary_ctxt_switches:")) U.Voluntary += std::stoll(Line.substr(24));
      if (Line.starts_with("nonvoluntary_ctxt_switches:"))
        U.Involuntary += std::stoll(Line.substr(27));
    }
  }
  return U;
}

long ResidentKiB(pid_t Pid) {
  std::ifstream StatusFile("/proc/" + std::to_string(Pid) + "/status");
  for (std::string Line; std::getline(StatusFile, Line);)
    if (Line.starts_with("VmRSS:")) return std::stol(Line.substr(6));
  return -1;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty()      ? 0
         : V.size() % 2 ? V[V.size() / 2]
                        : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

void WriteSettings(e2e::TXSession& S, int Timer = 5, bool Options = false,
                   bool SteadyAlone = false) {
  std::filesystem::create_directories(S.ConfigHome() + "/Tazu");
  auto Section = [](const char* Name, const std::string& Line) {
    return "[" + profile::Utf8ToAnsi(Name) + "]\r\n" + Line + "\r\n";
  };
  std::ofstream Out(S.SettingsPath(), std::ios::binary);
  Out << Section("クリック開始までの時間", "Timer=" + std::to_string(Timer))
      << Section("起動時の縦座標", "YPOS=40") << Section("起動時の横座標", "XPOS=40")
      << Section("拡大表示", "ON=0");
  if (Options) Out << Section("カウントダウン表示", "ON=1") << Section("静止判定", "ON=1");
  if (SteadyAlone) Out << Section("静止判定", "ON=1");
}

// Starts the program and waits for its window's MapNotify; milliseconds taken.
double StartToMapped(e2e::TXSession& S, pid_t& Pid, const std::vector<std::string>& Env) {
  Display* D = XOpenDisplay(S.DisplayName().c_str());
  XSelectInput(D, DefaultRootWindow(D), SubstructureNotifyMask);
  XSync(D, False);
  const auto Begin = Clock::now();
  Pid = S.Start({TAZUCLICK}, "tazuclick.log", Env);
  double Ms = -1;
  while (Clock::now() - Begin < 20s) {
    if (!XPending(D)) {
      pollfd P{ConnectionNumber(D), POLLIN, 0};
      ::poll(&P, 1, 100);
      continue;
    }
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == MapNotify && S.FindWindow(Title) == E.xmap.window) {
      Ms = std::chrono::duration<double, std::milli>(Clock::now() - Begin).count();
      break;
    }
  }
  XCloseDisplay(D);
  return Ms;
}

// CPU share of one core and voluntary wake-ups a second of the process over Seconds.
std::pair<double, double> Measure(pid_t Pid, double Seconds) {
  const TUsage Before = Usage(Pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  const TUsage After = Usage(Pid);
  return {100.0 * (After.CpuSeconds - Before.CpuSeconds) / Seconds,
          double(After.Voluntary - Before.Voluntary) / Seconds};
}

// CPU share and wake-ups a second while the pointer goes round a circle,
// moved through XTest (a device's motion) 100 times a second.
std::pair<double, double> Moving(e2e::TXSession& S, pid_t Pid, double Seconds) {
  const TUsage Before = Usage(Pid);
  const auto End = Clock::now() + std::chrono::duration<double>(Seconds);
  for (int Step = 0; Clock::now() < End; ++Step) {
    const double Angle = Step * 2 * 3.14159265358979 / 100;
    S.Warp(640 + static_cast<int>(150 * std::cos(Angle)),
           512 + static_cast<int>(150 * std::sin(Angle)));
    std::this_thread::sleep_for(10ms);
  }
  const TUsage After = Usage(Pid);
  return {100.0 * (After.CpuSeconds - Before.CpuSeconds) / Seconds,
          double(After.Voluntary - Before.Voluntary) / Seconds};
}

// The countdown view: a mapped override-redirect window of the ring's size.
bool RingShown(e2e::TXSession& S) {
  for (std::uintptr_t W : S.OverrideRedirect()) {
    const e2e::TGeometry G = S.Geometry(W);
    if (G.Width == 28 && G.Height == 28) return true;
  }
  return false;
}

struct TCountdownFigures {
  double Cpu = 0, Wakeups = 0;
  int Runs = 0;
};

// Countdowns of a 9-s dwell: the pointer jumps and rests; over 6 s of each
// countdown (from the moment the view shows, when it is on) the process's CPU
// and wake-ups are taken, then the click is awaited before the next jump.
TCountdownFigures Countdowns(e2e::TXSession& S, pid_t Pid, int Count, bool View) {
  const std::string TargetLog = S.Folder() + "/target.log";
  auto Presses = [&] {
    std::size_t N = 0;
    for (const auto& L : e2e::ReadLines(TargetLog))
      N += L.starts_with("press");
    return N;
  };
  TCountdownFigures Sum;
  for (int I = 0; I < Count; ++I) {
    const std::size_t Seen = Presses();
    S.Warp(I % 2 ? 900 : 500, I % 2 ? 700 : 400);
    // The probe starts the countdown within a second; the view comes 0.3 s later.
    const bool Ready = View ? e2e::WaitFor([&] { return RingShown(S); }, 3s)
                            : (std::this_thread::sleep_for(1500ms), true);
    if (!Ready) continue;
    const auto [Cpu, Wakeups] = Measure(Pid, 6);
    Sum.Cpu += Cpu;
    Sum.Wakeups += Wakeups;
    ++Sum.Runs;
    e2e::WaitFor([&] { return Presses() > Seen; }, 12s);
    std::this_thread::sleep_for(300ms);
  }
  if (Sum.Runs) Sum.Cpu /= Sum.Runs, Sum.Wakeups /= Sum.Runs;
  return Sum;
}

long long Field(const std::string& Line, const std::string& Key) {
  const auto At = Line.find(Key);
  return At == std::string::npos ? -1 : std::stoll(Line.substr(At + Key.size()));
}

// CLOCK_MONOTONIC microseconds, as the target stamps its lines.
long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// The times ("t=") of the presses the target logged so far.
std::vector<long long> PressTimes(e2e::TXSession& S) {
  std::vector<long long> Out;
  for (const auto& L : e2e::ReadLines(S.Folder() + "/target.log"))
    if (L.starts_with("press")) Out.push_back(Field(L, "t="));
  return Out;
}

enum class TRestKind { Jump, Glide, Warp };

// Steady rest's clicks: the pointer moves (through XTest, as a device's
// motion, or warped by xdotool) and rests; milliseconds from a dwell after
// the last motion to the press's arrival at the target, one a run.
std::vector<double> RestDelays(e2e::TXSession& S, TRestKind Kind, int Runs, int DwellMs) {
  const auto Presses = [&] { return PressTimes(S); };
  std::vector<double> Delays;
  for (int I = 0; I < Runs; ++I) {
    const std::size_t Seen = Presses().size();
    // Warps rest apart from where the other kinds left the pointer.
    const int Shift = Kind == TRestKind::Warp ? 50 : 0;
    const int X = I % 2 ? 900 - Shift : 400 + Shift, Y = I % 2 ? 700 - Shift : 300 + Shift;
    long long Rested = 0;
    if (Kind == TRestKind::Warp) {
      S.Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)});
      Rested = NowUs();
    } else {
      const int Steps = Kind == TRestKind::Glide ? 5 : 1;
      for (int Step = 0; Step < Steps; ++Step) {
        if (Step > 0) std::this_thread::sleep_for(50ms);
        S.Warp(X + 40 * (Step - Steps + 1), Y);
        Rested = NowUs();
      }
    }
    if (!e2e::WaitFor([&] { return Presses().size() > Seen; }, 5s)) continue;
    Delays.push_back((Presses().back() - Rested) / 1000.0 - DwellMs);
    std::this_thread::sleep_for(300ms); // the release, 100 ms after the press
  }
  return Delays;
}

void PrintDelays(const char* Name, const std::vector<double>& Delays) {
  if (Delays.empty()) {
    std::printf("  %-24s no click\n", Name);
    return;
  }
  std::printf("  %-24s median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n", Name, Median(Delays),
              *std::min_element(Delays.begin(), Delays.end()),
              *std::max_element(Delays.begin(), Delays.end()), Delays.size());
}

} // namespace

int main(int argc, char** argv) {
  int Starts = 5, Rest = 60, Clicks = 20, CountdownRuns = 5, Rests = 9;
  for (int I = 1; I + 1 < argc; I += 2) {
    if (!std::strcmp(argv[I], "--starts")) Starts = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--rest")) Rest = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--clicks")) Clicks = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--countdowns")) CountdownRuns = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--rests")) Rests = std::atoi(argv[I + 1]);
  }
  e2e::TXSession S;
  WriteSettings(S);
  S.Start({TAZU_XTARGET, S.Folder() + "/target.log", "0", "0", "1280", "1024", "--time"},
          "target.out");
  e2e::WaitFor([&] { return !e2e::ReadLines(S.Folder() + "/target.log").empty(); }, 10s);
  S.Xdo({"mousemove", "--sync", "900", "700"});
  const std::string WakeLog = S.Folder() + "/wake.log";

  std::vector<double> StartMs;
  pid_t Pid = -1;
  for (int I = 0; I < Starts; ++I) {
    StartMs.push_back(StartToMapped(S, Pid, {"TAZU_WAKE_LOG=" + WakeLog}));
    if (I + 1 < Starts) {
      S.Stop(Pid);
      std::this_thread::sleep_for(200ms);
    }
  }
  std::this_thread::sleep_for(2s);
  const long Rss = ResidentKiB(Pid);

  const TUsage Before = Usage(Pid);
  std::this_thread::sleep_for(std::chrono::seconds(Rest));
  const TUsage After = Usage(Pid);
  const double CpuPercent = 100.0 * (After.CpuSeconds - Before.CpuSeconds) / Rest;
  const double Wakeups = double(After.Voluntary - Before.Voluntary) / Rest;
  const double Involuntary = double(After.Involuntary - Before.Involuntary) / Rest;

  std::vector<double> Delays;
  const auto Presses = [&] { return PressTimes(S); };
  for (int I = 0; I < Clicks; ++I) {
    const std::size_t Seen = Presses().size();
    const int X = I % 2 ? 900 : 960, Y = I % 2 ? 700 : 740;
    S.Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)});
    if (!e2e::WaitFor([&] { return Presses().size() > Seen; }, 6s)) continue;
    const long long Arrival = Presses().back();
    long long Due = -1;
    for (const auto& L : e2e::ReadLines(WakeLog)) {
      std::istringstream In(L);
      std::string Word;
      long long D = 0, Woke = 0;
      In >> Word >> D >> Woke;
      if (Woke <= Arrival) Due = D;
    }
    if (Due >= 0) Delays.push_back((Arrival - Due * 1000) / 1000.0);
    std::this_thread::sleep_for(300ms); // the release, 100 ms after the press
  }

  // The options, off and then on: countdowns of the longest dwell time, and a
  // rest with both options on.
  S.Stop(Pid);
  WriteSettings(S, 90);
  S.Warp(900, 700);
  Pid = S.Start({TAZUCLICK}, "tazuclick-plain.log");
  std::this_thread::sleep_for(2s);
  const TCountdownFigures Plain = Countdowns(S, Pid, CountdownRuns, false);
  const auto [PlainMovingCpu, PlainMovingWakeups] = Moving(S, Pid, 5);
  S.Stop(Pid);
  WriteSettings(S, 90, true);
  S.Warp(900, 700);
  Pid = S.Start({TAZUCLICK}, "tazuclick-options.log");
  std::this_thread::sleep_for(2s);
  const auto [OptionsCpu, OptionsWakeups] = Measure(Pid, Rest);
  const TCountdownFigures Ring = Countdowns(S, Pid, CountdownRuns, true);
  S.Stop(Pid);
  WriteSettings(S, 10, false, true);
  S.Warp(900, 700);
  Pid = S.Start({TAZUCLICK}, "tazuclick-steady.log");
  std::this_thread::sleep_for(2s);
  const std::vector<double> Jumps = RestDelays(S, TRestKind::Jump, Rests, 1000);
  const std::vector<double> Glides = RestDelays(S, TRestKind::Glide, Rests, 1000);
  const std::vector<double> Warps = RestDelays(S, TRestKind::Warp, Rests, 1000);
  const auto [ClickedCpu, ClickedWakeups] = Measure(Pid, Rest / 3.0);
  const auto [SteadyMovingCpu, SteadyMovingWakeups] = Moving(S, Pid, 5);

  std::printf("Linux program under Xvfb (release build), %d starts, %d s rest, %zu clicks\n",
              Starts, Rest, Delays.size());
  std::printf("  start to mapped window   median %.1f ms (runs:", Median(StartMs));
  for (double Ms : StartMs)
    std::printf(" %.1f", Ms);
  std::printf(")\n");
  std::printf("  resident memory          %.1f MB (%ld KiB)\n", Rss / 1024.0, Rss);
  std::printf("  CPU at rest              %.3f %% of one core\n", CpuPercent);
  std::printf("  wake-ups at rest         %.2f /s (voluntary switches, all threads; %.2f /s "
              "involuntary)\n",
              Wakeups, Involuntary);
  if (!Delays.empty())
    std::printf("  click after deadline     median %.2f ms, max %.2f ms\n", Median(Delays),
                *std::max_element(Delays.begin(), Delays.end()));
  else if (e2e::ReadLines(WakeLog).empty())
    std::printf("  click after deadline     not measured: no wake log (configure with "
                "-DTAZU_BENCH_WAKE_LOG=ON)\n");
  std::printf("Steady rest and the countdown view on\n");
  std::printf("  CPU at rest              %.3f %% of one core\n", OptionsCpu);
  std::printf("  wake-ups at rest         %.2f /s\n", OptionsWakeups);
  std::printf("  CPU in a countdown       %.3f %% with the view shown, %.3f %% with both options "
              "off (%d and %d runs of 6 s)\n",
              Ring.Cpu, Plain.Cpu, Ring.Runs, Plain.Runs);
  std::printf("  wake-ups in a countdown  %.1f /s with the view shown, %.1f /s with both off\n",
              Ring.Wakeups, Plain.Wakeups);
  std::printf("Steady rest alone, 1-s dwell: click after a dwell of rest\n");
  PrintDelays("after a jump", Jumps);
  PrintDelays("after a glide", Glides);
  PrintDelays("after a warp (xdotool)", Warps);
  std::printf("  at rest after a click    %.3f %% of one core, %.2f wake-ups/s\n", ClickedCpu,
              ClickedWakeups);
  std::printf("  while the pointer moves  %.3f %%, %.1f wake-ups/s (both options off: %.3f %%, "
              "%.1f /s; 100 moves a second)\n",
              SteadyMovingCpu, SteadyMovingWakeups, PlainMovingCpu, PlainMovingWakeups);
  S.Stop(Pid);
  return 0;
}
