// For the benchmark's build only: each wake's deadline and the moment it ran,
// as CLOCK_MONOTONIC milliseconds and microseconds, to the file named by
// TAZU_WAKE_LOG.
#pragma once

#include <cstdint>

#ifdef TAZU_BENCH_WAKE_LOG
#include <cstdio>
#include <cstdlib>
#include <ctime>
#endif

namespace backends::qt {

#ifdef TAZU_BENCH_WAKE_LOG
class TWakeLog {
public:
  TWakeLog() {
    if (const char* Path = std::getenv("TAZU_WAKE_LOG")) FFile = std::fopen(Path, "w");
  }
  ~TWakeLog() {
    if (FFile) std::fclose(FFile);
  }
  TWakeLog(const TWakeLog&) = delete;
  TWakeLog& operator=(const TWakeLog&) = delete;

  void Note(std::int64_t DeadlineMs) {
    if (!FFile) return;
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    std::fprintf(FFile, "wake %lld %lld\n", static_cast<long long>(DeadlineMs),
                 static_cast<long long>(T.tv_sec) * 1000000 + T.tv_nsec / 1000);
    std::fflush(FFile);
  }

private:
  std::FILE* FFile = nullptr;
};
#else
class TWakeLog {
public:
  void Note(std::int64_t) {}
};
#endif

} // namespace backends::qt
