#include "ui/Form.h"

#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Scaling.h"

namespace ui {

TForm::TForm(TComponent* AOwner) : TControl(AOwner), FScale(Backend().DisplayScale()) {
  SetVisible(false);
  SetColor(clBtnFace);
}

TForm::~TForm() {
  DestroyComponents();
}

int TForm::FrameWidth() const {
  return Backend().ScaledFrameWidth(FScale);
}

int TForm::ClientWidth() const {
  return Width() - 2 * FrameWidth();
}
int TForm::ClientHeight() const {
  return Height() - 2 * FrameWidth();
}
void TForm::SetClientWidth(int Value) {
  FWrittenClientWidth = Value;
  SetWidth(ScaleValue(Value, FScale) + 2 * FrameWidth());
}
void TForm::SetClientHeight(int Value) {
  FWrittenClientHeight = Value;
  SetHeight(ScaleValue(Value, FScale) + 2 * FrameWidth());
}
int TForm::ClientOriginX() const {
  return Left() + FrameWidth();
}
int TForm::ClientOriginY() const {
  return Top() + FrameWidth();
}

platform::TRect TForm::DeviceBounds() const {
  return {Left(), Top(), Left() + Width(), Top() + Height()};
}

void TForm::SetScale(double Value) {
  if (Value <= 0 || Value == FScale) return;
  FScale = Value;
  const int Frame = 2 * FrameWidth();
  const int W = FWrittenClientWidth < 0 ? Width() : ScaleValue(FWrittenClientWidth, Value) + Frame;
  const int H =
      FWrittenClientHeight < 0 ? Height() : ScaleValue(FWrittenClientHeight, Value) + Frame;
  SetBounds(Left(), Top(), W, H);
  Invalidate();
  for (TControl* Child : Controls())
    Child->Invalidate();
}

void TForm::CreateParams(TCreateParams& Params) {
  Params.Style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
}

void TForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  TControl::SetVisible(Value);
  if (Value && OnShow) OnShow(this);
}

void TForm::Show() {
  SetVisible(true);
}

void TForm::Close() {
  TCloseAction Action = TCloseAction::caHide;
  if (OnClose) OnClose(this, Action);
  if (Action == TCloseAction::caNone) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    SetVisible(false);
}

void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    if (Application) Application->HandleException(std::current_exception());
  }
}

} // namespace ui
