// What a process of the benchmarks has used so far, read from /proc.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace e2e {

struct TUsage {
  double CpuSeconds = 0;
  long long Voluntary = 0, Involuntary = 0;
};

// All threads of the process: on-CPU time and context switches.
inline TUsage Usage(pid_t Pid) {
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

} // namespace e2e
