// Benchmark (not a test; scripts/bench-settings runs it on a release build):
// the cost of a hit-test save that changes nothing, the one the toolbar makes
// at every pointer movement over its background. The real program runs on the
// simulated desktop with a real settings file; the pointer moves over the
// background (a hit test, so a save, at each movement and idle step) and, for
// the baseline, away from the toolbar. For reference, the same unchanged
// values are also written key by key, each write reading the whole file, as
// the program did before it kept one read per save.
// Usage: tazu-bench-settings [--moves N]
#include "Scenario.h"
#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) / 1e9;
}

const char* const Lines[] = {"[起動時の状態]",
                             "ON=1",
                             "[クリック開始までの時間]",
                             "Timer=30",
                             "[起動時の縦座標]",
                             "YPOS=512",
                             "[起動時の横座標]",
                             "XPOS=640",
                             "[追いかけモード]",
                             "ON=0",
                             "[動作時の音]",
                             "ON=1",
                             "[拡大表示]",
                             "ON=1",
                             "[バージョン]",
                             "Ver=「たずクリック。」Ver2.20"};

struct TFileCase {
  const char* Name;
  std::size_t PadBefore; // comment bytes before the settings, 0 for none
  std::size_t PadAfter;  // the whole file's size after the settings, 0 for none
};

std::string FileCommands(const TFileCase& C) {
  std::string Out;
  if (C.PadBefore) Out += "file-size " + std::to_string(C.PadBefore) + "\n";
  for (const char* L : Lines)
    Out += std::string("file ") + L + "\n";
  if (C.PadAfter) Out += "file-size " + std::to_string(C.PadAfter) + "\n";
  return Out;
}

struct TRun {
  double Cpu = 0;
  int Saves = 0;
};

TRun Run(const std::string& Script) {
  std::istringstream In(Script);
  std::ostringstream Out, Err;
  const double Begin = CpuSeconds();
  if (RunScenario(In, Out, Err) != 0) {
    std::fprintf(stderr, "scenario refused: %s\n", Err.str().c_str());
    std::exit(1);
  }
  TRun R;
  R.Cpu = CpuSeconds() - Begin;
  const std::string Trace = Out.str();
  for (std::size_t At = Trace.find("save ok"); At != std::string::npos;
       At = Trace.find("save ok", At + 1))
    ++R.Saves;
  if (Trace.find("save failed") != std::string::npos) {
    std::fprintf(stderr, "a save failed:\n%s\n", Trace.c_str());
    std::exit(1);
  }
  return R;
}

std::string Moves(int Count, int X, int Y) {
  std::string Out;
  for (int I = 0; I < Count; ++I)
    Out += "move " + std::to_string(X + I % 2) + " " + std::to_string(Y) + "\n";
  return Out;
}

// Microseconds of CPU for the eight unchanged writes done key by key.
double KeyByKeyMicroseconds(const TFileCase& C, int Rounds) {
  const fs::path Dir = fs::temp_directory_path() / ("tazu-bench-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  const std::string File = (Dir / "TazuClick.ini").string();
  std::string Text;
  auto Pad = [&](std::size_t Size) {
    while (Text.size() + 102 <= Size)
      Text += ";" + std::string(99, 'x') + "\r\n";
    Text += std::string(Size - Text.size(), '\n');
  };
  if (C.PadBefore) Pad(C.PadBefore);
  for (const char* L : Lines)
    Text += profile::Utf8ToAnsi(L) + "\r\n";
  if (C.PadAfter) Pad(C.PadAfter);
  std::ofstream(File, std::ios::binary) << Text;
  std::vector<std::pair<std::string, std::string>> Writes;
  std::string Section;
  for (const char* L : Lines) {
    const std::string A = profile::Utf8ToAnsi(L);
    if (A.front() == '[')
      Section = A.substr(1, A.size() - 2);
    else
      Writes.emplace_back(Section, A);
  }
  const double Begin = CpuSeconds();
  for (int R = 0; R < Rounds; ++R)
    for (const auto& [S, Line] : Writes) {
      const std::size_t Eq = Line.find('=');
      profile::WritePrivateProfileString(S, Line.substr(0, Eq), Line.substr(Eq + 1), File);
    }
  const double Cpu = CpuSeconds() - Begin;
  fs::remove_all(Dir);
  return Cpu / Rounds * 1e6;
}

} // namespace

int main(int argc, char** argv) {
  int Count = 2000;
  for (int I = 1; I + 1 < argc; I += 2)
    if (std::strcmp(argv[I], "--moves") == 0) Count = std::atoi(argv[I + 1]);

  const TFileCase Cases[] = {
      {"first-run file (221 bytes)", 0, 0},
      {"1 MiB, the settings first", 0, 1048576},
      {"1 MiB less 300 bytes of comments before the settings", 1048276, 0},
  };
  std::printf("%-55s %14s %16s\n", "settings file", "per save (us)", "key by key (us)");
  for (const TFileCase& C : Cases) {
    const std::string Setup = FileCommands(C) + "start\n";
    // Over the toolbar's background (it is at 640,512), then away from it.
    const TRun Over = Run(Setup + Moves(Count, 650, 530));
    const TRun Away = Run(Setup + Moves(Count, 100, 100));
    const int Saves = Over.Saves - Away.Saves;
    const double PerSave = (Over.Cpu - Away.Cpu) / Saves * 1e6;
    std::printf("%-55s %14.1f %16.1f   (%d saves)\n", C.Name, PerSave,
                KeyByKeyMicroseconds(C, std::max(1, Count / 50)), Saves);
  }
  return 0;
}
