// Where the Linux program puts its lock and looks for its sound.
#include "backends/posix/Locations.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using backends::posix::LockFilePath;
using backends::posix::SoundCandidates;

struct TLockCase {
  const char* Name;
  std::map<std::string, std::string> Env;
  std::string Expected;
};

void PrintTo(const TLockCase& C, std::ostream* Out) {
  for (const auto& [Name, Value] : C.Env)
    *Out << Name << "=\"" << Value << "\" ";
  *Out << "-> " << C.Expected;
}

class LockFile : public ::testing::TestWithParam<TLockCase> {};

TEST_P(LockFile, IsNamedAfterTheExecutableInTheRuntimeFolderElseTheTemporaryOne) {
  const auto& Env = GetParam().Env;
  const auto GetEnv = [&](const std::string& Name) -> std::optional<std::string> {
    auto It = Env.find(Name);
    if (It == Env.end()) return std::nullopt;
    return It->second;
  };
  EXPECT_EQ(LockFilePath("tazuclick", GetEnv, 1000), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockFile,
    ::testing::Values(
        TLockCase{"RuntimeFolder",
                  {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
                  "/run/user/1000/tazuclick.lock"},
        TLockCase{"RuntimeFolderWithSlash",
                  {{"XDG_RUNTIME_DIR", "/run/user/1000/"}, {"TMPDIR", "/var/tmp"}},
                  "/run/user/1000/tazuclick.lock"},
        // A relative or empty runtime folder is not one (XDG); others share /tmp.
        TLockCase{
            "RelativeRuntimeFolder", {{"XDG_RUNTIME_DIR", "run"}}, "/tmp/tazuclick.1000.lock"},
        TLockCase{"EmptyRuntimeFolder",
                  {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", "/var/tmp"}},
                  "/var/tmp/tazuclick.1000.lock"},
        TLockCase{"RelativeTemporaryFolder", {{"TMPDIR", "tmp"}}, "/tmp/tazuclick.1000.lock"},
        TLockCase{"NothingSet", {}, "/tmp/tazuclick.1000.lock"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SoundFile, IsLookedForInTheCurrentFolderThenBesideTheExecutableThenInTheDataFolder) {
  EXPECT_EQ(SoundCandidates("Tazuclick.wav", "/home/u", "/opt/tazu/bin", "/usr/share/tazuclick"),
            (std::vector<std::string>{"/home/u/Tazuclick.wav", "/opt/tazu/bin/Tazuclick.wav",
                                      "/usr/share/tazuclick/Tazuclick.wav"}));
  EXPECT_EQ(SoundCandidates("Tazuclick.wav", "/", "", "/usr/share/tazuclick"),
            (std::vector<std::string>{"/Tazuclick.wav", "/usr/share/tazuclick/Tazuclick.wav"}));
  EXPECT_EQ(SoundCandidates("/tmp/a.wav", "/home/u", "/bin", "/usr/share"),
            (std::vector<std::string>{"/tmp/a.wav"}));
  EXPECT_TRUE(SoundCandidates("", "/home/u", "/bin", "/usr/share").empty());
}

} // namespace
