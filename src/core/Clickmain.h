// The toolbar: the process-wide click state and TTazuClickForm with every handler
// of the dwell clicker. Runs on the UI thread only; handlers may block (sleeps
// between injected events, synchronous sounds).
//
// Glossary (several names are Japanese words in Latin letters):
//  IdouHanteiTimer  the movement probe: each second, samples the pointer and
//                   starts the countdown once it is more than 10 px away
//  IntervalTimer    the dwell countdown: acts when the pointer rests
//  KetteiTimer      the decision: two seconds on a button select or deselect it
//  DaubleTimer      the long hover: ten seconds on ドラッグ switch continuous drag
//  SteadyTimer      steady rest's sampling of the pointer (an option)
//  SingleButton     "ダブル", which selects the double click
//  DragButton       "ドラッグ", the drag and continuous drag
//  LeftButton       "右", which selects the right click
//  OnButton         "Alt": the Alt key, and clicking ON/OFF ("OFF" in red)
//  Help             the popup menu (the toolbar's context menu)
//  Oikake           the chase: the toolbar follows the pointer after an action
//  Hyouji           the large display
//  Time05 … Time9   the dwell times, 0.5 to 9 seconds
//  Exit1, ON, OFF   quitting, with the next start's clicking on or off
//  Help1, Web, Ver  the help file, the web page, the version line
//  Pause            switches clicking off from the menu
//  Autostart        starts the toolbar at login (an entry the system keeps)
//  Scroll           makes the next dwell open the scroll pad (PadTimer steps it)
#pragma once

#include "Version.h"
#include "core/CuteBtn.h"
#include "core/SteadyRest.h"
#include "platform/Desktop.h"
#include "ui/Form.h"
#include "ui/Indicator.h"
#include "ui/Menu.h"
#include "ui/ScrollPad.h"
#include "ui/Timer.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace core {

// ckScroll: the next dwell opens the scroll pad there instead of pressing anything.
enum TClickMode { ckSingle = 1, ckDouble = 2, ckDrag = 3, ckRight = 4, ckAlt = 6, ckScroll = 7 };

// The button under the pointer when its hover began; the trace shows the number.
enum THoverTarget : int {
  htNone = 0,
  htSingleButton = 1,
  htDragButton = 2,
  htLeftButton = 3,
  htOnButton = 4
};

// The open scroll pad: the spot it scrolls, its place and scale, the cell
// the pointer was last seen on, and the pointer's rest over or beside it.
struct TScrollPadState {
  platform::TPoint Spot;
  platform::TPoint TopLeft;
  double Scale = 1.0;
  ui::TScrollPadCell Cell = ui::TScrollPadCell::None;
  TSteadyRest Rest;
  // A rest beside the pad closes it only once the pointer has left the spot.
  bool MovedAway = false;
};

// The toolbar carried by dwell: the pointer's offset from its corner, and
// when it was picked up.
struct TCarry {
  platform::TPoint Grab;
  std::int64_t Since = 0;
};

struct TClickState {
  // The action of the next dwell; back to ckSingle after most actions.
  TClickMode ClickMode = ckSingle;
  // A drag's left press is held, waiting for the rest that releases it.
  bool DragHeld = false;
  // The dwell time, in tenths of a second.
  std::int32_t ClickDelay = 0;
  // Dwell actions may happen: false while the pointer is on a button.
  bool ClickArmed = false;
  // The chase stays off for a right click given on the toolbar itself.
  bool ChaseSuppressed = false;
  // The button a hover began on, for the decision and the long hover.
  THoverTarget HoverTarget = htNone;
  // Where the countdown last sampled the pointer: the spot of the last action.
  platform::TPoint ClickPos;
  // Where the probe last sampled it.
  platform::TPoint ProbePos;
  // Client heights of the normal and the large display.
  std::int32_t SmallHeight = 20;
  std::int32_t LargeHeight = 40;
};

// One per process, never reset while the process lives.
extern TClickState ClickState;

// Told how each write of the settings file ended (each save, and the load's
// final write): true when written. For tools that trace the program, such as
// the scenario runner; the programs leave it empty.
extern std::function<void(bool Written)> SettingsWritten;

inline constexpr int ToolbarClientWidth = 220;
inline constexpr const char* AppTitle = "「たずクリック。」Ver" TAZU_VERSION;
// The settings folder, in Windows form: every system expands it (POSIX
// backends turn the backslash into "/").
inline constexpr const char* SettingsFolder = "%appdata%\\Tazu";
inline constexpr const char* SettingsFileName = "TazuClick.ini";
inline constexpr const char* SoundFile = "Tazuclick.wav";
inline constexpr const char* HelpFileName = "TazuClk.chm";
inline constexpr const char* WebCaption = "https://tazuclick.example";
inline constexpr const char* WebAddress = "https://tazuclick.example/";

class TTazuClickForm;

// One item of the popup menu: the field that holds it, its component name and
// caption, the submenu it belongs to (none: the menu itself), and where the
// scenario runner's state dump lists its check mark (0: not listed).
struct TMenuEntry {
  ui::TMenuItem* TTazuClickForm::*Item;
  const char* Name;
  const char* Caption;
  ui::TMenuItem* TTazuClickForm::*Parent;
  int StateOrder;
};

class TTazuClickForm : public ui::TForm {
public:
  // Every item of the menu, in menu order; the one list of them.
  static std::span<const TMenuEntry> MenuTable();
  // The items whose check marks are state, in the dump's order.
  std::vector<ui::TMenuItem*> StateItems() const;

  explicit TTazuClickForm(ui::TComponent* AOwner);
  ~TTazuClickForm() override;

  ui::TTimer* IdouHanteiTimer;
  ui::TTimer* IntervalTimer;
  TCuteButton* OnButton;
  ui::TPopupMenu* Help;
  ui::TMenuItem* Exit1;
  TCuteButton* DragButton;
  TCuteButton* SingleButton;
  TCuteButton* LeftButton;
  ui::TMenuItem* Sound;
  ui::TMenuItem* OFF;
  ui::TMenuItem* ON;
  ui::TMenuItem* Oikake;
  ui::TMenuItem* Web;
  ui::TMenuItem* Help1;
  ui::TMenuItem* Hyouji;
  ui::TMenuItem* ClickTime;
  ui::TMenuItem* Time1;
  ui::TMenuItem* Time2;
  ui::TMenuItem* Time3;
  ui::TMenuItem* Time4;
  ui::TMenuItem* Time5;
  ui::TMenuItem* Time6;
  ui::TMenuItem* Time7;
  ui::TMenuItem* Time8;
  ui::TMenuItem* Time9;
  ui::TMenuItem* Time05;
  ui::TTimer* DaubleTimer;
  ui::TMenuItem* Ver;
  ui::TTimer* KetteiTimer;
  // The two opt-in options, both off unless the user checks them.
  ui::TMenuItem* CountdownView;
  ui::TMenuItem* SteadyRest;
  // Switches clicking off from the menu, which a dwell reaches.
  ui::TMenuItem* Pause;
  // Start at login. Its check mark is the system's entry, read as the menu
  // opens, never a setting of the file.
  ui::TMenuItem* Autostart;
  // Scrolling: the next dwell opens the scroll pad at its spot.
  ui::TMenuItem* Scroll;
  // Steady rest: falls due when the countdown view or the click of the
  // current rest is due.
  ui::TTimer* SteadyTimer;
  // Steady rest where the desktop reports no pointer motion: samples the
  // pointer while a rest may be running.
  ui::TTimer* MotionTimer;
  // While the scroll pad is open: a wheel step every 200 ms on an arrow, and
  // the pointer's rests that close the pad.
  ui::TTimer* PadTimer;
  // While the toolbar is carried by dwell: follows the pointer, and puts it
  // down after CarryLimit.
  ui::TTimer* CarryTimer;

  // Lifecycle.
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void CreateParams(ui::TCreateParams& Params) override;

  // Dwell engine and actions.
  void IdouHanteiTimerTimer(ui::TObject* Sender);
  void IntervalTimerTimer(ui::TObject* Sender);
  void SteadyTimerTimer(ui::TObject* Sender);
  void MotionTimerTimer(ui::TObject* Sender);
  void PadTimerTimer(ui::TObject* Sender);
  void CarryTimerTimer(ui::TObject* Sender);
  void ApplicationIdle(ui::TObject* Sender);
  // The pointer moved anywhere on the desktop: it is at Spot since Time.
  void PointerMoved(platform::TPoint Spot, std::int64_t Time);

  // Hover selection.
  void SingleButtonMouseEnter(ui::TObject* Sender);
  void DragButtonMouseEnter(ui::TObject* Sender);
  void LeftButtonMouseEnter(ui::TObject* Sender);
  void OnButtonMouseEnter(ui::TObject* Sender);
  void SingleButtonMouseLeave(ui::TObject* Sender);
  void DragButtonMouseLeave(ui::TObject* Sender);
  void LeftButtonMouseLeave(ui::TObject* Sender);
  void OnButtonMouseLeave(ui::TObject* Sender);
  void KetteiTimerTimer(ui::TObject* Sender);
  void DaubleTimerTimer(ui::TObject* Sender);
  void OnButtonClick(ui::TObject* Sender);
  void HelpPopup(ui::TObject* Sender);

  // Hit test and pointer notifications of the window itself.
  void Dispatch(ui::TMessage& Message) override;
  void FormHitTest(ui::TMessage& Message);
  void FormMouseEnter(ui::TMessage& Message);
  void FormMouseLeave(ui::TMessage& Message);

  // Menu commands.
  void TimeClick(std::int32_t Tenths);
  void OikakeClick(ui::TObject* Sender);
  void SoundClick(ui::TObject* Sender);
  void HyoujiClick(ui::TObject* Sender);
  void CountdownViewClick(ui::TObject* Sender);
  void SteadyRestClick(ui::TObject* Sender);
  void PauseClick(ui::TObject* Sender);
  void AutostartClick(ui::TObject* Sender);
  void ScrollClick(ui::TObject* Sender);
  void WebClick(ui::TObject* Sender);
  void Help1Click(ui::TObject* Sender);
  void ONClick(ui::TObject* Sender);
  void OFFClick(ui::TObject* Sender);

  // Shows an error raised while the toolbar starts, before it shows, with the
  // dwell engine running so that a rest on the box's OK presses it.
  void ShowStartError(std::exception_ptr Error);

  // Settings and sizes.
  void LoadSettings();
  void SaveSettings();
  void SetClickTime(std::int32_t Value);
  void ApplyDisplaySize(bool Large);
  bool FolderExists(const std::string& Path);

private:
  // The ten click-time items in menu order, with their dwell times in tenths.
  std::array<std::pair<ui::TMenuItem*, std::int32_t>, 10> ClickTimeItems() const;
  void ButtonEnter(TCuteButton* Button, THoverTarget Number);
  void ButtonLeave(TCuteButton* Button);
  void Toggle(TCuteButton* Button, TClickMode Mode);
  void PlayActionSound();
  void ClampToScreen();
  platform::TRect HomeMonitor();
  void FormDisplayChange(ui::TMessage& Message);
  bool Contains(platform::TPoint P) const;
  // The drag's release: left up at ClickPos, no press held any more.
  void ReleaseDrag();
  // Runs one load's or save's write of the file at FileName, noting its end;
  // any failure leaves as EIniFileException.
  void WriteSettingsReported(const std::string& FileName, const std::function<void()>& Write);
  // Whether a dwell's action may happen now, whenever its time comes: a dwell
  // time that ticks, clicking on, armed, and the pointer off the toolbar's
  // buttons.
  bool ClickMayAct() const;
  // Clicking is on, or the box shown while the toolbar starts waits for a dwell.
  bool ClickingOn() const;
  // The action of ClickMode at ClickPos, its sound, the chase and the clamp:
  // what a countdown tick or a steady rest's end does when its gate passes.
  // True when the chase moved the toolbar.
  bool PerformAction();
  // Whether a rest at P may act: armed by the hit test (or carrying the
  // toolbar, or about to pick it up), clicking on, no scroll pad open.
  bool ActionGateOpen(platform::TPoint P) const;
  // The injected input of a mode, with the mode's own end (its button back
  // to face, ClickMode back to ckSingle where the action is a one-off).
  void Act(TClickMode Mode);
  // The chase may have put the toolbar under the pointer: lift it.
  void LiftAfterChase(bool Chased);
  // Steady rest's click, at the end of a whole dwell at rest, when the
  // written gate's other conditions hold.
  void RestComplete();
  // Arms SteadyTimer for what the current rest waits for next.
  void ScheduleRest();
  // A rest may be running: the pointer moved away from the last action's spot.
  bool RestMayRun() const;
  // Starts or stops the sampling and shows or hides the countdown view after
  // whatever changed; cheap, and without a system call while no click can come.
  void UpdateDwellWatch();
  void ShowIndicator(const ui::TCountdown& Countdown);
  void HideIndicator();
  // The desktop's pointer motion is wanted by steady rest, the open scroll pad
  // and a carried toolbar; the user's own presses by the last two.
  void UpdateDesktopWatches();
  // The scroll pad beside the spot of a scroll, and what the pointer does
  // over it; Tick tells a PadTimer step from a motion the desktop reported.
  void OpenScrollPad(platform::TPoint Spot);
  void PadSample(platform::TPoint P, bool Tick);
  void CloseScrollPad();
  // Ends every button's selection and continuous drag, releasing a held press.
  void DeselectButtons();
  // The toolbar and the drag button as they are outside continuous drag.
  void ShowPlainDrag();
  // Moving the toolbar by dwell: with drag selected, the drag's press on the
  // toolbar's background picks it up, its release anywhere puts it down;
  // nothing is pressed or released on the desktop meanwhile.
  bool Carriable(platform::TPoint P) const;
  void PickUp(platform::TPoint P);
  void Follow(platform::TPoint P);
  void PutDown();
  // The user's own press or wheel turn, anywhere on the desktop.
  void UserPressed();

  TSteadyRest FSteady;
  // Where the last action happened (at start: where the pointer was); a rest
  // acts only after the pointer has moved more than 10 px from here.
  platform::TPoint FActionSpot;
  // The pointer has moved more than 10 px from there since.
  bool FMovedAway = false;
  // The current rest has had its dwell, whether it acted or not.
  bool FRestOver = false;
  // The box shown while the toolbar starts is open.
  bool FStartBox = false;
  // The countdown period the view shows, while it is shown.
  std::optional<ui::TCountdown> FIndicator;
  std::optional<TScrollPadState> FPad;
  std::optional<TCarry> FCarry;
  // A toolbar carried this long without a rest is put down where it is.
  static constexpr std::uint32_t CarryLimit = 30000;

  // The load found a file it could not read: no save may replace it.
  bool FSettingsUnread = false;
  // A failing save already reported; saves started by hit tests stay quiet
  // until one succeeds again.
  bool FSaveFailureShown = false;
  // A close refused for a failing save, with no successful save since: the
  // next one closes all the same.
  bool FCloseRefused = false;
  // How the destroy's save treats a failure, after a close that failed to save.
  enum class TDestroySave { Reported, Quiet, Skip };
  TDestroySave FDestroySave = TDestroySave::Reported;
};

extern TTazuClickForm* TazuClickForm;

} // namespace core
