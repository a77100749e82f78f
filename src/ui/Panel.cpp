#include "ui/Panel.h"

#include "ui/Scaling.h"

#include <algorithm>

namespace ui {

const char* BevelToString(TBevelCut Bevel) {
  switch (Bevel) {
  case TBevelCut::bvNone:
    return "bvNone";
  case TBevelCut::bvLowered:
    return "bvLowered";
  case TBevelCut::bvRaised:
    return "bvRaised";
  }
  return "?";
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Changed();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Changed();
}

void Frame3D(std::vector<TFill>& Out, TFill& Box, TColor TopLeft, TColor BottomRight, int Rings) {
  for (; Rings > 0; --Rings) {
    const int W = Box.Right - Box.Left, H = Box.Bottom - Box.Top;
    if (W <= 0 || H <= 0) return;
    Out.push_back({Box.Left, Box.Top, Box.Right - 1, Box.Top + 1, TopLeft});
    Out.push_back({Box.Left, Box.Top, Box.Left + 1, Box.Bottom - 1, TopLeft});
    Out.push_back({Box.Right - 1, Box.Top, Box.Right, Box.Bottom, BottomRight});
    Out.push_back({Box.Left, Box.Bottom - 1, Box.Right, Box.Bottom, BottomRight});
    Box = {Box.Left + 1, Box.Top + 1, Box.Right - 1, Box.Bottom - 1, Box.Color};
  }
}

std::vector<TFill> PanelFills(const TCustomPanel& Panel, int Width, int Height) {
  std::vector<TFill> Out;
  TFill Box{0, 0, Width, Height, Panel.Color()};
  for (const TBevelCut Cut : {Panel.BevelOuter(), Panel.BevelInner()}) {
    if (Cut == TBevelCut::bvNone) continue;
    const bool Raised = Cut == TBevelCut::bvRaised;
    Frame3D(Out, Box, Raised ? clBtnHighlight : clBtnShadow, Raised ? clBtnShadow : clBtnHighlight,
            std::max(1, ScaleValue(Panel.BevelWidth(), Panel.Scale())));
  }
  Out.push_back(Box);
  return Out;
}

} // namespace ui
