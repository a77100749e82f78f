// The widget layer at a display scale: device-pixel geometry for the form and
// the screen, written units for the children, and the mapping between them.
#include "ui/Scaling.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class TScaledBackend final : public ui::TBackend {
public:
  explicit TScaledBackend(double Scale) : FScale(Scale) {}
  std::int64_t Now() override { return 0; }
  double DisplayScale() override { return FScale; }
  void RunLoop(ui::TApplication&) override {}
  void ControlChanged(ui::TControl& Control) override { Changed.insert(&Control); }
  void MessageBox(const std::string&, const std::string&, std::uint32_t) override {}
  std::set<const ui::TControl*> Changed;

private:
  double FScale;
};

class TPanel final : public ui::TCustomPanel {
public:
  using ui::TCustomPanel::TCustomPanel;
};

struct TScaleCase {
  const char* Name;
  double Scale;
  int Frame, Width, Height; // the form's, in device pixels
  platform::TRect Button;   // the child written at 23, 0, 71 x 20
};

void PrintTo(const TScaleCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ScalingTest : public ::testing::Test {
protected:
  void Make(double Scale) {
    Backend = std::make_unique<TScaledBackend>(Scale);
    Services.emplace(nullptr, Backend.get());
    App = std::make_unique<ui::TApplication>();
    App->CreateForm(Form);
    Form->SetBounds(100, 300, 0, 0);
    Form->SetClientWidth(220);
    Form->SetClientHeight(20);
    Back = new TPanel(Form);
    Back->SetParent(Form);
    Back->SetBounds(23, 0, 71, 20);
    Front = new TPanel(Form);
    Front->SetParent(Form);
    Front->SetBounds(93, 0, 61, 20);
    Form->Show();
  }
  ~ScalingTest() override {
    App.reset();
    Services.reset();
  }

  std::unique_ptr<TScaledBackend> Backend;
  std::optional<ui::TServicesScope> Services;
  std::unique_ptr<ui::TApplication> App;
  ui::TForm* Form = nullptr;
  TPanel* Back = nullptr;
  TPanel* Front = nullptr;
};

class ScalingGeometry : public ScalingTest, public ::testing::WithParamInterface<TScaleCase> {};

TEST_P(ScalingGeometry, FormAndChildrenAreTheWrittenLayoutTimesTheScale) {
  const TScaleCase& Case = GetParam();
  Make(Case.Scale);
  EXPECT_EQ(Form->Left(), 100);
  EXPECT_EQ(Form->Top(), 300);
  EXPECT_EQ(Form->FrameWidth(), Case.Frame);
  EXPECT_EQ(Form->Width(), Case.Width);
  EXPECT_EQ(Form->Height(), Case.Height);
  EXPECT_EQ(Form->ClientWidth(), Case.Width - 2 * Case.Frame);
  EXPECT_EQ(Form->ClientOriginX(), 100 + Case.Frame);
  EXPECT_EQ(Form->ClientOriginY(), 300 + Case.Frame);
  // The child keeps its written bounds; the device ones are derived.
  EXPECT_EQ(Back->Left(), 23);
  EXPECT_EQ(Back->Width(), 71);
  const platform::TRect B = Back->DeviceBounds();
  EXPECT_EQ(B.Left, Case.Button.Left);
  EXPECT_EQ(B.Top, Case.Button.Top);
  EXPECT_EQ(B.Right, Case.Button.Right);
  EXPECT_EQ(B.Bottom, Case.Button.Bottom);
  EXPECT_EQ(Back->ClientOriginX(), 100 + Case.Frame + Case.Button.Left);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScalingGeometry,
                         ::testing::Values(TScaleCase{"One", 1.0, 3, 226, 26, {23, 0, 94, 20}},
                                           TScaleCase{
                                               "OneAndAHalf", 1.5, 5, 340, 40, {35, 0, 141, 30}},
                                           TScaleCase{"Two", 2.0, 6, 452, 52, {46, 0, 188, 40}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ScalingTest, ScreenPointsFindTheControlDrawnThere) {
  Make(2.0);
  const int X0 = Form->ClientOriginX(), Y0 = Form->ClientOriginY();
  struct {
    int X, Y;
    ui::TControl* Expected;
  } Cases[] = {
      {45, 10, Form},     // left of Back's scaled edge
      {46, 10, Back},     // its first device column
      {185, 39, Back},    // under nothing else, near its bottom
      {186, 10, Front},   // Front lies on top from its own edge on
      {307, 10, Front},   // Front's last device column
      {308, 10, Form},    // past it
      {100, 40, Form},    // the bottom frame
      {-6, 0, Form},      // the frame
      {-7, 0, nullptr},   // outside the form
      {446, 46, nullptr}, // outside, bottom-right
  };
  for (const auto& C : Cases)
    EXPECT_EQ(App->FindControl({X0 + C.X, Y0 + C.Y}), C.Expected) << C.X << "," << C.Y;
}

TEST_F(ScalingTest, HandlersGetWrittenUnitsAndAClickNeedsTheReleaseOnTheDrawnControl) {
  Make(2.0);
  std::vector<std::string> Seen;
  Back->OnMouseDown = [&](ui::TObject*, ui::TMouseButton, int X, int Y) {
    Seen.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  };
  Back->OnClick = [&](ui::TObject*) { Seen.push_back("click"); };
  const int X0 = Form->ClientOriginX() + 46, Y0 = Form->ClientOriginY();
  App->MouseButton(ui::TMouseButton::mbLeft, true, {X0 + 21, Y0 + 9});
  App->MouseButton(ui::TMouseButton::mbLeft, false, {X0 + 139, Y0 + 39}); // last device pixel
  App->MouseButton(ui::TMouseButton::mbLeft, true, {X0, Y0});
  App->MouseButton(ui::TMouseButton::mbLeft, false, {X0 + 142, Y0}); // past its scaled edge
  EXPECT_EQ(Seen, (std::vector<std::string>{"down 10,4", "click", "down 0,0"}));
}

TEST_F(ScalingTest, ANewScaleLaysOutAnewInPlace) {
  Make(1.0);
  Form->SetBounds(700, 50, Form->Width(), Form->Height());
  Backend->Changed.clear();
  Form->SetScale(2.0);
  EXPECT_EQ(Form->Left(), 700);
  EXPECT_EQ(Form->Top(), 50);
  EXPECT_EQ(Form->Width(), 452);
  EXPECT_EQ(Form->Height(), 52);
  EXPECT_EQ(Backend->Changed, (std::set<const ui::TControl*>{Form, Back, Front}));
  Form->SetClientHeight(40);
  EXPECT_EQ(Form->Height(), 92);
  Form->SetScale(1.0);
  EXPECT_EQ(Form->Width(), 226);
  EXPECT_EQ(Form->Height(), 46);
}

TEST_F(ScalingTest, FontsAndBevelsScaleWithTheForm) {
  Make(2.0);
  Back->SetFont({ui::clWindowText, -13, "P", true, 128});
  EXPECT_EQ(Back->ScaledFont().Height, -26);
  EXPECT_EQ(Back->Font().Height, -13);
  // A raised one-pixel bevel is two device rings: eight strips, then the face
  // two pixels in.
  const std::vector<ui::TFill> Fills = ui::PanelFills(*Back, 142, 40);
  ASSERT_EQ(Fills.size(), 9u);
  const ui::TFill& Face = Fills.back();
  EXPECT_EQ(Face.Left, 2);
  EXPECT_EQ(Face.Top, 2);
  EXPECT_EQ(Face.Right, 140);
  EXPECT_EQ(Face.Bottom, 38);
}

TEST(Scaling, ValuesRoundToTheNearestDevicePixelAndBack) {
  EXPECT_EQ(ui::ScaleValue(3, 1.0), 3);
  EXPECT_EQ(ui::ScaleValue(3, 1.25), 4);
  EXPECT_EQ(ui::ScaleValue(3, 1.5), 5);
  EXPECT_EQ(ui::ScaleValue(-13, 1.5), -20);
  EXPECT_EQ(ui::UnscaleValue(45, 2.0), 22);
  EXPECT_EQ(ui::UnscaleValue(46, 2.0), 23);
  EXPECT_EQ(ui::UnscaleValue(-1, 2.0), -1);
  EXPECT_EQ(ui::UnscaleValue(7, 1.0), 7);
}

} // namespace
