// The Linux program where Wayland sessions take it: XWayland under weston,
// headless, whose window manager places the toolbar; QT_QPA_PLATFORM as such
// sessions set it; and no X display at all. weston's headless XWayland has no
// seat, so no pointer or key of ours reaches its windows there (and a pointer
// warp would end that server): the close on SIGTERM is what saves.
#include "ToolbarTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using e2e::ReadFile;
using e2e::WaitFor;

class Wayland : public e2e::TToolbarTest {
protected:
  void SetUp() override {
    S = std::make_unique<e2e::TXSession>(1280, 1024, e2e::TXServer::XWayland);
  }

  bool Has(const std::string& Text) { return Settings().find(Text) != std::string::npos; }

  // Ends the program as the session does; its close saves.
  void Terminate() {
    ASSERT_EQ(::kill(App, SIGTERM), 0);
    const auto Status = S->WaitExit(App, 10s);
    ASSERT_TRUE(Status.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(e2e::ExitedWithZero(Status));
    App = -1;
  }
};

struct TPlaceCase {
  const char* Name;
  bool FileKept; // false: the file is gone before the save, which writes a new one
  std::vector<std::string> Saved;
  std::vector<std::string> Absent;
};

void PrintTo(const TPlaceCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class WaylandPlace : public Wayland, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(WaylandPlace, SavesEverythingButThePlaceTheCompositorChose) {
  WriteSettings({.Timer = 20, .X = 900, .Y = 900});
  ASSERT_NO_FATAL_FAILURE(StartToolbar());
  if (!GetParam().FileKept) std::filesystem::remove(S->SettingsPath());
  ASSERT_NO_FATAL_FAILURE(Terminate());
  // The fixture's file has no version: its section comes with a save.
  EXPECT_TRUE(Has("[バージョン]\r\nVer=" + std::string(e2e::Title) + "\r\n") &&
              Has("[クリック開始までの時間]\r\nTimer=20\r\n"))
      << "not saved\n"
      << Settings();
  for (const std::string& Text : GetParam().Saved)
    EXPECT_TRUE(Has(Text)) << Text << " missing\n" << Settings();
  for (const std::string& Text : GetParam().Absent)
    EXPECT_FALSE(Has(Text)) << Text << " saved\n" << Settings();
}

INSTANTIATE_TEST_SUITE_P(Files, WaylandPlace,
                         ::testing::Values(TPlaceCase{"TheFileKeepsItsPlace",
                                                      true,
                                                      {"[起動時の横座標]\r\nXPOS=900\r\n",
                                                       "[起動時の縦座標]\r\nYPOS=900\r\n"},
                                                      {}},
                                           TPlaceCase{
                                               "ANewFileGetsNone", false, {}, {"XPOS=", "YPOS="}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Qt's Wayland platform would leave the program without X11's pointer,
// injection and stacking; Qt without that platform's plugin aborts.
TEST_F(Wayland, StartsOnXWaylandWhenTheSessionAsksQtForWayland) {
  WriteSettings({.X = 900, .Y = 900});
  // The window must come on the XWayland display.
  ASSERT_NO_FATAL_FAILURE(StartToolbar({"QT_QPA_PLATFORM=wayland"}));
  ASSERT_NO_FATAL_FAILURE(Terminate());
  EXPECT_TRUE(Has("[起動時の横座標]\r\nXPOS=900\r\n")) << Settings();
}

struct TPlatformCase {
  const char* Name;
  std::optional<std::string> Platform; // QT_QPA_PLATFORM as the session sets it
};

void PrintTo(const TPlatformCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class QtPlatformVariable : public e2e::TToolbarTest,
                           public ::testing::WithParamInterface<TPlatformCase> {};

// Qt runs on X11 whatever the session asks its Qt programs for, and what the
// program opens (the help, chosen by dwell, through xdg-open) gets the
// session's value. Under Xvfb.
TEST_P(QtPlatformVariable, IsHandedOnToWhatTheProgramOpens) {
  const std::string Bin = S->Folder() + "/bin";
  const std::string Opened = S->Folder() + "/opened.log";
  std::filesystem::create_directories(Bin);
  std::ofstream(Bin + "/xdg-open")
      << "#!/bin/sh\necho \"${QT_QPA_PLATFORM-unset}\" > " << Opened << "\n";
  ::chmod((Bin + "/xdg-open").c_str(), 0755);
  const char* Path = std::getenv("PATH");
  WriteSettings({});
  ASSERT_NO_FATAL_FAILURE(StartToolbar(
      {"PATH=" + Bin + ":" + (Path ? Path : "/usr/bin:/bin"),
       GetParam().Platform ? "QT_QPA_PLATFORM=" + *GetParam().Platform : "QT_QPA_PLATFORM"}));
  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(HelpRow));
  ASSERT_TRUE(WaitFor([&] { return !e2e::ReadLines(Opened).empty(); }, 10s)) << "nothing opened";
  EXPECT_EQ(e2e::ReadLines(Opened),
            std::vector<std::string>{GetParam().Platform.value_or("unset")});
}

INSTANTIATE_TEST_SUITE_P(Sessions, QtPlatformVariable,
                         ::testing::Values(TPlatformCase{"Wayland", "wayland"},
                                           TPlatformCase{"WaylandElseX11", "wayland;xcb"},
                                           TPlatformCase{"Unset", std::nullopt}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TNoDisplayCase {
  const char* Name;
  std::string Display; // the entry for the environment: "DISPLAY" alone removes it
};

void PrintTo(const TNoDisplayCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class NoXDisplay : public e2e::TToolbarTest,
                   public ::testing::WithParamInterface<TNoDisplayCase> {};

// Qt would abort with a core; the program says why in one line and ends.
TEST_P(NoXDisplay, SaysSoInOneLineAndExitsWithAnError) {
  App = S->Start({TAZUCLICK}, "tazuclick.log", {GetParam().Display, "WAYLAND_DISPLAY=wayland-0"});
  const auto Status = S->WaitExit(App, 20s);
  ASSERT_TRUE(Status.has_value()) << "still running without a display";
  App = -1;
  const std::string Log = ReadFile(S->Folder() + "/tazuclick.log");
  ASSERT_TRUE(WIFEXITED(*Status)) << "ended by signal " << WTERMSIG(*Status) << "\n" << Log;
  EXPECT_NE(WEXITSTATUS(*Status), 0);
  const auto Lines = e2e::ReadLines(S->Folder() + "/tazuclick.log");
  ASSERT_EQ(Lines.size(), 1u) << Log;
  EXPECT_EQ(Lines.front().rfind("tazuclick: no X display (DISPLAY", 0), 0u) << Log;
}

INSTANTIATE_TEST_SUITE_P(Environments, NoXDisplay,
                         ::testing::Values(TNoDisplayCase{"Unset", "DISPLAY"},
                                           TNoDisplayCase{"Empty", "DISPLAY="},
                                           TNoDisplayCase{"NoServerThere", "DISPLAY=:4999"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
