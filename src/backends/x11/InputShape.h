// Input-transparent windows on X11: an empty input region (the SHAPE
// extension's ShapeInput), so that every press, release and motion over the
// window goes to whatever lies below it, as if it were not there.
#pragma once

#include <cstdint>

namespace backends::x11 {

// Empties the input region of a mapped or unmapped window of this display. The
// region stays with the window; the call keeps no connection open.
void ClearInputShape(std::uintptr_t Window);

} // namespace backends::x11
