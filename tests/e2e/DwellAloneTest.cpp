// The Linux program driven as its users drive it, under openbox: the pointer
// moves and rests, nothing is clicked or typed. Every box, the menu, each
// option and the way back from OFF must be reachable so.
#include "ToolbarTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;

constexpr std::uint32_t Red = 0xFF0000;

// CPU time (user and system) the process has used, in clock ticks.
long CpuTicks(pid_t Pid) {
  std::istringstream In(e2e::ReadFile("/proc/" + std::to_string(Pid) + "/stat"));
  std::string Field;
  // The command name may hold spaces: count fields from its closing parenthesis.
  std::getline(In, Field, ')');
  long Value = 0, Sum = 0;
  for (int I = 3; I <= 15 && In >> Field; ++I)
    if (I >= 14 && (std::istringstream(Field) >> Value)) Sum += Value;
  return Sum;
}

class DwellAlone : public e2e::TToolbarTest {
protected:
  void SetUp() override {
    TToolbarTest::SetUp();
    S->StartWindowManager(e2e::TWindowManager::Openbox);
  }

  // The window of the program's title while the toolbar is not shown yet: a
  // message box, taller than the toolbar at either size.
  std::uintptr_t Box() {
    const std::uintptr_t W = S->FindWindow(e2e::Title);
    return W && S->Geometry(W).Height > 60 ? W : 0;
  }

  bool Off() { return ClientPixel(200, 2) == Red; }
};

struct TStartBox {
  const char* Name;
  std::string File;
  bool StartsOff;
};

void PrintTo(const TStartBox& C, std::ostream* Out) {
  *Out << C.Name;
}

std::string Section(const char* Name, const std::string& Line) {
  return "[" + profile::Utf8ToAnsi(Name) + "]\r\n" + Line + "\r\n";
}

class DwellAloneStartBox : public DwellAlone, public ::testing::WithParamInterface<TStartBox> {};

// The box that a settings file the program may not write brings up before the
// toolbar exists: it waits without using the processor, a rest on OK presses
// it, and the toolbar then shows in the saved start state.
TEST_P(DwellAloneStartBox, ARestOnOkPressesItAndTheToolbarShows) {
  std::filesystem::create_directories(S->ConfigHome() + "/Tazu");
  std::ofstream(S->SettingsPath(), std::ios::binary) << GetParam().File;
  ASSERT_NO_FATAL_FAILURE(StartTarget());
  MoveTo(600, 500);
  App = S->Start({TAZUCLICK}, "tazuclick.log");
  std::uintptr_t B = 0;
  ASSERT_TRUE(WaitFor([&] { return (B = Box()) != 0 && S->Viewable(B); }, 20s))
      << "no box\n"
      << e2e::ReadFile(S->Folder() + "/tazuclick.log");

  const long Before = CpuTicks(App);
  std::this_thread::sleep_for(3s);
  const long Used = CpuTicks(App) - Before;
  EXPECT_LT(Used, ::sysconf(_SC_CLK_TCK) * 3 / 100) << "over 1 % of a core while the box waits";
  ASSERT_NE(Box(), 0u) << "the box went without a dwell";

  // OK lies at the box's bottom right.
  const e2e::TGeometry G = S->Geometry(B);
  MoveTo(G.X + G.Width - 50, G.Y + G.Height - 24);
  ASSERT_TRUE(WaitFor([&] { return Box() == 0; }, 15s))
      << "a rest on OK did not press it; the box at " << G.X << "," << G.Y << " " << G.Width << "x"
      << G.Height << S->Output({"import", "-window", "root", S->Folder() + "/box.png"});
  ASSERT_TRUE(WaitFor(
      [&] {
        Toolbar = S->FindWindow(e2e::Title);
        return Toolbar != 0 && S->Viewable(Toolbar);
      },
      10s));
  Origin = S->Geometry(Toolbar);
  EXPECT_TRUE(WaitFor([&] { return Off() == GetParam().StartsOff; }, 5s));
}

const std::string AtTheLimit = [] {
  // Readable, but saving the start state back would take it over 1 MiB.
  std::string Text = Section("起動時の状態", "ON=");
  return Text + std::string(1048576 - Text.size(), ';');
}();

INSTANTIATE_TEST_SUITE_P(Files, DwellAloneStartBox,
                         ::testing::Values(TStartBox{"TooLarge",
                                                     Section("起動時の状態", "ON=0") +
                                                         std::string(2 * 1048576, ';'),
                                                     false},
                                           TStartBox{"StartStateOff", AtTheLimit, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Steady rest checked through the menu, then the menu again by dwell with it
// on: the sound switched off and saved, the pause, and back on from OFF.
TEST_F(DwellAlone, EveryOptionAndTheWayBackFromOff) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(SteadyRestRow));
  ASSERT_TRUE(
      WaitFor([&] { return Settings().find("[静止判定]\r\nON=1\r\n") != std::string::npos; }, 5s))
      << Settings();

  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(SoundRow));
  EXPECT_TRUE(
      WaitFor([&] { return Settings().find("[動作時の音]\r\nON=0\r\n") != std::string::npos; }, 5s))
      << Settings();

  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(PauseRow));
  ASSERT_TRUE(WaitFor([&] { return Off(); }, 5s)) << "not paused";
  const std::size_t Before = Clicks().size();
  MoveTo(900, 800);
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(Clicks().size(), Before) << "clicked while paused";

  // Two seconds on the red OFF switch clicking back on.
  MoveTo(CX(200), CY(10));
  ASSERT_TRUE(WaitFor([&] { return !Off(); }, 10s)) << "still OFF";
  MoveTo(900, 700);
  EXPECT_TRUE(WaitClicks(Before + 2, 10s)) << "no click after switching on";
}

// A lock file that another user could have planted (here a link) is never
// followed, and the program never runs without its lock: it says why on
// standard error and in a box that a rest on OK closes, then ends. The
// toolbar never shows.
TEST_F(DwellAlone, ALockItCannotHaveEndsItWithABoxThatARestCloses) {
  std::filesystem::create_symlink(S->Folder() + "/planted",
                                  S->Folder() + "/runtime/tazuclick.lock");
  WriteSettings({});
  MoveTo(600, 500);
  App = S->Start({TAZUCLICK}, "tazuclick.log");
  std::uintptr_t B = 0;
  ASSERT_TRUE(WaitFor([&] { return (B = Box()) != 0 && S->Viewable(B); }, 20s))
      << e2e::ReadFile(S->Folder() + "/tazuclick.log");
  EXPECT_NE(e2e::ReadFile(S->Folder() + "/tazuclick.log").find("no single-instance lock"),
            std::string::npos);
  const e2e::TGeometry G = S->Geometry(B);
  MoveTo(G.X + G.Width - 50, G.Y + G.Height - 24);
  const auto Status = S->WaitExit(App, 20s);
  ASSERT_TRUE(e2e::ExitedWithZero(Status)) << "a rest on OK did not end it";
  App = -1;
  EXPECT_FALSE(std::filesystem::exists(S->Folder() + "/planted"));
}

// Without XDG_RUNTIME_DIR the lock is kept in the user's configuration folder,
// never in the shared temporary folder, where another user's locked file
// would keep the toolbar from ever starting.
TEST_F(DwellAlone, WithoutARuntimeFolderTheLockIsTheUsersOwn) {
  const std::string Shared = S->Folder() + "/shared-tmp";
  std::filesystem::create_directory(Shared);
  std::vector<int> Held;
  for (const char* Name : {"tazuclick.lock", "tazuclick.0.lock"}) {
    const int Fd = ::open((Shared + "/" + Name).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(Fd, LOCK_EX | LOCK_NB), 0);
    Held.push_back(Fd);
  }
  WriteSettings({.X = 300, .Y = 200});
  ASSERT_NO_FATAL_FAILURE(StartTarget());
  ASSERT_NO_FATAL_FAILURE(StartToolbar({"XDG_RUNTIME_DIR", "TMPDIR=" + Shared}));
  EXPECT_EQ(Box(), 0u);
  // and it still guards: a second copy warns and leaves.
  const pid_t Second = S->Start({TAZUCLICK}, "second.log", {"XDG_RUNTIME_DIR", "TMPDIR=" + Shared});
  EXPECT_TRUE(WaitFor([&] { return S->FindWindow("警告") != 0; }, 10s));
  S->Stop(Second);
  for (const int Fd : Held)
    ::close(Fd);
}

} // namespace

namespace {

// Start at login, turned on by dwell: the entry it makes is a valid desktop
// entry that names this program, a session start that runs the autostart
// entries brings the toolbar up, and the item turned off by dwell again
// removes the entry alone.
TEST_F(DwellAlone, StartAtLoginComesAndGoesByDwell) {
  const std::string Folder = S->ConfigHome() + "/autostart";
  const std::string Entry = Folder + "/tazuclick.desktop";
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder + "/other.desktop")
      << "[Desktop Entry]\nType=Application\nName=O\nExec=true\n";
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(AutostartRow));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Entry); }, 5s));
  EXPECT_EQ(S->Output({"desktop-file-validate", Entry}), "");
  EXPECT_NE(e2e::ReadFile(Entry).find("\nExec=" + std::string(TAZUCLICK) + "\n"), std::string::npos)
      << e2e::ReadFile(Entry);
  const std::string SettingsBefore = e2e::ReadFile(S->SettingsPath());

  // A new session: the toolbar is gone, and the session's autostart brings it
  // back with nobody's hands (system-wide entries left out).
  S->Stop(App);
  ASSERT_TRUE(WaitFor([&] { return S->FindWindow(e2e::Title) == 0; }, 5s));
  std::filesystem::create_directories(S->Folder() + "/xdg");
  const pid_t Dex = S->Start({"dex", "-a", "-e", "Openbox"}, "dex.log",
                             {"XDG_CONFIG_DIRS=" + S->Folder() + "/xdg"});
  ASSERT_NO_FATAL_FAILURE(AwaitToolbar("dex.log"));
  S->WaitExit(Dex, 5s);
  EXPECT_EQ(e2e::ReadFile(S->SettingsPath()), SettingsBefore);

  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(AutostartRow));
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(Entry); }, 5s));
  EXPECT_TRUE(std::filesystem::exists(Folder + "/other.desktop"));
  EXPECT_EQ(e2e::ReadFile(S->SettingsPath()), SettingsBefore);
}

// The toolbar moved by dwell: with ドラッグ selected, a rest on its background
// picks it up, it follows the pointer, and the next rest puts it down there
// and saves the place. Nothing is pressed or released on the desktop.
TEST_F(DwellAlone, TheToolbarIsCarriedByDwell) {
  ASSERT_NO_FATAL_FAILURE(Start({.X = 300, .Y = 200}));
  ASSERT_NO_FATAL_FAILURE(Select(120)); // ドラッグ
  const int GrabX = CX(8) - Origin.X, GrabY = CY(10) - Origin.Y;
  MoveTo(CX(8), CY(10));
  // The pick-up comes within the probe's second and one dwell; nothing shows it.
  std::this_thread::sleep_for(4s);
  MoveTo(760, 640);
  ASSERT_TRUE(WaitToolbarAt(760 - GrabX, 640 - GrabY));
  // Put down by the rest there: the selection ends as after a drag.
  Origin = S->Geometry(Toolbar);
  ASSERT_TRUE(WaitFor([&] { return ClientPixel(120, 2) != 0xFFFF00; }, 10s)) << "not put down";
  EXPECT_TRUE(WaitSavedAt(760 - GrabX, 640 - GrabY));
  EXPECT_TRUE(Clicks().empty()) << "pressed on the desktop while carrying";
  // The toolbar stays, and the next rest beside it is a click again.
  MoveTo(300, 300);
  EXPECT_TRUE(WaitClicks(2, 10s)) << "no click after the put-down";
  const auto G = S->Geometry(Toolbar);
  EXPECT_EQ(G.X, 760 - GrabX);
  EXPECT_EQ(G.Y, 640 - GrabY);
}

} // namespace
