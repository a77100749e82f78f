// TCustomPanel: a control drawn as bevels, a face colour and a centred caption.
// Painting, for backends, in this order: the outer bevel (if any) BevelWidth
// pixels inside the edge, the inner bevel inside it (raised: highlight top and
// left, shadow bottom and right; lowered: the reverse), the face in Color, then
// the caption in Font, centred horizontally and on the height of "W" vertically.
#pragma once

#include "ui/Control.h"

namespace ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

const char* BevelToString(TBevelCut Bevel);

class TCustomPanel : public TControl {
public:
  explicit TCustomPanel(TComponent* AOwner);

  TBevelCut BevelOuter() const { return FBevelOuter; }
  // Every assignment repaints, even of the current value.
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }

private:
  TBevelCut FBevelOuter = TBevelCut::bvRaised;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  int FBevelWidth = 1;
};

// One rectangle for a backend to fill; right and bottom exclusive.
struct TFill {
  int Left, Top, Right, Bottom;
  TColor Color;
};

// Rings one-pixel rings of a 3D frame just inside Box, as the classic frame
// routine draws them: the top row and left column in TopLeft, then the right
// column and bottom row in BottomRight, which takes the corners it shares.
// Box shrinks by each ring drawn.
void Frame3D(std::vector<TFill>& Out, TFill& Box, TColor TopLeft, TColor BottomRight, int Rings);

// A panel of this client size (device pixels) painted: its bevels, outer then
// inner, each as wide as the bevel width at the panel's display scale, then the
// face in Color, always last (the caption is centred on it) and possibly
// empty. Backends fill these in order, skipping empty ones.
std::vector<TFill> PanelFills(const TCustomPanel& Panel, int Width, int Height);

} // namespace ui
