#include "core/Clickmain.h"

#include "profile/ProfileFile.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/IniFile.h"
#include "ui/Monitors.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {

using namespace ui;
using platform::Desktop;

TClickState ClickState;
std::function<void(bool Written)> SettingsWritten;
TTazuClickForm* TazuClickForm = nullptr;

namespace {

const char* const SectionTimer = "クリック開始までの時間";
const char* const SectionYPos = "起動時の縦座標";
const char* const SectionXPos = "起動時の横座標";
const char* const SectionChase = "追いかけモード";
const char* const SectionSound = "動作時の音";
const char* const SectionLarge = "拡大表示";
const char* const SectionStart = "起動時の状態";
const char* const SectionVersion = "バージョン";
const char* const SectionCountdown = "カウントダウン表示";
const char* const SectionSteady = "静止判定";

const std::string SettingsFile = std::string(SettingsFolder) + "\\" + SettingsFileName;
constexpr std::size_t PathBuffer = 260;

void Mouse(std::uint32_t Flags) {
  Desktop().MouseEvent(Flags, ClickState.ClickPos.x, ClickState.ClickPos.y, 0, 0);
}

constexpr std::uint32_t LeftDown = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_LEFTDOWN;
constexpr std::uint32_t LeftUp = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_LEFTUP;
constexpr std::uint32_t RightDown =
    platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_RIGHTDOWN;
constexpr std::uint32_t RightUp = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_RIGHTUP;

bool LenientFlag(const TMemIniFile& Ini, const char* Section, const char* Default) {
  return StrToIntLenient(Ini.ReadString(Section, "ON", Default)) != 0;
}

// The settings as the file holds them, the defaults standing in for what it lacks.
struct TStoredSettings {
  std::int32_t ClickDelay = 30;
  std::int32_t Top = 0;
  std::int32_t Left = 0;
  bool Chase = false;
  bool Sound = true;
  bool Large = true;
  bool On = true;
  bool Countdown = false;
  bool Steady = false;
};

TStoredSettings DefaultSettings(const platform::TRect& R) {
  TStoredSettings S;
  S.Top = (R.Bottom - R.Top) / 2;
  S.Left = (R.Right - R.Left) / 2;
  return S;
}

TStoredSettings ReadSettings(const TMemIniFile& Ini, const platform::TRect& R) {
  const TStoredSettings Defaults = DefaultSettings(R);
  TStoredSettings S;
  S.ClickDelay = StrToIntLenient(Ini.ReadString(SectionTimer, "Timer", "30"));
  // A dwell time that could never tick would leave no way to the menu that
  // changes it; every other value, off the menu's too, is kept.
  if (S.ClickDelay <= 0 || S.ClickDelay > std::numeric_limits<std::int32_t>::max() / 100)
    S.ClickDelay = Defaults.ClickDelay;
  S.Top = Ini.ReadInteger(SectionYPos, "YPOS", Defaults.Top);
  S.Left = Ini.ReadInteger(SectionXPos, "XPOS", Defaults.Left);
  S.Chase = LenientFlag(Ini, SectionChase, "0");
  S.Sound = LenientFlag(Ini, SectionSound, "1");
  S.Large = LenientFlag(Ini, SectionLarge, "1");
  S.On = LenientFlag(Ini, SectionStart, "1");
  S.Countdown = LenientFlag(Ini, SectionCountdown, "0");
  S.Steady = LenientFlag(Ini, SectionSteady, "0");
  return S;
}

// A user who never checks an option keeps a file without its section; the
// options' sections hold nothing but ON, so the section is there when ON is.
void WriteOption(TMemIniFile& Ini, const char* Section, bool Checked) {
  if (Checked || Ini.ValueExists(Section, "ON")) Ini.WriteBool(Section, "ON", Checked);
}

} // namespace

namespace {

// Menu order; the submenus before their items.
const TMenuEntry MenuEntries[] = {
    {&TTazuClickForm::ClickTime, "ClickTime", "クリック時間(&T)", nullptr, 0},
    {&TTazuClickForm::Time05, "Time05", "0.5 (&0)", &TTazuClickForm::ClickTime, 1},
    {&TTazuClickForm::Time1, "Time1", "1  (&1)", &TTazuClickForm::ClickTime, 2},
    {&TTazuClickForm::Time2, "Time2", "2  (&2)", &TTazuClickForm::ClickTime, 3},
    {&TTazuClickForm::Time3, "Time3", "3  (&3)", &TTazuClickForm::ClickTime, 4},
    {&TTazuClickForm::Time4, "Time4", "4  (&4)", &TTazuClickForm::ClickTime, 5},
    {&TTazuClickForm::Time5, "Time5", "5  (&5)", &TTazuClickForm::ClickTime, 6},
    {&TTazuClickForm::Time6, "Time6", "6  (&6)", &TTazuClickForm::ClickTime, 7},
    {&TTazuClickForm::Time7, "Time7", "7  (&7)", &TTazuClickForm::ClickTime, 8},
    {&TTazuClickForm::Time8, "Time8", "8  (&8)", &TTazuClickForm::ClickTime, 9},
    {&TTazuClickForm::Time9, "Time9", "9  (&9)", &TTazuClickForm::ClickTime, 10},
    {&TTazuClickForm::Oikake, "Oikake", "カーソル追いかけ(&C)", nullptr, 11},
    {&TTazuClickForm::Sound, "Sound", "サウンド（&S）", nullptr, 12},
    {&TTazuClickForm::Hyouji, "Hyouji", "大きく表示(&V)", nullptr, 13},
    {&TTazuClickForm::CountdownView, "CountdownView", "カウントダウン表示(&D)", nullptr, 16},
    {&TTazuClickForm::SteadyRest, "SteadyRest", "静止してからクリック(&R)", nullptr, 17},
    {&TTazuClickForm::Pause, "Pause", "クリックを止める(&P)", nullptr, 18},
    {&TTazuClickForm::Autostart, "Autostart", "ログイン時に起動(&L)", nullptr, 19},
    {&TTazuClickForm::Scroll, "Scroll", "スクロール(&W)", nullptr, 20},
    {&TTazuClickForm::Web, "Web", WebCaption, nullptr, 0},
    {&TTazuClickForm::Help1, "Help1", "ヘルプ(&H)", nullptr, 0},
    {&TTazuClickForm::Exit1, "Exit1", "終了(&X)", nullptr, 0},
    {&TTazuClickForm::ON, "ON", "ONで起動(&O)", &TTazuClickForm::Exit1, 14},
    {&TTazuClickForm::OFF, "OFF", "OFFで起動(&F)", &TTazuClickForm::Exit1, 15},
    {&TTazuClickForm::Ver, "Ver", "Ver " TAZU_VERSION, nullptr, 0},
};

} // namespace

std::span<const TMenuEntry> TTazuClickForm::MenuTable() {
  return MenuEntries;
}

std::vector<TMenuItem*> TTazuClickForm::StateItems() const {
  std::vector<const TMenuEntry*> Listed;
  for (const TMenuEntry& E : MenuTable())
    if (E.StateOrder > 0) Listed.push_back(&E);
  std::sort(Listed.begin(), Listed.end(),
            [](const TMenuEntry* A, const TMenuEntry* B) { return A->StateOrder < B->StateOrder; });
  std::vector<TMenuItem*> Out;
  for (const TMenuEntry* E : Listed)
    Out.push_back(this->*E->Item);
  return Out;
}

TTazuClickForm::TTazuClickForm(TComponent* AOwner) : TForm(AOwner) {
  // The stored layout.
  SetName("TazuClickForm");
  SetBounds(253, 310, 0, 0);
  SetClientWidth(395);
  SetClientHeight(150);
  SetColor(clGreen);
  SetCaption("TazuClickForm");
  SetHint("移動できます。右クリックで終了");
  SetShowHint(true);
  SetFont({clWindowText, -12, "ＭＳ Ｐゴシック", false, 128});
  StayOnTop = true;
  Scaled = false;

  auto MakeTimer = [this](const char* Name, std::uint32_t Interval, bool Enabled) {
    auto* T = new TTimer(this);
    T->SetName(Name);
    T->SetEnabled(Enabled);
    T->SetInterval(Interval);
    return T;
  };
  IdouHanteiTimer = MakeTimer("IdouHanteiTimer", 1000, true);
  IntervalTimer = MakeTimer("IntervalTimer", 2000, true);
  DaubleTimer = MakeTimer("DaubleTimer", 10000, false);
  KetteiTimer = MakeTimer("KetteiTimer", 2000, false);
  SteadyTimer = MakeTimer("SteadyTimer", 1000, false);
  MotionTimer = MakeTimer("MotionTimer", 50, false);
  PadTimer = MakeTimer("PadTimer", 200, false);
  CarryTimer = MakeTimer("CarryTimer", 50, false);

  auto MakeButton = [this](const char* Name, const char* Caption, const char* Hint, int Left,
                           int Width, int TabOrder) {
    auto* B = new TCuteButton(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(Left, 0, Width, B->Height());
    B->SetCaption(Caption);
    B->SetHint(Hint);
    B->SetShowHint(true);
    B->SetTabOrder(TabOrder);
    B->SetFlat(false);
    B->SetFont({clWindowText, -13, "ＭＳ Ｐゴシック", true, 128});
    return B;
  };
  // Layout order is stacking order: later buttons lie on top.
  OnButton = MakeButton("OnButton", "Alt", "クリックのON/OFF", 183, 41, 0);
  DragButton = MakeButton("DragButton", "ドラッグ", "ドラッグをします", 93, 61, 1);
  // The hint's doubled syllable is the toolbar's own text, kept as users know it.
  SingleButton = MakeButton("SingleButton", "ダブル", "ダブルクリックをしますます", 23, 71, 2);
  LeftButton = MakeButton("LeftButton", "右", "右クリックをします", 153, 31, 3);

  Help = new TPopupMenu(this);
  Help->SetName("Help");
  SetPopupMenu(Help);
  TMenuItem* Root = Help->Items();
  for (const TMenuEntry& E : MenuTable()) {
    auto* I = new TMenuItem(this);
    I->SetName(E.Name);
    I->SetCaption(E.Caption);
    (E.Parent ? this->*E.Parent : Root)->Add(I);
    this->*E.Item = I;
  }
  Sound->SetChecked(true);

  // Event bindings.
  using namespace std::placeholders;
  OnCreate = [this](TObject* S) { FormCreate(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  OnDestroy = [this](TObject* S) { FormDestroy(S); };
  IdouHanteiTimer->OnTimer = [this](TObject* S) { IdouHanteiTimerTimer(S); };
  IntervalTimer->OnTimer = [this](TObject* S) { IntervalTimerTimer(S); };
  DaubleTimer->OnTimer = [this](TObject* S) { DaubleTimerTimer(S); };
  KetteiTimer->OnTimer = [this](TObject* S) { KetteiTimerTimer(S); };
  SteadyTimer->OnTimer = [this](TObject* S) { SteadyTimerTimer(S); };
  MotionTimer->OnTimer = [this](TObject* S) { MotionTimerTimer(S); };
  PadTimer->OnTimer = [this](TObject* S) { PadTimerTimer(S); };
  CarryTimer->OnTimer = [this](TObject* S) { CarryTimerTimer(S); };
  OnButton->OnClick = [this](TObject* S) { OnButtonClick(S); };
  OnButton->OnMouseEnter = [this](TObject* S) { OnButtonMouseEnter(S); };
  OnButton->OnMouseLeave = [this](TObject* S) { OnButtonMouseLeave(S); };
  DragButton->OnMouseEnter = [this](TObject* S) { DragButtonMouseEnter(S); };
  DragButton->OnMouseLeave = [this](TObject* S) { DragButtonMouseLeave(S); };
  SingleButton->OnMouseEnter = [this](TObject* S) { SingleButtonMouseEnter(S); };
  SingleButton->OnMouseLeave = [this](TObject* S) { SingleButtonMouseLeave(S); };
  LeftButton->OnMouseEnter = [this](TObject* S) { LeftButtonMouseEnter(S); };
  LeftButton->OnMouseLeave = [this](TObject* S) { LeftButtonMouseLeave(S); };
  Help->OnPopup = [this](TObject* S) { HelpPopup(S); };
  for (auto [Item, Tenths] : ClickTimeItems())
    Item->OnClick = [this, Tenths = Tenths](TObject*) { TimeClick(Tenths); };
  Oikake->OnClick = [this](TObject* S) { OikakeClick(S); };
  Sound->OnClick = [this](TObject* S) { SoundClick(S); };
  Hyouji->OnClick = [this](TObject* S) { HyoujiClick(S); };
  CountdownView->OnClick = [this](TObject* S) { CountdownViewClick(S); };
  SteadyRest->OnClick = [this](TObject* S) { SteadyRestClick(S); };
  Pause->OnClick = [this](TObject* S) { PauseClick(S); };
  Autostart->OnClick = [this](TObject* S) { AutostartClick(S); };
  Scroll->OnClick = [this](TObject* S) { ScrollClick(S); };
  Web->OnClick = [this](TObject* S) { WebClick(S); };
  Help1->OnClick = [this](TObject* S) { Help1Click(S); };
  ON->OnClick = [this](TObject* S) { ONClick(S); };
  OFF->OnClick = [this](TObject* S) { OFFClick(S); };

  // The creation handler runs as soon as the layout is loaded.
  Loaded();
  DoCreate();

  // Both samples start where the pointer is; the countdown waits for the probe.
  ClickState.ClickPos = Desktop().GetCursorPos();
  ClickState.ProbePos = Desktop().GetCursorPos();
  IntervalTimer->SetEnabled(false);
}

TTazuClickForm::~TTazuClickForm() {
  if (Application) {
    // Both bound in FormCreate.
    Application->OnIdle = nullptr;
    Application->OnPointerMoved = nullptr;
    Application->OnPointerPressed = nullptr;
  }
  DestroyComponents();
  if (TazuClickForm == this) TazuClickForm = nullptr;
}

void TTazuClickForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style &= ~(ui::WS_BORDER | ui::WS_DLGFRAME); // no title bar
}

// ---------------------------------------------------------------- lifecycle

void TTazuClickForm::FormCreate(TObject*) {
  // Before anything can show a box: a box's OK is pressed only after the
  // pointer has moved away from where it was at start.
  ClickState.ClickPos = Desktop().GetCursorPos();
  ClickState.ProbePos = Desktop().GetCursorPos();
  FActionSpot = ClickState.ClickPos;
  if (Application)
    Application->OnPointerMoved = [this](platform::TPoint P, std::int64_t Time) {
      PointerMoved(P, Time);
    };
  if (Application) Application->OnPointerPressed = [this] { UserPressed(); };
  Scaled = false;
  SetClientHeight(ClickState.SmallHeight);
  SetClientWidth(ToolbarClientWidth);
  try {
    LoadSettings();
  } catch (...) {
    if (!Application) throw;
    ShowStartError(std::current_exception());
    return; // the rest of the handler is skipped, as after any error in it
  }
  if (Application) Application->OnIdle = [this](TObject* S) { ApplicationIdle(S); };
}

void TTazuClickForm::ShowStartError(std::exception_ptr Error) {
  // No toolbar shows yet, so nothing but the dwell engine can take the user
  // past this box: it runs as during any later box, even when the saved start
  // state is OFF, which applies once the box is gone.
  const bool Probing = IdouHanteiTimer->Enabled();
  const bool Armed = ClickState.ClickArmed;
  IntervalTimer->SetEnabled(false);
  IdouHanteiTimer->SetEnabled(true);
  ClickState.ClickArmed = true;
  FStartBox = true;
  Application->HandleException(Error);
  FStartBox = false;
  ClickState.ClickArmed = Armed;
  IdouHanteiTimer->SetEnabled(Probing);
  IntervalTimer->SetEnabled(false);
  HideIndicator();
}

void TTazuClickForm::FormShow(TObject*) {
  auto& D = Desktop();
  const std::vector<platform::TRect> Monitors = D.Monitors();
  bool Beyond = Top() > D.ScreenHeight() || Left() > D.ScreenWidth();
  if (Monitors.size() > 1) {
    // A position saved on another monitor is kept while that monitor is there.
    Beyond = true;
    for (const platform::TRect& M : Monitors)
      if (Left() <= M.Right && Top() <= M.Bottom) Beyond = false;
  }
  if (Beyond) {
    SetTop(D.ScreenHeight() / 2);
    SetLeft(D.ScreenWidth() / 2);
  }
  // Started OFF, no countdown tick will ever pull the toolbar in, and a toolbar
  // off the screen could then never be switched on again.
  if (OnButton->Color() == clRed) ClampToScreen();
}

void TTazuClickForm::FormClose(TObject*, TCloseAction&) {
  try {
    SaveSettings();
  } catch (const EIniFileException&) {
    // At the end of a session the save is tried once, and the session ends.
    if (Application && Application->SessionEnding()) {
      FDestroySave = TDestroySave::Skip;
      throw;
    }
    // The first refusal keeps the window open, so nothing is lost unseen. A
    // second close in a row means it: the user must always be able to quit.
    if (!FCloseRefused) {
      FCloseRefused = true;
      throw;
    }
    if (Application) Application->HandleException(std::current_exception());
    FDestroySave = TDestroySave::Quiet;
  }
}

void TTazuClickForm::FormDestroy(TObject*) {
  // A press left held would turn every later movement into a drag.
  if (ClickState.DragHeld) ReleaseDrag();
  HideIndicator();
  CloseScrollPad();
  switch (FDestroySave) {
  case TDestroySave::Skip:
    return;
  case TDestroySave::Quiet:
    // The close has just shown this failure; with the loop gone, nothing would
    // click a second box's button for the user.
    try {
      SaveSettings();
    } catch (const EIniFileException&) {
    }
    return;
  case TDestroySave::Reported:
    SaveSettings();
    return;
  }
}

void TTazuClickForm::ReleaseDrag() {
  DragButton->SetFontColor(clWindowText);
  Mouse(LeftUp);
  ClickState.DragHeld = false;
}

// ------------------------------------------------------------- dwell engine

void TTazuClickForm::IdouHanteiTimerTimer(TObject*) {
  ClickState.ProbePos = Desktop().GetCursorPos();
  const std::int64_t Dx = std::int64_t{ClickState.ClickPos.x} - ClickState.ProbePos.x;
  const std::int64_t Dy = std::int64_t{ClickState.ClickPos.y} - ClickState.ProbePos.y;
  // While the scroll pad is open no countdown can act: it waits for the pad.
  if ((std::llabs(Dx) > TSteadyRest::Reach || std::llabs(Dy) > TSteadyRest::Reach) && !FPad)
    IntervalTimer->SetEnabled(true);
  UpdateDwellWatch();
}

void TTazuClickForm::PlayActionSound() {
  if (Sound->Checked()) Desktop().PlaySound(SoundFile);
}

void TTazuClickForm::IntervalTimerTimer(TObject*) {
  ClickState.ClickPos = Desktop().GetCursorPos();
  // With steady rest the rest's own end acts, never a tick of the countdown,
  // which still clamps.
  const bool Chased = !SteadyRest->Checked() && ClickState.ClickPos.x == ClickState.ProbePos.x &&
                      ClickState.ClickPos.y == ClickState.ProbePos.y &&
                      ActionGateOpen(ClickState.ClickPos) && PerformAction();
  ClampToScreen();
  LiftAfterChase(Chased);
  UpdateDwellWatch();
}

bool TTazuClickForm::ActionGateOpen(platform::TPoint P) const {
  // A carry's rests pass by the carry itself, wherever the hit test left the arming.
  return (ClickState.ClickArmed || FCarry || Carriable(P)) && ClickingOn() && !FPad;
}

bool TTazuClickForm::PerformAction() {
  bool Chased = false;
  HideIndicator(); // full now: the click is its end
  const TClickMode Mode = ClickState.ClickMode;
  // Carrying the toolbar: the drag's rests pick it up and put it down, and
  // nothing reaches the desktop; no chase moves it meanwhile.
  const bool Carrying = FCarry || Carriable(ClickState.ClickPos);
  if (Carrying) {
    if (FCarry)
      PutDown();
    else
      PickUp(ClickState.ClickPos);
    PlayActionSound(); // the first of a drag step's two sounds
  } else {
    Act(Mode);
  }
  PlayActionSound();
  // The toolbar does not chase a start box's OK: it shows where it was saved.
  // Nor a scroll's spot: the pad beside it is where the pointer goes next.
  if (Oikake->Checked() && ClickState.ClickArmed && !ClickState.ChaseSuppressed && !FStartBox &&
      !Carrying && Mode != ckScroll) {
    SetTop(ClickState.ClickPos.y + 5);
    SetLeft(ClickState.ClickPos.x + 5);
    Chased = true;
  }
  IntervalTimer->SetEnabled(false);
  FActionSpot = ClickState.ClickPos;
  FMovedAway = false;
  return Chased;
}

void TTazuClickForm::Act(TClickMode Mode) {
  auto& D = Desktop();
  switch (Mode) {
  case ckSingle:
    Mouse(LeftDown);
    D.Sleep(100);
    Mouse(LeftUp);
    break;
  case ckDouble:
    Mouse(LeftDown);
    D.Sleep(50);
    Mouse(LeftUp);
    Mouse(LeftDown);
    D.Sleep(50);
    Mouse(LeftUp);
    // Deliberately a second sound: a double click and a drag step are heard
    // twice, here and after the switch, and users know them by it.
    PlayActionSound();
    ClickState.ClickMode = ckSingle;
    SingleButton->SetColor(clBtnFace);
    break;
  case ckDrag:
    if (!ClickState.DragHeld) {
      DragButton->SetFontColor(clRed);
      Mouse(LeftDown);
      ClickState.DragHeld = true;
    } else {
      DragButton->SetFontColor(clWindowText);
      Mouse(LeftUp);
      if (Color() == clGreen) {
        DragButton->SetColor(clBtnFace);
        DragButton->SetCaption("ドラッグ");
        ClickState.DragHeld = false;
        ClickState.ClickMode = ckSingle;
      } else {
        ClickState.DragHeld = false; // continuous drag: the next dwell presses again
      }
    }
    PlayActionSound(); // the second sound of a drag step, as for a double click
    break;
  case ckRight:
    Mouse(RightDown);
    D.Sleep(50);
    Mouse(RightUp);
    D.Sleep(50);
    LeftButton->SetColor(clBtnFace);
    ClickState.ClickMode = ckSingle;
    break;
  case ckAlt: {
    const platform::THandle Foreground = D.GetForegroundWindow();
    const auto Scan = static_cast<std::uint16_t>(D.MapVirtualKey(platform::VK_MENU, 0));
    D.SetForegroundWindow(Foreground);
    D.Sleep(50);
    D.SendKeyInput(platform::VK_MENU, Scan, 0);
    D.Sleep(50);
    D.SendKeyInput(platform::VK_MENU, Scan, platform::KEYEVENTF_KEYUP);
    D.Sleep(50);
    OnButton->SetColor(clBtnFace);
    ClickState.ClickMode = ckSingle;
    break;
  }
  case ckScroll:
    OpenScrollPad(ClickState.ClickPos); // nothing is pressed
    break;
  }
}

void TTazuClickForm::LiftAfterChase(bool Chased) {
  // In a corner the clamp can pull the toolbar back under the resting pointer,
  // whose buttons would then select themselves: put it just above instead.
  if (Chased && Contains(ClickState.ClickPos)) {
    SetTop(ClickState.ClickPos.y - Height() - 5);
    ClampToScreen();
  }
}

// ---------------------------------------------------------------- steady rest

void TTazuClickForm::PointerMoved(platform::TPoint P, std::int64_t Time) {
  if (FCarry) Follow(P);
  if (FPad) PadSample(P, false);
  if (!SteadyRest->Checked()) return;
  if (!TSteadyRest::Near(P, FActionSpot)) FMovedAway = true;
  if (!FSteady.Moved(Time, P)) return; // a tremor: the rest goes on
  FRestOver = false;
  UpdateDwellWatch(); // the last rest's view goes first
  ScheduleRest();
}

bool TTazuClickForm::RestMayRun() const {
  return SteadyRest->Checked() && FSteady.Resting() && FMovedAway && !FRestOver;
}

void TTazuClickForm::ScheduleRest() {
  SteadyTimer->SetEnabled(false);
  if (!RestMayRun() || IntervalTimer->Interval() == 0) return;
  const std::int64_t Now = Backend().Now();
  std::int64_t Due = FSteady.Since() + IntervalTimer->Interval();
  const std::int64_t ViewDue = FSteady.Since() + TSteadyRest::StillFor;
  if (CountdownView->Checked() && !FIndicator && ViewDue > Now && ViewDue < Due) Due = ViewDue;
  SteadyTimer->SetInterval(static_cast<std::uint32_t>(std::max<std::int64_t>(Due - Now, 1)));
  SteadyTimer->SetEnabled(true);
}

void TTazuClickForm::RestComplete() {
  const platform::TPoint P = Desktop().GetCursorPos();
  // Sampled rather than reported motion may have missed a move.
  if (!TSteadyRest::Near(P, FSteady.Spot())) return PointerMoved(P, Backend().Now());
  if (!ActionGateOpen(P)) return;
  ClickState.ClickPos = P;
  const bool Chased = PerformAction();
  ClampToScreen();
  LiftAfterChase(Chased);
}

void TTazuClickForm::SteadyTimerTimer(TObject*) {
  SteadyTimer->SetEnabled(false);
  if (RestMayRun() && Backend().Now() >= FSteady.Since() + IntervalTimer->Interval()) {
    // One rest, one chance: a rest that ends while clicking is off or on a
    // button clicks nothing later either.
    FRestOver = true;
    RestComplete();
  }
  UpdateDwellWatch();
  ScheduleRest();
}

void TTazuClickForm::MotionTimerTimer(TObject*) {
  PointerMoved(Desktop().GetCursorPos(), Backend().Now());
  UpdateDwellWatch();
}

// ---------------------------------------------------------------- scroll pad

void TTazuClickForm::UpdateDesktopWatches() {
  Backend().WantPointerMotion(SteadyRest->Checked() || FPad || FCarry);
  Backend().WantPointerPresses(FPad || FCarry);
}

void TTazuClickForm::OpenScrollPad(platform::TPoint Spot) {
  const double Scale = this->Scale();
  IntervalTimer->SetEnabled(false);
  FPad.emplace();
  FPad->Spot = Spot;
  FPad->TopLeft = ui::ScrollPadPlace(Spot, Desktop().Monitors(), Scale);
  FPad->Scale = Scale;
  FPad->Rest.Moved(Backend().Now(), Spot);
  PadTimer->SetEnabled(true);
  Backend().ShowScrollPad(Spot, FPad->TopLeft, Scale);
  UpdateDesktopWatches();
}

void TTazuClickForm::PadTimerTimer(TObject*) {
  PadSample(Desktop().GetCursorPos(), true);
  UpdateDwellWatch();
}

void TTazuClickForm::PadSample(platform::TPoint P, bool Tick) {
  const ui::TScrollPadCell Cell = ui::ScrollPadCellAt(FPad->TopLeft, FPad->Scale, P);
  const bool Arrived = Cell != FPad->Cell;
  FPad->Cell = Cell;
  const std::int64_t Now = Backend().Now();
  if (!TSteadyRest::Near(P, FPad->Spot)) FPad->MovedAway = true;
  FPad->Rest.Moved(Now, P);
  if (const ui::TWheelStep Step = ui::ScrollPadStep(Cell); Step.Dy != 0 || Step.Dx != 0) {
    // A step at once on arriving, then one a period for as long as it stays.
    if (Arrived && !Tick) {
      PadTimer->SetEnabled(false);
      PadTimer->SetEnabled(true);
    }
    if (Arrived || Tick) Desktop().WheelAt(FPad->Spot, Step.Dy, Step.Dx);
    return;
  }
  const bool Closes = Cell == ui::TScrollPadCell::Close ||
                      (Cell == ui::TScrollPadCell::None && FPad->MovedAway && !Contains(P));
  if (Closes && FPad->Rest.Resting() &&
      Now - FPad->Rest.Since() >= std::int64_t{IntervalTimer->Interval()})
    CloseScrollPad();
}

void TTazuClickForm::CloseScrollPad() {
  if (!FPad) return;
  FPad.reset();
  PadTimer->SetEnabled(false);
  Backend().HideScrollPad();
  UpdateDesktopWatches();
  if (ClickState.ClickMode == ckScroll) ClickState.ClickMode = ckSingle;
  // Where the pad ends counts as an action's spot: the rest that closed it,
  // or one on the window that lay below its close mark, clicks nothing.
  const platform::TPoint P = Desktop().GetCursorPos();
  ClickState.ClickPos = P;
  FActionSpot = P;
  FMovedAway = false;
  IntervalTimer->SetEnabled(false);
}

void TTazuClickForm::DeselectButtons() {
  if (ClickState.DragHeld) ReleaseDrag();
  if (Color() != clGreen) ShowPlainDrag(); // continuous drag ends as its long hover ends it
  for (TCuteButton* B : {SingleButton, DragButton, LeftButton})
    B->SetColor(clBtnFace);
  if (OnButton->Caption() == "Alt") OnButton->SetColor(clBtnFace);
}

// ------------------------------------------------------ carrying the toolbar

bool TTazuClickForm::Carriable(platform::TPoint P) const {
  // Not in continuous drag, whose presses keep their own way.
  return !FCarry && ClickState.ClickMode == ckDrag && !ClickState.DragHeld &&
         DragButton->Color() == clYellow && Color() == clGreen && Application &&
         Application->FindControl(P) == this;
}

void TTazuClickForm::PickUp(platform::TPoint P) {
  FCarry = TCarry{{P.x - Left(), P.y - Top()}, Backend().Now()};
  // Reported motion moves it as it comes; else it follows by sampling. Either
  // way the timer ends a carry that never rested.
  CarryTimer->SetInterval(Backend().ReportsPointerMotion() ? CarryLimit : 50);
  CarryTimer->SetEnabled(true);
  UpdateDesktopWatches();
}

void TTazuClickForm::Follow(platform::TPoint P) {
  const int L = P.x - FCarry->Grab.x, T = P.y - FCarry->Grab.y;
  if (L != Left() || T != Top()) {
    SetBounds(L, T, Width(), Height());
    ClampToScreen();
  }
}

void TTazuClickForm::CarryTimerTimer(TObject*) {
  if (!FCarry) return;
  Follow(Desktop().GetCursorPos());
  if (Backend().Now() - FCarry->Since >= std::int64_t{CarryLimit}) PutDown();
}

void TTazuClickForm::PutDown() {
  if (!FCarry) return;
  FCarry.reset();
  CarryTimer->SetEnabled(false);
  UpdateDesktopWatches();
  // The selection ends as after a drag's release.
  DragButton->SetColor(clBtnFace);
  ClickState.ClickMode = ckSingle;
  SaveSettings(); // the new place, as after a move by hand
}

void TTazuClickForm::UserPressed() {
  CloseScrollPad();
  PutDown();
}

void TTazuClickForm::ApplicationIdle(TObject*) {
  UpdateDwellWatch();
}

bool TTazuClickForm::ClickMayAct() const {
  // On a button the button decides (the last idle step's lookup tells).
  const TControl* Under = Application ? Application->MouseControl() : nullptr;
  return IntervalTimer->Interval() != 0 && ClickState.ClickArmed && ClickingOn() && !FPad &&
         !(Under && Under != this);
}

bool TTazuClickForm::ClickingOn() const {
  return OnButton->Color() != clRed || FStartBox;
}

void TTazuClickForm::UpdateDwellWatch() {
  // Clicking switched off, or another button chosen, ends scrolling.
  if (FPad && (!ClickingOn() || ClickState.ClickMode != ckScroll)) CloseScrollPad();
  // Clicking switched off puts a carried toolbar down.
  if (FCarry && !ClickingOn()) PutDown();
  // Without motion events a rest is seen by sampling, and only while one may
  // be running: nothing wakes while the pointer rests after an action.
  MotionTimer->SetEnabled(SteadyRest->Checked() && !Backend().ReportsPointerMotion() &&
                          ClickingOn() && (IntervalTimer->Enabled() || RestMayRun()));
  std::optional<TCountdown> Wanted;
  if (CountdownView->Checked() && SteadyRest->Checked()) {
    // From the start of the rest to its click.
    if (RestMayRun() && ClickMayAct() && Backend().Now() - FSteady.Since() >= TSteadyRest::StillFor)
      Wanted = TCountdown{FSteady.Since(), FSteady.Since() + IntervalTimer->Interval()};
  } else if (CountdownView->Checked() && IntervalTimer->Enabled() && ClickMayAct()) {
    if (const auto Due = IntervalTimer->NextDue())
      Wanted = TCountdown{*Due - IntervalTimer->Interval(), *Due};
  }
  // A view counts down to one click: when that passes without the click, it
  // goes, and the next one's appears afresh.
  if (FIndicator && FIndicator != Wanted) HideIndicator();
  if (Wanted && !FIndicator) ShowIndicator(*Wanted);
}

void TTazuClickForm::ShowIndicator(const TCountdown& Countdown) {
  FIndicator = Countdown;
  Backend().ShowIndicator(Countdown);
}

void TTazuClickForm::HideIndicator() {
  if (!FIndicator) return;
  FIndicator.reset();
  Backend().HideIndicator();
}

bool TTazuClickForm::Contains(platform::TPoint P) const {
  return P.x >= Left() && P.x < Left() + Width() && P.y >= Top() && P.y < Top() + Height();
}

// The monitor sharing the largest area with the toolbar, else the nearest.
platform::TRect TTazuClickForm::HomeMonitor() {
  auto& D = Desktop();
  const std::vector<platform::TRect> Monitors = D.Monitors();
  if (Monitors.size() <= 1) return {0, 0, D.ScreenWidth(), D.ScreenHeight()};
  return *ui::MonitorFor({Left(), Top(), Left() + Width(), Top() + Height()}, Monitors);
}

void TTazuClickForm::ClampToScreen() {
  const platform::TRect M = HomeMonitor();
  // Bottom and right first, so a toolbar larger than the monitor ends at its
  // top-left corner.
  if (Top() > M.Bottom - Height()) SetTop(M.Bottom - Height());
  if (Top() < M.Top) SetTop(M.Top);
  if (Left() > M.Right - Width()) SetLeft(M.Right - Width());
  if (Left() < M.Left) SetLeft(M.Left);
}

// The monitors changed: a toolbar left outside them is pulled in at once, even
// while clicking is OFF and no countdown tick would do it.
void TTazuClickForm::FormDisplayChange(TMessage&) {
  ClampToScreen();
}

// ---------------------------------------------------------- hover selection

void TTazuClickForm::ButtonEnter(TCuteButton* Button, THoverTarget Number) {
  for (TCuteButton* Other : {SingleButton, DragButton, LeftButton, OnButton})
    if (Other != Button && Other->Color() != clBtnFace) return;
  ClickState.ClickArmed = false;
  ClickState.HoverTarget = Number;
  KetteiTimer->SetEnabled(true);
  if (Button == DragButton) DaubleTimer->SetEnabled(true);
}

void TTazuClickForm::ButtonLeave(TCuteButton* Button) {
  KetteiTimer->SetEnabled(false);
  ClickState.ClickArmed = true;
  if ((Button == SingleButton || Button == DragButton) && OnButton->Color() == clBtnFace)
    DaubleTimer->SetEnabled(false);
}

void TTazuClickForm::SingleButtonMouseEnter(TObject*) {
  ButtonEnter(SingleButton, htSingleButton);
}
void TTazuClickForm::DragButtonMouseEnter(TObject*) {
  ButtonEnter(DragButton, htDragButton);
}
void TTazuClickForm::LeftButtonMouseEnter(TObject*) {
  ButtonEnter(LeftButton, htLeftButton);
}
void TTazuClickForm::OnButtonMouseEnter(TObject*) {
  ButtonEnter(OnButton, htOnButton);
}
void TTazuClickForm::SingleButtonMouseLeave(TObject*) {
  ButtonLeave(SingleButton);
}
void TTazuClickForm::DragButtonMouseLeave(TObject*) {
  ButtonLeave(DragButton);
}
void TTazuClickForm::LeftButtonMouseLeave(TObject*) {
  ButtonLeave(LeftButton);
}
void TTazuClickForm::OnButtonMouseLeave(TObject*) {
  ButtonLeave(OnButton);
}

void TTazuClickForm::Toggle(TCuteButton* Button, TClickMode Mode) {
  if (Button->Color() == clYellow) {
    Button->SetColor(clBtnFace);
    ClickState.ClickMode = ckSingle;
  } else {
    Button->SetColor(clYellow);
    ClickState.ClickMode = Mode;
  }
}

void TTazuClickForm::KetteiTimerTimer(TObject*) {
  // Deliberately silent while the button reads "OFF": switching clicking back
  // on makes no sound.
  if (OnButton->Caption() == "Alt") PlayActionSound();
  const bool OthersMayAct = OnButton->Color() == clBtnFace;
  switch (ClickState.HoverTarget) {
  case htSingleButton:
    if (OthersMayAct && (ClickState.ClickMode == ckSingle || ClickState.ClickMode == ckDouble))
      Toggle(SingleButton, ckDouble);
    break;
  case htDragButton:
    DragButton->SetFontColor(clWindowText);
    if (OthersMayAct) {
      Toggle(DragButton, ckDrag);
      // Deselecting drag ends it: a press still held is released here, on
      // our own button, rather than dropped wherever the next rest falls.
      if (DragButton->Color() != clYellow && ClickState.DragHeld) ReleaseDrag();
    }
    break;
  case htLeftButton:
    if (OthersMayAct) Toggle(LeftButton, ckRight);
    break;
  case htOnButton:
    if (OnButton->Caption() == "OFF") {
      OnButton->SetCaption("Alt");
      OnButton->SetColor(clBtnFace);
      IdouHanteiTimer->SetEnabled(true);
    } else if (OnButton->Caption() == "Alt") {
      Toggle(OnButton, ckAlt);
    }
    break;
  default:
    break;
  }
  KetteiTimer->SetEnabled(false);
}

void TTazuClickForm::ShowPlainDrag() {
  SetColor(clGreen);
  DragButton->SetColor(clBtnFace);
  DragButton->SetCaption("ドラッグ");
  DragButton->SetWidth(63); // deliberately not the layout's 61: the toolbar's own width
  LeftButton->SetVisible(true);
}

void TTazuClickForm::DaubleTimerTimer(TObject*) {
  switch (ClickState.HoverTarget) {
  case htDragButton:
    if (Color() == clGreen) {
      SetColor(clFuchsia);
      DragButton->SetCaption("連続ドラッグ");
      DragButton->SetWidth(98);
      LeftButton->SetVisible(false);
    } else {
      ShowPlainDrag();
      ClickState.ClickMode = ckSingle;
      // Ending continuous drag ends the press too, released on our own button.
      if (ClickState.DragHeld) ReleaseDrag();
      ClickState.DragHeld = false;
    }
    break;
  case htOnButton:
    OnButton->SetColor(clRed);
    OnButton->SetCaption("OFF");
    // Deliberately the single-click button: a decision still due then no
    // longer acts on the OFF button and cannot switch it straight back on.
    ClickState.HoverTarget = htSingleButton;
    break;
  default:
    break;
  }
  PlayActionSound();
}

void TTazuClickForm::OnButtonClick(TObject*) {
  if (OnButton->Caption() == "OFF") {
    OnButton->SetCaption("Alt");
    OnButton->SetColor(clBtnFace);
    IdouHanteiTimer->SetEnabled(true);
  } else {
    OnButton->SetCaption("OFF");
    OnButton->SetColor(clRed);
    IdouHanteiTimer->SetEnabled(false);
  }
}

void TTazuClickForm::HelpPopup(TObject*) {
  DaubleTimer->SetEnabled(false);
  Autostart->SetChecked(Desktop().AutostartEntryExists());
}

// ------------------------------------------------------------------ hit test

void TTazuClickForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCHITTEST:
    FormHitTest(Message);
    break;
  case CM_MOUSEENTER:
    FormMouseEnter(Message);
    break;
  case CM_MOUSELEAVE:
    FormMouseLeave(Message);
    break;
  case WM_DISPLAYCHANGE:
    FormDisplayChange(Message);
    break;
  default:
    TForm::Dispatch(Message);
    break;
  }
}

void TTazuClickForm::FormHitTest(TMessage& Message) {
  auto& D = Desktop();
  ClickState.ChaseSuppressed = LeftButton->Color() == clYellow && ClickState.ClickArmed;
  if (DragButton->Color() != clYellow) {
    if (D.GetAsyncKeyState(platform::VK_LBUTTON) < 0 ||
        D.GetAsyncKeyState(platform::VK_RBUTTON) < 0) {
      Message.Result = HTCAPTION;
      ClickState.ClickArmed = false;
    } else {
      Message.Result = HTCLIENT;
      ClickState.ClickArmed = true;
    }
  }
  // Hit tests come at every pointer movement: a save that keeps failing, for
  // whatever reason, is reported once, not at each movement, until a save
  // succeeds again.
  const bool AlreadyShown = FSaveFailureShown;
  try {
    SaveSettings();
  } catch (...) {
    if (!AlreadyShown) throw;
  }
}

void TTazuClickForm::FormMouseEnter(TMessage&) {
  ClickState.ClickArmed = false;
}

void TTazuClickForm::FormMouseLeave(TMessage&) {
  ClickState.ClickArmed = true;
}

// ------------------------------------------------------------ menu commands

void TTazuClickForm::TimeClick(std::int32_t Tenths) {
  ClickState.ClickDelay = Tenths;
  SetClickTime(ClickState.ClickDelay);
  ScheduleRest(); // a rest under way ends one new dwell after it began
  SaveSettings();
}

// Deliberately no save: the chase reaches the file with the next save.
void TTazuClickForm::OikakeClick(TObject*) {
  const bool New = !Oikake->Checked();
  Oikake->SetChecked(New);
  ClickState.ClickArmed = New;
}

void TTazuClickForm::SoundClick(TObject*) {
  Sound->SetChecked(!Sound->Checked());
  SaveSettings();
}

void TTazuClickForm::HyoujiClick(TObject*) {
  Hyouji->SetChecked(!Hyouji->Checked());
  ApplyDisplaySize(Hyouji->Checked());
  SaveSettings();
}

void TTazuClickForm::CountdownViewClick(TObject*) {
  CountdownView->SetChecked(!CountdownView->Checked());
  SaveSettings();
}

void TTazuClickForm::SteadyRestClick(TObject*) {
  SteadyRest->SetChecked(!SteadyRest->Checked());
  // Only steady rest needs the pointer's every motion: without it nothing
  // wakes while the pointer moves about.
  UpdateDesktopWatches();
  FSteady.Clear();
  SteadyTimer->SetEnabled(false);
  if (SteadyRest->Checked()) {
    // Nobody knows how long the pointer rested before: the rest counts from
    // now, at least a whole dwell before a click.
    const platform::TPoint P = Desktop().GetCursorPos();
    FMovedAway = IntervalTimer->Enabled() || !TSteadyRest::Near(P, FActionSpot);
    PointerMoved(P, Backend().Now());
  }
  UpdateDwellWatch();
  SaveSettings();
}

void TTazuClickForm::PauseClick(TObject* Sender) {
  // As a click on the on/off button, but one way only: a dwell never presses
  // that button, and clicking comes back by a rest on the red OFF.
  if (OnButton->Caption() != "OFF") OnButtonClick(Sender);
}

void TTazuClickForm::AutostartClick(TObject*) {
  // The mark shows what the system held as the menu opened; the entry may
  // have gone or come since, so the choice follows the mark, not the system.
  const bool On = !Autostart->Checked();
  try {
    Desktop().SetAutostart(On);
  } catch (const std::exception& E) {
    throw std::runtime_error(std::string(On ? "ログイン時に起動する設定を作れませんでした。\n"
                                            : "ログイン時に起動する設定を消せませんでした。\n") +
                             E.what());
  }
  Autostart->SetChecked(On);
}

void TTazuClickForm::ScrollClick(TObject*) {
  // The other buttons' choices give way, and a drag's press is not left held.
  if (FPad) return;
  DeselectButtons();
  ClickState.ClickMode = ckScroll;
}

void TTazuClickForm::WebClick(TObject*) {
  Desktop().ShellOpen(Backend().WindowHandle(*this), "open", WebAddress, platform::SW_SHOWNORMAL);
}

void TTazuClickForm::Help1Click(TObject*) {
  // A help that does not open must say so: someone who cannot press a key
  // would otherwise wait in vain.
  auto& D = Desktop();
  std::vector<std::string> Looked;
  const std::string Target = D.HelpTarget(HelpFileName, Looked);
  if (Target.empty()) {
    std::string Text = "ヘルプを開けません。\nヘルプのファイルが見つかりません:";
    for (const std::string& Place : Looked)
      Text += "\n" + Place;
    throw std::runtime_error(Text);
  }
  if (!D.ShellOpen(Backend().WindowHandle(*this), "open", Target, platform::SW_SHOW))
    throw std::runtime_error("ヘルプを開けません。\n" + Target +
                             " を表示するプログラムを起動できませんでした。");
}

void TTazuClickForm::ONClick(TObject*) {
  ON->SetChecked(true);
  OFF->SetChecked(false);
  Close();
}

void TTazuClickForm::OFFClick(TObject*) {
  OFF->SetChecked(true);
  ON->SetChecked(false);
  Close();
}

// ------------------------------------------------------- settings and sizes

std::array<std::pair<TMenuItem*, std::int32_t>, 10> TTazuClickForm::ClickTimeItems() const {
  return {{{Time05, 5},
           {Time1, 10},
           {Time2, 20},
           {Time3, 30},
           {Time4, 40},
           {Time5, 50},
           {Time6, 60},
           {Time7, 70},
           {Time8, 80},
           {Time9, 90}}};
}

void TTazuClickForm::SetClickTime(std::int32_t Value) {
  // Only an edited file gives a negative dwell time or one whose milliseconds do
  // not fit: such a countdown never ticks, as with 0, rather than wrapping to weeks.
  const std::int64_t Milliseconds = std::int64_t{Value} * 100;
  const bool Usable = Milliseconds >= 0 && Milliseconds <= std::numeric_limits<std::int32_t>::max();
  IntervalTimer->SetInterval(Usable ? static_cast<std::uint32_t>(Milliseconds) : 0);
  const auto Items = ClickTimeItems();
  for (auto [Item, Tenths] : Items)
    Item->SetChecked(false);
  for (auto [Item, Tenths] : Items)
    if (Tenths == Value) Item->SetChecked(true);
}

void TTazuClickForm::ApplyDisplaySize(bool Large) {
  const int H = Large ? ClickState.LargeHeight : ClickState.SmallHeight;
  SetClientHeight(H);
  SetClientWidth(ToolbarClientWidth);
  for (TCuteButton* B : {SingleButton, DragButton, LeftButton, OnButton})
    B->SetHeight(H);
}

bool TTazuClickForm::FolderExists(const std::string& Path) {
  return Desktop().IsDirectory(Path);
}

void TTazuClickForm::WriteSettingsReported(const std::string& FileName,
                                           const std::function<void()>& Write) {
  auto Failed = [this] {
    FSaveFailureShown = true;
    if (SettingsWritten) SettingsWritten(false);
  };
  try {
    Write();
  } catch (const EIniFileException&) {
    Failed();
    throw;
  } catch (const std::exception&) {
    // Out of memory, mostly: the file was not written, and the user is told
    // so in the usual words rather than the library's.
    Failed();
    throw EIniFileException::WriteRefused(FileName);
  } catch (...) {
    Failed();
    throw;
  }
  FSaveFailureShown = false;
  FCloseRefused = false;
  if (SettingsWritten) SettingsWritten(true);
}

void TTazuClickForm::LoadSettings() {
  auto& D = Desktop();
  const std::string Folder = D.ExpandEnvironmentStrings(SettingsFolder, PathBuffer);
  if (!FolderExists(Folder)) D.CreateDir(Folder);
  const std::string FileName = D.ExpandEnvironmentStrings(SettingsFile, PathBuffer);
  profile::RemoveSettingsLeftovers(FileName);

  // Everything is read before anything is applied, so that a read cut short
  // leaves the toolbar in its defaults, whole, rather than half loaded.
  const platform::TRect R = D.DesktopRect();
  TStoredSettings S;
  std::optional<TMemIniFile> Ini;
  try {
    Ini.emplace(FileName);
    S = ReadSettings(*Ini, R);
    FSettingsUnread = Ini->ReadFailed();
  } catch (const std::exception&) {
    FSettingsUnread = true;
  }
  if (FSettingsUnread) S = DefaultSettings(R);

  ClickState.ClickDelay = S.ClickDelay;
  SetClickTime(ClickState.ClickDelay);
  SetTop(S.Top);
  SetLeft(S.Left);
  Oikake->SetChecked(S.Chase);
  ClickState.ClickArmed = Oikake->Checked();
  Sound->SetChecked(S.Sound);
  Hyouji->SetChecked(S.Large);
  ApplyDisplaySize(Hyouji->Checked());
  CountdownView->SetChecked(S.Countdown);
  SteadyRest->SetChecked(S.Steady);
  Backend().WantPointerMotion(S.Steady);

  IdouHanteiTimer->SetEnabled(S.On);
  ON->SetChecked(S.On);
  if (S.On) {
    OFF->SetChecked(false);
    OnButton->SetCaption("Alt");
    OnButton->SetColor(clBtnFace);
    ClickState.ClickArmed = true;
  } else {
    OnButton->SetCaption("OFF");
    OnButton->SetColor(clRed);
    OFF->SetChecked(true);
  }
  WriteSettingsReported(FileName, [&] {
    if (FSettingsUnread) throw EIniFileException::WriteRefused(FileName);
    Ini->WriteBool(SectionStart, "ON", ON->Checked());
    Ini->UpdateFile();
  });
}

void TTazuClickForm::SaveSettings() {
  const std::string FileName = Desktop().ExpandEnvironmentStrings(SettingsFile, PathBuffer);
  WriteSettingsReported(FileName, [&] {
    // What the load could not read stays in the file, whatever this process
    // holds in its place.
    if (FSettingsUnread) throw EIniFileException::WriteRefused(FileName);
    // Every change in memory, then one replacement of the file: a kill never
    // leaves half a save, and an unchanged file is not written at all.
    TMemIniFile Ini(FileName);
    Ini.WriteInteger(SectionTimer, "Timer", ClickState.ClickDelay);
    // A place the compositor chose and never told is not the user's: the one
    // saved in an X11 session stays for the next.
    if (Desktop().WindowPositionKnown()) {
      Ini.WriteInteger(SectionYPos, "YPOS", Top());
      Ini.WriteInteger(SectionXPos, "XPOS", Left());
    }
    Ini.WriteBool(SectionChase, "ON", Oikake->Checked());
    Ini.WriteBool(SectionSound, "ON", Sound->Checked());
    Ini.WriteBool(SectionLarge, "ON", Hyouji->Checked());
    Ini.WriteBool(SectionStart, "ON", ON->Checked());
    Ini.WriteString(SectionVersion, "Ver", Application ? Application->Title : AppTitle);
    WriteOption(Ini, SectionCountdown, CountdownView->Checked());
    WriteOption(Ini, SectionSteady, SteadyRest->Checked());
    Ini.UpdateFile();
  });
}

} // namespace core
