// The user's own button presses and wheel turns anywhere on the desktop, as
// XInput 2 raw button presses on the root window, on a connection of its own
// that nothing else reads. Raw events reach every client that selects them,
// whoever holds a grab and whichever window is under the pointer. Presses that
// came through the XTest device are the program's own injections (a click, a
// wheel step) and do not count; the presses of any other device do. Selected
// only while wanted, so that a press wakes nobody otherwise.
#pragma once

#include <memory>

namespace backends::x11 {

class TPointerPresses {
public:
  TPointerPresses();
  ~TPointerPresses();
  TPointerPresses(const TPointerPresses&) = delete;
  TPointerPresses& operator=(const TPointerPresses&) = delete;

  // Selects the presses (connecting at the first call), or deselects them.
  // The descriptor to poll, else -1: no display, no XInput 2.1, or lost.
  int Want(bool Wanted);
  // Reads what arrived: whether a press of the user's own was among it.
  bool Dispatch();
  // Events that Dispatch left in the queue: the descriptor will not tell of
  // them, so Dispatch is to be called again soon.
  bool Queued() const;
  bool Lost() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::x11
