// The settings file as the program reads and writes it, on real files in a
// temporary folder standing for the roaming application-data folder.
#include "Scenario.h"
#include "Version.h"
#include "profile/ShiftJis.h"
#include "support/FolderWatch.h"
#include "support/Printable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using profile::Utf8ToAnsi;

// Section headers and the title as the file holds them, in Shift-JIS.
std::string Header(const char* Name) {
  return "[" + Utf8ToAnsi(Name) + "]";
}
const std::string Start = Header("起動時の状態");
const std::string Timer = Header("クリック開始までの時間");
const std::string YPos = Header("起動時の縦座標");
const std::string XPos = Header("起動時の横座標");
const std::string Chase = Header("追いかけモード");
const std::string Sound = Header("動作時の音");
const std::string Large = Header("拡大表示");
const std::string Version = Header("バージョン");
const std::string Countdown = Header("カウントダウン表示");
const std::string Steady = Header("静止判定");
const std::string Title = Utf8ToAnsi("「たずクリック。」Ver" TAZU_VERSION);

std::string Crlf(std::initializer_list<std::string> Lines) {
  std::string Text;
  for (const auto& L : Lines)
    Text += L + "\r\n";
  return Text;
}

const std::string FirstRunFile =
    Crlf({Start, "ON=1", Timer, "Timer=30", YPos, "YPOS=512", XPos, "XPOS=640", Chase, "ON=0",
          Sound, "ON=1", Large, "ON=1", Version, "Ver=" + Title});

class SettingsTest : public ::testing::Test {
protected:
  SettingsTest() {
    std::string Template = (fs::temp_directory_path() / "tazuclick-settings-XXXXXX").string();
    AppData = ::mkdtemp(Template.data());
    File = fs::path(AppData) / "Tazu" / "TazuClick.ini";
  }
  ~SettingsTest() override {
    std::error_code E;
    // Never through a link: the file may stand for a device.
    if (!fs::is_symlink(File, E)) fs::permissions(File, fs::perms::owner_all, E);
    fs::remove_all(AppData, E);
  }

  void WriteFile(const std::string& Bytes) {
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
  }
  std::string ReadFile() const {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // Runs the program with this folder as APPDATA; Setup goes before start.
  std::string Run(const std::string& Body, const std::string& Setup = "") {
    std::istringstream In("env APPDATA " + AppData + "\n" + Setup + "start\n" + Body);
    std::ostringstream Out, Err;
    EXPECT_EQ(RunScenario(In, Out, Err), 0) << Err.str();
    return Out.str();
  }
  static bool Has(const std::string& Trace, const std::string& Text) {
    return Trace.find(Text) != std::string::npos;
  }

  std::string AppData;
  fs::path File;
};

TEST_F(SettingsTest, FirstRunCreatesTheFolderAndTheExampleFileByteForByte) {
  const std::string Trace = Run("dump\n");
  EXPECT_TRUE(Has(Trace, "0 menu Time3 Checked=1"));
  EXPECT_TRUE(Has(Trace, "0 form Left=640 Top=512 Width=226 Height=46"));
  EXPECT_EQ(ReadFile(), FirstRunFile);
}

// A file saved by an editor that puts a UTF-8 byte-order mark first: its
// first section is read, and saves keep the mark and that one section.
TEST_F(SettingsTest, AByteOrderMarkIsSkippedAndKept) {
  const std::string Bom = "\xEF\xBB\xBF";
  WriteFile(Bom + Crlf({Timer, "Timer=20", Sound, "ON=1"}));
  const std::string Trace = Run("dump\nmenu Sound\nend\n");
  EXPECT_TRUE(Has(Trace, "ClickDelay=20 ")) << Trace;
  const std::string Saved = ReadFile();
  EXPECT_EQ(Saved.rfind(Bom + Timer + "\r\nTimer=20\r\n" + Sound + "\r\nON=0\r\n", 0), 0u)
      << testsupport::Printable(Saved);
  EXPECT_EQ(Saved.find(Timer, Bom.size() + 1), std::string::npos) << "the section twice";
}

struct TLoadCase {
  const char* Name;
  std::string File;
  std::vector<std::string> Expect; // text that the trace of a dump at start holds
  std::vector<std::string> Saved;  // lines the next save leaves in the file
};

void PrintTo(const TLoadCase& C, std::ostream* Out) {
  *Out << testsupport::Printable(C.File);
}

class LoadTest : public SettingsTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(LoadTest, AppliesWhatItReadsAndSavesItBack) {
  WriteFile(GetParam().File);
  const std::string Trace = Run("dump\nend\n");
  for (const auto& Line : GetParam().Expect)
    EXPECT_TRUE(Has(Trace, Line)) << "missing: " << Line << "\n" << Trace;
  const std::string Saved = ReadFile();
  for (const auto& Line : GetParam().Saved)
    EXPECT_TRUE(Has(Saved, Line + "\r\n")) << "missing in file: " << Line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadTest,
    ::testing::Values(
        TLoadCase{"Timer15",
                  Crlf({Timer, "Timer=15"}),
                  {"state ClickMode=ckSingle DragHeld=0 ClickDelay=15",
                   "timer IntervalTimer Enabled=0 Interval=1500", "menu Time3 Checked=0"},
                  {"Timer=15"}},
        TLoadCase{"TimerStopsAtThePoint",
                  Crlf({Timer, "Timer=2.5"}),
                  {"ClickDelay=2 ", "timer IntervalTimer Enabled=0 Interval=200"},
                  {"Timer=2"}},
        // A dwell time that could never tick loads as the default, so that a
        // dwell can still reach the menu; every other value is kept.
        TLoadCase{"EmptyTimerIsTheDefault",
                  Crlf({Timer, "Timer="}),
                  {"ClickDelay=30 ", "timer IntervalTimer Enabled=0 Interval=3000",
                   "menu Time3 Checked=1"},
                  {"Timer=30"}},
        TLoadCase{
            "LettersAreTheDefault", Crlf({Timer, "Timer=abc"}), {"ClickDelay=30 "}, {"Timer=30"}},
        TLoadCase{"ZeroIsTheDefault", Crlf({Timer, "Timer=0"}), {"ClickDelay=30 "}, {"Timer=30"}},
        TLoadCase{"CutShortByNulIsTheDefault",
                  Crlf({Timer, std::string("Timer=\0"
                                           "45",
                                           9)}),
                  {"ClickDelay=30 "},
                  {"Timer=30"}},
        TLoadCase{"NegativeIsTheDefault",
                  Crlf({Timer, "Timer=-5"}),
                  {"ClickDelay=30 ", "timer IntervalTimer Enabled=0 Interval=3000"},
                  {"Timer=30"}},
        TLoadCase{"OverflowingIsTheDefault",
                  Crlf({Timer, "Timer=99999999"}),
                  {"ClickDelay=30 ", "timer IntervalTimer Enabled=0 Interval=3000"},
                  {"Timer=30"}},
        TLoadCase{"JustOverflowingIsTheDefault",
                  Crlf({Timer, "Timer=21474837"}),
                  {"ClickDelay=30 "},
                  {"Timer=30"}},
        TLoadCase{"LargestThatFitsIsKept",
                  Crlf({Timer, "Timer=21474836"}),
                  {"ClickDelay=21474836 ", "timer IntervalTimer Enabled=0 Interval=2147483600"},
                  {"Timer=21474836"}},
        TLoadCase{
            "FourIsKept",
            Crlf({Timer, "Timer=4"}),
            {"ClickDelay=4 ", "timer IntervalTimer Enabled=0 Interval=400", "menu Time3 Checked=0"},
            {"Timer=4"}},
        TLoadCase{"NinetyOneIsKept",
                  Crlf({Timer, "Timer=91"}),
                  {"ClickDelay=91 ", "timer IntervalTimer Enabled=0 Interval=9100"},
                  {"Timer=91"}},
        TLoadCase{"MenuValueChecksItsItem",
                  Crlf({Timer, "timer=50"}),
                  {"ClickDelay=50 ", "menu Time5 Checked=1", "menu Time3 Checked=0"},
                  {"imer=50"}},
        TLoadCase{"SoundTwoIsOn", Crlf({Sound, "ON=2"}), {"menu Sound Checked=1"}, {"ON=1"}},
        TLoadCase{"LargeYesIsOff",
                  Crlf({Large, "ON=yes"}),
                  {"menu Hyouji Checked=0", "ClientHeight=20"},
                  {Large + "\r\nON=0"}},
        TLoadCase{"ChaseMinusOneIsOn",
                  Crlf({Chase, "ON=-1"}),
                  {"menu Oikake Checked=1"},
                  {Chase + "\r\nON=1"}},
        TLoadCase{"StartOff",
                  Crlf({Start, "ON=0"}),
                  {"button OnButton Left=183 Width=41 Height=40 Color=clRed "
                   "FontColor=clWindowText Caption=\"OFF\"",
                   "timer IdouHanteiTimer Enabled=0", "menu ON Checked=0", "menu OFF Checked=1",
                   "ClickArmed=0"},
                  {Start + "\r\nON=0"}},
        TLoadCase{"YPosLettersIsHalfTheDesktop",
                  Crlf({YPos, "YPOS=abc"}),
                  {"form Left=640 Top=512 "},
                  {"YPOS=512"}},
        TLoadCase{"YPosHex",
                  Crlf({YPos, "YPOS=0x10", XPos, "XPOS=$20"}),
                  {"form Left=32 Top=16 "},
                  {"YPOS=16", "XPOS=32"}},
        TLoadCase{"YPosLeadingSpace",
                  Crlf({YPos, "YPOS= 100"}),
                  {"form Left=640 Top=100 "},
                  {"YPOS=100"}},
        TLoadCase{"YPosTrailingLetters",
                  Crlf({YPos, "YPOS=100abc"}),
                  {"form Left=640 Top=512 "},
                  {"YPOS=512"}},
        TLoadCase{"CountdownViewTwoIsOn",
                  Crlf({Countdown, "ON=2"}),
                  {"menu CountdownView Checked=1", "menu SteadyRest Checked=0"},
                  {Countdown + "\r\nON=1"}},
        TLoadCase{"CountdownViewYesIsOff",
                  Crlf({Countdown, "ON=yes"}),
                  {"menu CountdownView Checked=0"},
                  {Countdown + "\r\nON=0"}},
        TLoadCase{"SteadyRestLeadingSpaceIsRead",
                  Crlf({Steady, "ON= 1"}),
                  {"menu SteadyRest Checked=1", "menu CountdownView Checked=0"},
                  {Steady + "\r\nON=1"}},
        TLoadCase{"SteadyRestZeroStaysWrittenAnyCase",
                  Crlf({Steady, "on=0"}),
                  {"menu SteadyRest Checked=0"},
                  {Steady + "\r\nON=0"}},
        TLoadCase{"VersionIsNeverRead",
                  Crlf({Version, "Ver=whatever"}),
                  {"ClickDelay=30 "},
                  {"Ver=" + Title}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TStartPlace {
  const char* Name;
  const char* YPos;
  const char* XPos;
  const char* StartOn;
  const char* Shown; // the form line's start at the first dump
};

void PrintTo(const TStartPlace& P, std::ostream* Out) {
  *Out << "YPOS=" << P.YPos << " XPOS=" << P.XPos << " ON=" << P.StartOn << " -> " << P.Shown;
}

// Started OFF no countdown tick runs to pull the toolbar in, so the show does;
// started ON it is shown as saved and the first tick pulls it in.
class StartPlaceTest : public SettingsTest, public ::testing::WithParamInterface<TStartPlace> {};

TEST_P(StartPlaceTest, ShowsTheToolbarReachable) {
  const TStartPlace& P = GetParam();
  WriteFile(Crlf({YPos, std::string("YPOS=") + P.YPos, XPos, std::string("XPOS=") + P.XPos, Start,
                  std::string("ON=") + P.StartOn}));
  const std::string Trace = Run("dump\nend\n");
  EXPECT_TRUE(Has(Trace, std::string("0 form ") + P.Shown + " Width=226 Height=46")) << Trace;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartPlaceTest,
    ::testing::Values(
        TStartPlace{"OffAboveAndLeft", "-100", "-50", "0", "Left=0 Top=0"},
        TStartPlace{"OffOverTheRightEdge", "300", "1200", "0", "Left=1054 Top=300"},
        TStartPlace{"OffOverTheBottomEdge", "1000", "100", "0", "Left=100 Top=978"},
        TStartPlace{"OffInside", "300", "100", "0", "Left=100 Top=300"},
        TStartPlace{"OffBeyondTheScreenIsCentred", "2000", "100", "0", "Left=640 Top=512"},
        TStartPlace{"OnAboveAndLeftAsSaved", "-100", "-50", "1", "Left=-50 Top=-100"},
        TStartPlace{"OnOverTheRightEdgeAsSaved", "300", "1200", "1", "Left=1200 Top=300"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With several monitors a saved position is re-centred on the primary only
// when it lies beyond every monitor's right or bottom edge.
TEST_F(SettingsTest, SavedPositionOnAnyMonitorIsKeptOnShow) {
  const std::string TwoMonitors = "monitor 0 0 1280 1024\nmonitor 1280 0 1920 1080\n";
  const std::string LeftMonitor = "monitor 0 0 1280 1024\nmonitor -1920 0 1920 1080\n";
  struct TCase {
    std::string Setup, XPos, YPos, Shown;
  } const Cases[] = {
      {TwoMonitors, "2000", "300", "Left=2000 Top=300"},
      {TwoMonitors, "3000", "1050", "Left=3000 Top=1050"}, // below the primary's bottom
      {TwoMonitors, "3300", "300", "Left=640 Top=512"},    // right of both
      {TwoMonitors, "2000", "1100", "Left=640 Top=512"},   // below both
      {LeftMonitor, "-1500", "1050", "Left=-1500 Top=1050"},
      {LeftMonitor, "1300", "300", "Left=640 Top=512"},
  };
  for (const TCase& C : Cases) {
    WriteFile(Crlf({YPos, "YPOS=" + C.YPos, XPos, "XPOS=" + C.XPos}));
    const std::string Trace = Run("dump\nend\n", C.Setup);
    EXPECT_TRUE(Has(Trace, "0 form " + C.Shown + " Width=226")) << C.Setup << Trace;
  }
}

TEST_F(SettingsTest, HandEditedFileKeepsEverythingItHeld) {
  const std::string Edited = Crlf({"; my notes", "", "[Other]", "key=value", "", Timer, "TIMER=45",
                                   "extra=kept", "", Header("起動"), "ON=7", ""});
  WriteFile(Edited);
  Run("menu Sound\nmenu Sound\nend\n");
  const std::string After = ReadFile();
  // The value replaced in place, the rest untouched, new sections at the end.
  const std::string Head = Crlf({"; my notes", "", "[Other]", "key=value", "", Timer});
  EXPECT_EQ(After.substr(0, Head.size()), Head);
  EXPECT_TRUE(Has(After, "=45\r\nextra=kept\r\n\r\n" + Header("起動") + "\r\nON=7\r\n"));
  EXPECT_TRUE(Has(After, Version + "\r\nVer=" + Title + "\r\n"));
  EXPECT_EQ(After.find(Start), After.rfind(Start)) << "one start-state section";
}

TEST_F(SettingsTest, AFileWithoutTheOptionsNeverGetsTheirSections) {
  WriteFile(FirstRunFile);
  // Saves of every kind: menu commands, hit tests over the background, the end.
  Run("menu Sound\nmenu Sound\nmenu Hyouji\nmenu Hyouji\nmove 645 520\nwait 500\nmenu Time3\n"
      "move 100 100\nwait 5000\nend\n");
  EXPECT_EQ(ReadFile(), FirstRunFile);
}

struct TOptionCase {
  const char* Name;
  const char* Item;
  std::string Section;
};

void PrintTo(const TOptionCase& C, std::ostream* Out) {
  *Out << C.Item;
}

class OptionFileTest : public SettingsTest, public ::testing::WithParamInterface<TOptionCase> {};

// Checked once, an option's section is written at the end of the file, and
// from then on it stays, unchecked or not; the next start reads it back.
TEST_P(OptionFileTest, CheckingWritesTheSectionAndItStays) {
  const TOptionCase& C = GetParam();
  const std::string Item = C.Item;
  Run("menu " + Item + "\n");
  EXPECT_EQ(ReadFile(), FirstRunFile + Crlf({C.Section, "ON=1"}));
  EXPECT_TRUE(Has(Run("dump\n"), "0 menu " + Item + " Checked=1"));
  Run("menu " + Item + "\n");
  EXPECT_EQ(ReadFile(), FirstRunFile + Crlf({C.Section, "ON=0"}));
  const std::string Trace = Run("dump\n");
  EXPECT_TRUE(Has(Trace, "0 menu " + Item + " Checked=0"));
  EXPECT_TRUE(Has(Trace, "0 menu OFF Checked=0\n0 menu CountdownView Checked=0\n"
                         "0 menu SteadyRest Checked=0\n"))
      << Trace;
  EXPECT_EQ(ReadFile(), FirstRunFile + Crlf({C.Section, "ON=0"}));
}

INSTANTIATE_TEST_SUITE_P(Table, OptionFileTest,
                         ::testing::Values(TOptionCase{"CountdownView", "CountdownView", Countdown},
                                           TOptionCase{"SteadyRest", "SteadyRest", Steady}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SettingsTest, UnwritableFolderReportsOnceAtStartAndCloseKeepsTheWindowOpen) {
  AppData += "/missing/parent";
  const std::string Path = AppData + "/Tazu/TazuClick.ini";
  const std::string Box =
      "msgbox \"「たずクリック。」Ver" TAZU_VERSION "\" \"" + Path + " に書き込めません\"";
  // Start-up applies what it read (defaults here) before the report.
  const std::string Trace =
      Run("dump\nmove 645 520\nmove 646 520\nwait 3000\nclose\ndump\nmenu Time1\nend\n");
  EXPECT_TRUE(Has(Trace, "0 save failed\n0 " + Box + "\n")) << Trace;
  EXPECT_TRUE(Has(Trace, "0 menu Time3 Checked=1"));
  // Saves from hit tests fail quietly after the first report...
  std::size_t Boxes = 0;
  for (std::size_t At = Trace.find(Box); At != std::string::npos; At = Trace.find(Box, At + 1))
    ++Boxes;
  // ...while the close, the menu command and the final destroy each report.
  EXPECT_EQ(Boxes, 4u) << Trace;
  EXPECT_TRUE(Has(Trace, "3000 save failed\n3000 " + Box + "\n")) << Trace;
  EXPECT_TRUE(Has(Trace, "3000 form Left=640 Top=512 Width=226 Height=46 ClientWidth=220 "
                         "ClientHeight=40 Color=clGreen Visible=1"));
  EXPECT_TRUE(Has(Trace, "3000 exit 0\n3000 save failed\n3000 " + Box + "\n"));
}

TEST_F(SettingsTest, UnwritablePathIsReportedAsTheFileSystemNamesIt) {
  AppData += "/たろう/missing";
  const std::string Trace = Run("end\n");
  EXPECT_TRUE(Has(Trace, "\"" + AppData + "/Tazu/TazuClick.ini に書き込めません\"")) << Trace;
}

TEST_F(SettingsTest, ReadOnlyFileIsAppliedAndReported) {
  WriteFile(Crlf({Timer, "Timer=10"}));
  fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string Trace = Run("dump\n");
  EXPECT_TRUE(Has(Trace, "0 menu Time1 Checked=1"));
  EXPECT_TRUE(Has(Trace, "に書き込めません"));
  EXPECT_EQ(ReadFile(), Crlf({Timer, "Timer=10"}));
}

// The load's write changes nothing here, yet start-up reports the
// write-protected file, as a write of the same value would fail.
TEST_F(SettingsTest, ReadOnlyFileIsReportedAtStartEvenWhenNothingChanges) {
  WriteFile(FirstRunFile);
  fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string Trace = Run("move 645 520\nwait 100\nmove 646 520\nwait 100\n");
  EXPECT_TRUE(Has(Trace, "0 save failed\n0 msgbox")) << Trace;
  EXPECT_FALSE(Has(Trace, "100 msgbox")) << Trace;
  EXPECT_FALSE(Has(Trace, "save ok")) << Trace;
  EXPECT_EQ(ReadFile(), FirstRunFile);
}

TEST_F(SettingsTest, ExitWithOffStartsTheNextRunOff) {
  const std::string First = Run("menu OFF\nwait 1000\n");
  EXPECT_TRUE(Has(First, "0 save ok\n0 exit 0\n0 save ok\n")) << First;
  EXPECT_TRUE(Has(ReadFile(), Start + "\r\nON=0\r\n"));
  const std::string Second = Run("move 100 100\nwait 10000\ndump\nmenu ON\n");
  EXPECT_TRUE(Has(Second, "Caption=\"OFF\""));
  EXPECT_TRUE(Has(Second, "10000 timer IdouHanteiTimer Enabled=0"));
  EXPECT_TRUE(Has(Second, "10000 menu OFF Checked=1"));
  EXPECT_FALSE(Has(Second, "mouse_event")) << "no action while off";
  const std::string Third = Run("dump\n");
  EXPECT_TRUE(Has(Third, "Caption=\"Alt\""));
  EXPECT_TRUE(Has(Third, "0 timer IdouHanteiTimer Enabled=1"));
}

TEST_F(SettingsTest, ChaseIsOnlySavedByTheNextSave) {
  const std::string Trace = Run("wait 500\nmenu Oikake\ndump\nwait 500\nend\n");
  EXPECT_TRUE(Has(Trace, "500 state ClickMode=ckSingle DragHeld=0 ClickDelay=30 ClickArmed=1"));
  EXPECT_TRUE(Has(Trace, "500 menu Oikake Checked=1"));
  EXPECT_FALSE(Has(Trace, "500 save")) << Trace;
  EXPECT_TRUE(Has(Trace, "1000 exit 0\n1000 save ok\n"));
  EXPECT_TRUE(Has(ReadFile(), Chase + "\r\nON=1\r\n"));
}

TEST_F(SettingsTest, SavedPositionBeyondTheScreenIsCentredOnShow) {
  WriteFile(Crlf({YPos, "YPOS=5000", XPos, "XPOS=100"}));
  const std::string Trace = Run("dump\n", "screen 1000 800\n");
  EXPECT_TRUE(Has(Trace, "0 moved 100 5000\n0 save ok\n0 moved 100 400\n0 moved 500 400\n"))
      << Trace;
}

TEST_F(SettingsTest, NegativePositionIsKeptUntilTheFirstCountdownTick) {
  WriteFile(Crlf({YPos, "YPOS=-30", XPos, "XPOS=-40"}));
  const std::string Trace = Run("move 500 500\nwait 3999\ndump\nwait 1\n");
  EXPECT_TRUE(Has(Trace, "3999 form Left=-40 Top=-30 ")) << Trace;
  EXPECT_TRUE(Has(Trace, "4100 moved -40 0\n4100 moved 0 0\n")) << Trace;
}

struct TUnknownPlaceCase {
  const char* Name;
  std::string Setup;
  std::string File; // empty: none
  std::string Body;
  std::vector<std::string> Saved;  // text the file holds at the end
  std::vector<std::string> Absent; // text it must not hold
};

void PrintTo(const TUnknownPlaceCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// Where a compositor places the toolbar and the desktop cannot tell where
// (XWayland), saves keep the place the file holds and write the rest as usual.
class UnknownPlaceTest : public SettingsTest,
                         public ::testing::WithParamInterface<TUnknownPlaceCase> {};

TEST_P(UnknownPlaceTest, SavesKeepThePlaceTheFileHolds) {
  const TUnknownPlaceCase& C = GetParam();
  if (!C.File.empty()) WriteFile(C.File);
  Run(C.Body, C.Setup);
  const std::string Saved = ReadFile();
  for (const std::string& Text : C.Saved)
    EXPECT_TRUE(Has(Saved, Text)) << Text << " missing from\n" << testsupport::Printable(Saved);
  for (const std::string& Text : C.Absent)
    EXPECT_FALSE(Has(Saved, Text)) << Text << " in\n" << testsupport::Printable(Saved);
}

const std::string FarBelow = Crlf({YPos, "YPOS=5000", XPos, "XPOS=100"});

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownPlaceTest,
    ::testing::Values(
        TUnknownPlaceCase{
            "KeptWhileOtherKeysChange",
            "xwayland\n",
            Crlf({Timer, "Timer=30", YPos, "YPOS=900", XPos, "XPOS=900", Sound, "ON=1"}),
            // The chase moves the toolbar after the click.
            "menu Oikake\nmove 600 600\nwait 5000\nmenu Time1\nmenu Sound\nend\n",
            {Timer + "\r\nTimer=10\r\n", YPos + "\r\nYPOS=900\r\n", XPos + "\r\nXPOS=900\r\n",
             Chase + "\r\nON=1\r\n", Sound + "\r\nON=0\r\n", Version + "\r\nVer=" + Title + "\r\n"},
            {}},
        // Shown centred, since the saved place is off the screen.
        TUnknownPlaceCase{"KeptWhereTheToolbarWasMovedFrom",
                          "xwayland\n",
                          FarBelow,
                          "menu Sound\nend\n",
                          {YPos + "\r\nYPOS=5000\r\n", XPos + "\r\nXPOS=100\r\n"},
                          {}},
        TUnknownPlaceCase{"OnX11TheNewPlaceIsSaved",
                          "",
                          FarBelow,
                          "menu Sound\nend\n",
                          {YPos + "\r\nYPOS=512\r\n", XPos + "\r\nXPOS=640\r\n"},
                          {}},
        TUnknownPlaceCase{"ANewFileGetsNone",
                          "xwayland\n",
                          "",
                          "menu Sound\nend\n",
                          {Timer + "\r\nTimer=30\r\n", Sound + "\r\nON=0\r\n",
                           Version + "\r\nVer=" + Title + "\r\n"},
                          {YPos, XPos, "POS="}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SettingsTest, EachSaveIsOneReplacementAndAnUnchangedFileIsReadOnce) {
  WriteFile(FirstRunFile);
  testsupport::TFolderWatch Watch(File.parent_path().string());
  // Two saves that change the file; the load and the hit tests change nothing.
  const std::string Trace = Run("menu Sound\nmove 650 530\nwait 100\nmove 651 530\nmenu Sound\n");
  EXPECT_TRUE(Has(Trace, "100 save ok\n100 save ok\n100 exit 0\n100 save ok\n")) << Trace;
  EXPECT_EQ(Watch.Count(IN_MOVED_TO, "TazuClick.ini"), 2);
  EXPECT_EQ(Watch.Count(IN_MODIFY, "TazuClick.ini"), 0) << "never written in place";
  EXPECT_EQ(Watch.CountAll(IN_CREATE), Watch.Count(IN_CREATE, "TazuClick.ini.tmp"));
  // What it wrote itself it knows: the load's read is the only one.
  EXPECT_EQ(Watch.Count(IN_OPEN, "TazuClick.ini"), 1);
  EXPECT_EQ(ReadFile(), FirstRunFile);
}

struct TNotAFile {
  const char* Name;
  const char* Setup;
  const char* Entry; // the `files` line for the settings path, after the run
};

void PrintTo(const TNotAFile& C, std::ostream* Out) {
  *Out << C.Name << ": " << testsupport::Printable(C.Setup);
}

class NotAFileTest : public SettingsTest, public ::testing::WithParamInterface<TNotAFile> {};

// The pipe is a scenario file of its own; these are the other kinds.
TEST_P(NotAFileTest, ReadsAsMissingAndEverySaveFailsLeavingIt) {
  const std::string Trace =
      Run("dump\nmove 650 530\nwait 100\nmove 651 530\nwait 100\nfiles\n", GetParam().Setup);
  const std::string Box =
      "msgbox \"「たずクリック。」Ver2.20\" \"" + File.string() + " に書き込めません\"";
  EXPECT_TRUE(Has(Trace, "0 save failed\n0 " + Box + "\n")) << Trace;
  EXPECT_TRUE(Has(Trace, "0 form Left=640 Top=512 Width=226 Height=46 "));
  EXPECT_TRUE(Has(Trace, "0 menu Time3 Checked=1"));
  EXPECT_TRUE(Has(Trace, "100 save failed\n"));
  EXPECT_FALSE(Has(Trace, "save ok"));
  EXPECT_TRUE(
      Has(Trace, std::string("200 entry settings/TazuClick.ini ") + GetParam().Entry + "\n"))
      << Trace;
  // The load's report and the destroy's; none from the hit tests.
  EXPECT_EQ(Trace.find(Box, Trace.find(Box) + 1), Trace.rfind(Box)) << Trace;
}

INSTANTIATE_TEST_SUITE_P(Table, NotAFileTest,
                         ::testing::Values(TNotAFile{"Folder", "file-kind folder\n", "folder"},
                                           TNotAFile{"Socket", "file-kind socket\n", "socket"},
                                           TNotAFile{"LinkToDevice", "file-link /dev/null\n",
                                                     "link /dev/null"},
                                           TNotAFile{"LinkToFolder", "file-link ..\n", "link .."}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SettingsTest, PathTooLongForItsBufferIsNeverWritten) {
  AppData = AppData + "/" + std::string(250, 'a');
  fs::create_directories(AppData);
  const std::string Trace = Run("end\n");
  EXPECT_TRUE(Has(Trace, "%appdata%/Tazu/TazuClick.ini に書き込めません")) << Trace;
  EXPECT_FALSE(fs::exists(fs::path(AppData) / "Tazu"));
}

// Why a save is refused goes to standard error as well, once per kind
// however often it is refused, for whoever helps the user; a process of its
// own each, since each kind is said once a process.
struct TReasonCase {
  const char* Scenario;
  const char* Reason;
};

void PrintTo(const TReasonCase& C, std::ostream* Out) {
  *Out << C.Scenario;
}

class ReasonTest : public ::testing::TestWithParam<TReasonCase> {};

TEST_P(ReasonTest, IsSaidOnceOnStandardError) {
  const std::string Command = std::string(TAZU_SIM) + " " + TAZU_SCENARIO_DIR + "/" +
                              GetParam().Scenario + ".scn 2>&1 >/dev/null";
  std::string Err;
  if (FILE* Pipe = ::popen(Command.c_str(), "r")) {
    char Buffer[4096];
    for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
      Err.append(Buffer, N);
    EXPECT_EQ(::pclose(Pipe), 0) << Err;
  }
  const std::string Line = std::string(": ") + GetParam().Reason + "\n";
  const std::size_t First = Err.find(Line);
  ASSERT_NE(First, std::string::npos) << Err;
  EXPECT_EQ(Err.rfind("tazuclick: settings file ", First), Err.rfind('\n', First) + 1) << Err;
  EXPECT_EQ(Err.find(Line, First + 1), std::string::npos) << "said twice:\n" << Err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReasonTest,
    ::testing::Values(
        TReasonCase{"settings-size-over-limit", "larger than 1 MiB: neither read nor written"},
        TReasonCase{"settings-fifo", "not a regular file"},
        TReasonCase{"settings-no-variable", "not an absolute path (no folder variable set, or "
                                            "the path is too long)"},
        TReasonCase{"settings-path-too-long", "not an absolute path (no folder variable set, "
                                              "or the path is too long)"}),
    [](const auto& Info) {
      std::string Name = Info.param.Scenario;
      std::erase(Name, '-');
      return Name;
    });

} // namespace
