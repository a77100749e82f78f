// Benchmark of the Linux program under Xvfb (not a test; scripts/bench-linux
// runs it on a release build): start to mapped window, resident memory after
// start, CPU time and wake-ups over a rest, and the delay from the countdown's
// deadline to the click's arrival at a target window; then, with steady rest
// and the countdown view both on, CPU and wake-ups over a rest, and during
// countdowns with the view shown, beside the same countdowns without them.
// Last, side by side on the same display with a 1-s dwell: the program with
// steady rest, the program with its written engine, and the desktop's own
// dwell clicker (Debian's mousetweaks, where it runs): the click after a
// jump, a glide and a warp, clicks and CPU while the pointer circles, CPU and
// wake-ups at rest, and exec to the first window created and mapped.
// Usage: tazu-bench-linux [--starts N] [--rest SECONDS] [--clicks N] [--countdowns N]
//                         [--rests N] [--circle SECONDS]
#include "ProcessUsage.h"
#include "XSession.h"

#include "profile/ShiftJis.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using e2e::TUsage;
using e2e::Usage;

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
    // Appended piece by piece: GCC 12 warns wrongly of an overlap in "[" + std::string.
    std::string Text = "[";
    Text += profile::Utf8ToAnsi(Name);
    Text += "]\r\n";
    Text += Line;
    Text += "\r\n";
    return Text;
  };
  std::ofstream Out(S.SettingsPath(), std::ios::binary);
  Out << Section("クリック開始までの時間", "Timer=" + std::to_string(Timer))
      << Section("起動時の縦座標", "YPOS=40") << Section("起動時の横座標", "XPOS=40")
      << Section("拡大表示", "ON=0");
  if (Options) Out << Section("カウントダウン表示", "ON=1") << Section("静止判定", "ON=1");
  if (SteadyAlone) Out << Section("静止判定", "ON=1");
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

// Exec to the first window created and the first mapped on the display,
// whichever they are: nothing else starts meanwhile. -1 where none came
// within Limit, or the program ended first.
struct TFirstWindow {
  double CreateMs = -1, MapMs = -1;
};

TFirstWindow StartFirstWindow(e2e::TXSession& S, pid_t& Pid, const std::vector<std::string>& Argv,
                              const std::string& Log, const std::vector<std::string>& Env) {
  Display* D = XOpenDisplay(S.DisplayName().c_str());
  XSelectInput(D, DefaultRootWindow(D), SubstructureNotifyMask);
  XSync(D, False);
  const auto Begin = Clock::now();
  Pid = S.Start(Argv, Log, Env);
  TFirstWindow Out;
  while (Out.MapMs < 0 && Clock::now() - Begin < 10s && S.Running(Pid)) {
    if (!XPending(D)) {
      pollfd P{ConnectionNumber(D), POLLIN, 0};
      ::poll(&P, 1, 50);
      continue;
    }
    XEvent E;
    XNextEvent(D, &E);
    const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Begin).count();
    if (E.type == CreateNotify && Out.CreateMs < 0) Out.CreateMs = Ms;
    if (E.type == MapNotify) Out.MapMs = Ms;
  }
  XCloseDisplay(D);
  return Out;
}

// The presses the target logged between two moments (NowUs).
std::size_t PressesBetween(e2e::TXSession& S, long long From, long long To) {
  std::size_t N = 0;
  for (long long T : PressTimes(S))
    N += T >= From && T <= To;
  return N;
}

// One contender of the side-by-side: how to start it, and what it did.
struct TContender {
  std::string Name;
  std::vector<std::string> Argv;
  std::vector<std::string> Env;
  int Settings = 0;       // ours: 1 steady rest, 2 the written engine; 0 another program
  bool StartOnly = false; // a toolkit's floor: its start, nothing else

  std::string Missing; // why it did not run; empty when it did
  std::vector<double> CreateMs, MapMs;
  std::vector<double> Jumps, Glides, Warps;
  std::size_t CircleClicks = 0;
  double CircleCpu = 0, CircleWakeups = 0;
  double RestCpu = 0, RestWakeups = 0;
};

TContender Contender(const std::string& Name, const std::vector<std::string>& Argv,
                     const std::vector<std::string>& Env, int Settings, bool StartOnly = false) {
  TContender C;
  C.Name = Name;
  C.Argv = Argv;
  C.Env = Env;
  C.Settings = Settings;
  C.StartOnly = StartOnly;
  return C;
}

bool OnPath(const std::string& Program) {
  if (Program.find('/') != std::string::npos) return ::access(Program.c_str(), X_OK) == 0;
  const char* Path = std::getenv("PATH");
  std::istringstream In(Path ? Path : "");
  for (std::string Folder; std::getline(In, Folder, ':');)
    if (!Folder.empty() && ::access((Folder + "/" + Program).c_str(), X_OK) == 0) return true;
  return false;
}

// The last line a program wrote, to say why it ended.
std::string LastLine(const std::string& Path) {
  std::string Out;
  for (const std::string& L : e2e::ReadLines(Path))
    if (L.find_first_not_of(" \t") != std::string::npos) Out = L;
  return Out;
}

// Starts each contender in turn, Starts times over, so that a slow spell of
// the machine weighs on all of them alike; the first round is not counted (it
// finds the programs' files not yet read). A contender that cannot start is
// marked missing.
void TimeStarts(e2e::TXSession& S, std::vector<TContender>& All, int Starts) {
  for (TContender& C : All) {
    if (C.Argv.front().empty())
      C.Missing = "not built (no GTK 3 headers: libgtk-3-dev)";
    else if (!OnPath(C.Argv.front()))
      C.Missing = C.Argv.front() + " is not installed";
  }
  for (int I = -1; I < Starts; ++I) {
    for (TContender& C : All) {
      if (!C.Missing.empty()) continue;
      if (C.Settings) WriteSettings(S, 10, false, C.Settings == 1);
      const std::string Log = C.Name + ".log";
      pid_t Pid = -1;
      S.Warp(900, 700);
      const TFirstWindow W = StartFirstWindow(S, Pid, C.Argv, Log, C.Env);
      // A program that has ended within 2 s of its start did not run.
      if (I < 0 && (!S.Running(Pid) || S.WaitExit(Pid, 2s))) {
        C.Missing = "it ended at once: " + LastLine(S.Folder() + "/" + Log);
        continue;
      }
      if (I >= 0) {
        C.CreateMs.push_back(W.CreateMs);
        C.MapMs.push_back(W.MapMs);
      }
      S.Stop(Pid);
      std::this_thread::sleep_for(200ms);
    }
  }
}

// Starts one contender that started before, measures its clicks and CPU, and
// stops it; the pointer rests away from everything before it starts.
void RunContender(e2e::TXSession& S, TContender& C, int RestSeconds, int CircleSeconds, int Rests) {
  if (!C.Missing.empty() || C.StartOnly) return;
  if (C.Settings) WriteSettings(S, 10, false, C.Settings == 1);
  S.Warp(900, 700);
  const pid_t Pid = S.Start(C.Argv, C.Name + ".log", C.Env);
  std::this_thread::sleep_for(2s);
  C.Jumps = RestDelays(S, TRestKind::Jump, Rests, 1000);
  C.Glides = RestDelays(S, TRestKind::Glide, Rests, 1000);
  C.Warps = RestDelays(S, TRestKind::Warp, Rests, 1000);
  std::this_thread::sleep_for(1500ms); // the last click and its release
  std::tie(C.RestCpu, C.RestWakeups) = Measure(Pid, RestSeconds);
  const long long From = NowUs();
  std::tie(C.CircleCpu, C.CircleWakeups) = Moving(S, Pid, CircleSeconds);
  C.CircleClicks = PressesBetween(S, From, NowUs());
  S.Stop(Pid);
}

std::string Cell(const std::vector<double>& V, const char* Unit) {
  if (V.empty()) return "no click";
  char Out[64];
  std::snprintf(Out, sizeof Out, "%.1f %s", Median(V), Unit);
  return Out;
}

void PrintSideBySide(const std::vector<TContender>& All, int RestSeconds, int CircleSeconds) {
  std::printf("Side by side on the same display, 1-s dwell, 10 px threshold\n");
  for (const TContender& C : All)
    if (!C.Missing.empty())
      std::printf("  %s did not run, measured without it: %s\n", C.Name.c_str(), C.Missing.c_str());
  std::printf("  %-34s", "");
  std::vector<const TContender*> Ran;
  for (const TContender& C : All)
    if (C.Missing.empty()) Ran.push_back(&C);
  for (const TContender* C : Ran)
    std::printf(" %-22s", C->Name.c_str());
  std::printf("\n");
  auto Row = [&](const char* What, auto Text, bool StartRow = false) {
    std::printf("  %-34s", What);
    for (const TContender* C : Ran)
      std::printf(" %-22s", C->StartOnly && !StartRow ? "-" : Text(*C).c_str());
    std::printf("\n");
  };
  auto Fixed = [](const char* Format, double A, double B = 0) {
    char Out[64];
    std::snprintf(Out, sizeof Out, Format, A, B);
    return std::string(Out);
  };
  Row("click after a jump, median", [](const TContender& C) { return Cell(C.Jumps, "ms"); });
  Row("click after a glide, median", [](const TContender& C) { return Cell(C.Glides, "ms"); });
  Row("click after a warp, median", [](const TContender& C) { return Cell(C.Warps, "ms"); });
  const std::string Circling = "clicks in " + std::to_string(CircleSeconds) + " s of circling";
  Row(Circling.c_str(), [](const TContender& C) { return std::to_string(C.CircleClicks); });
  Row("CPU while circling",
      [&](const TContender& C) { return Fixed("%.3f %%, %.1f /s", C.CircleCpu, C.CircleWakeups); });
  const std::string Rest = "CPU at rest, " + std::to_string(RestSeconds) + " s";
  Row(Rest.c_str(),
      [&](const TContender& C) { return Fixed("%.3f %%, %.2f /s", C.RestCpu, C.RestWakeups); });
  auto Start = [&](const std::vector<double>& V) {
    if (V.empty() || *std::min_element(V.begin(), V.end()) < 0) return std::string("none");
    return Fixed("%.1f ms", Median(V));
  };
  Row(
      "exec to first window created", [&](const TContender& C) { return Start(C.CreateMs); }, true);
  Row(
      "exec to first window mapped", [&](const TContender& C) { return Start(C.MapMs); }, true);
  std::printf(
      "  (clicks: ms beyond the dwell at the target, median of each kind's runs; CPU: share "
      "of one core and wake-ups a second; starts: median)\n");
}

} // namespace

int main(int argc, char** argv) {
  int Starts = 5, Rest = 60, Clicks = 20, CountdownRuns = 5, Rests = 9, Circle = 30;
  for (int I = 1; I + 1 < argc; I += 2) {
    if (!std::strcmp(argv[I], "--starts")) Starts = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--rest")) Rest = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--clicks")) Clicks = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--countdowns")) CountdownRuns = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--rests")) Rests = std::atoi(argv[I + 1]);
    if (!std::strcmp(argv[I], "--circle")) Circle = std::atoi(argv[I + 1]);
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
    // The toolbar is the first window the program maps.
    StartMs.push_back(
        StartFirstWindow(S, Pid, {TAZUCLICK}, "tazuclick.log", {"TAZU_WAKE_LOG=" + WakeLog}).MapMs);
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
  S.Stop(Pid);
  WriteSettings(S, 90, true);
  S.Warp(900, 700);
  Pid = S.Start({TAZUCLICK}, "tazuclick-options.log");
  std::this_thread::sleep_for(2s);
  const auto [OptionsCpu, OptionsWakeups] = Measure(Pid, Rest);
  const TCountdownFigures Ring = Countdowns(S, Pid, CountdownRuns, true);
  S.Stop(Pid);

  // Side by side, each alone on the display and on one session bus, as in a
  // session: the desktop's own dwell clicker keeps its settings in memory. Last,
  // the floor under any start: the least that Qt 6 and GTK 3 programs do to
  // show a window.
  const std::string Bus = "unix:path=" + S.Folder() + "/bus";
  const std::string OnBus = "DBUS_SESSION_BUS_ADDRESS=" + Bus;
  std::vector<TContender> Side;
  Side.push_back(Contender("steady rest", {TAZUCLICK}, {OnBus}, 1));
  Side.push_back(Contender("written engine", {TAZUCLICK}, {OnBus}, 2));
  Side.push_back(Contender("mousetweaks",
                           {"mousetweaks", "--dwell", "--dwell-time=1.0", "--threshold=10"},
                           {"GSETTINGS_BACKEND=memory", OnBus}, 0));
  Side.push_back(Contender("empty Qt 6 window", {TAZU_FLOOR_QT}, {OnBus}, 0, true));
  Side.push_back(Contender("empty GTK 3 window", {TAZU_FLOOR_GTK}, {OnBus}, 0, true));
  pid_t BusPid = -1;
  if (OnPath("dbus-daemon")) {
    BusPid = S.Start({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--address=" + Bus},
                     "dbus.log");
    e2e::WaitFor([&] { return std::filesystem::exists(S.Folder() + "/bus"); }, 10s);
    // What a first program wakes on the bus (the accessibility bus and its
    // registry) is running in a session: up and settled before any start counts.
    pid_t Waking = -1;
    StartFirstWindow(S, Waking, {TAZU_FLOOR_QT}, "wake-bus.log", {OnBus});
    S.Stop(Waking);
    std::this_thread::sleep_for(5s);
  }
  TimeStarts(S, Side, std::max(Starts, 1));
  for (TContender& C : Side)
    RunContender(S, C, Rest, Circle, Rests);
  if (BusPid > 0) S.Stop(BusPid);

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
  PrintSideBySide(Side, Rest, Circle);
  return 0;
}
