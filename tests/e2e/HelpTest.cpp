// The help chosen from the menu by dwell, on the Linux program: the HTML page
// beside the program is handed to xdg-open by its absolute path; without the
// page, or without xdg-open, a box says so and a rest on its OK closes it.
// xdg-open here is a stand-in first in PATH that writes down its arguments.
#include "ToolbarTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;
namespace fs = std::filesystem;

struct THelpCase {
  const char* Name;
  bool Opener;     // xdg-open is in PATH
  bool BesidePage; // the program runs from its build folder, the page beside it
  bool Opens;      // else a box says it cannot
};

void PrintTo(const THelpCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class Help : public e2e::TToolbarTest, public ::testing::WithParamInterface<THelpCase> {
protected:
  // A window of the program's title that is not the toolbar: a message box.
  std::uintptr_t Box() {
    for (const std::uintptr_t W : S->FindWindows(e2e::Title))
      if (W != Toolbar && S->Viewable(W)) return W;
    return 0;
  }
};

TEST_P(Help, ChosenByDwellOpensThePageOrSaysWhyNot) {
  const THelpCase& C = GetParam();
  const std::string Bin = S->Folder() + "/bin";
  const std::string Opened = S->Folder() + "/opened.log";
  fs::create_directories(Bin);
  if (C.Opener) {
    std::ofstream(Bin + "/xdg-open")
        << "#!/bin/sh\nfor A; do echo \"$A\"; done > " << Opened << "\n";
    ::chmod((Bin + "/xdg-open").c_str(), 0755);
  }
  std::string Program = TAZUCLICK;
  if (!C.BesidePage) {
    // A copy of the program in a folder of its own: no page beside it, and
    // none installed where this build would look.
    if (fs::exists(TAZU_INSTALLED_HELP))
      GTEST_SKIP() << TAZU_INSTALLED_HELP << " is installed on this machine";
    fs::create_directories(S->Folder() + "/alone");
    Program = S->Folder() + "/alone/tazuclick";
    fs::copy_file(TAZUCLICK, Program);
  }

  WriteSettings({.X = 300, .Y = 200});
  ASSERT_NO_FATAL_FAILURE(StartTarget());
  ASSERT_NO_FATAL_FAILURE(StartToolbar({"PATH=" + Bin}, Program));

  ASSERT_NO_FATAL_FAILURE(OpenMenuByDwell());
  ASSERT_NO_FATAL_FAILURE(ChooseByDwell(HelpRow));
  if (C.Opens) {
    ASSERT_TRUE(WaitFor([&] { return !e2e::ReadLines(Opened).empty(); }, 10s)) << "nothing opened";
    const std::string Page = (fs::path(TAZUCLICK).parent_path() / "TazuClk.html").string();
    EXPECT_EQ(e2e::ReadLines(Opened), std::vector<std::string>{Page});
    EXPECT_NE(e2e::ReadFile(Page).find("<title>たずクリック。ヘルプ</title>"), std::string::npos);
    EXPECT_TRUE(e2e::HoldsFor([&] { return Box() == 0; }, 2s)) << "a box although it opened";
    return;
  }

  std::uintptr_t B = 0;
  ASSERT_TRUE(WaitFor([&] { return (B = Box()) != 0; }, 10s)) << "no box";
  EXPECT_TRUE(e2e::ReadLines(Opened).empty()) << "opened all the same";
  // OK lies at the box's bottom right.
  const e2e::TGeometry G = S->Geometry(B);
  MoveTo(G.X + G.Width - 50, G.Y + G.Height - 24);
  ASSERT_TRUE(WaitFor([&] { return Box() == 0; }, 15s))
      << "a rest on OK did not press it; the box at " << G.X << "," << G.Y << " " << G.Width << "x"
      << G.Height;
  // The toolbar goes on clicking.
  const std::size_t Before = Clicks().size();
  MoveTo(900, 800);
  EXPECT_TRUE(WaitClicks(Before + 2, 10s)) << "no click after the box";
}

INSTANTIATE_TEST_SUITE_P(Cases, Help,
                         ::testing::Values(THelpCase{"BesideTheProgram", true, true, true},
                                           THelpCase{"NoXdgOpen", false, true, false},
                                           THelpCase{"NoPage", true, false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
