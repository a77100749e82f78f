// Pointer motion as X reports it, so that nothing needs to sample the pointer
// while it rests: XInput 2 raw motion selected on the root window, on a
// connection of its own that nothing else reads. Raw events reach every client
// that selects them, also while another client (or a menu of ours, on the
// toolkit's connection) holds a grab. They carry no position: the pointer is
// asked once for each batch that held motion. They do carry the server's time
// of the motion, which tells when the pointer last moved however late the
// batch is read.
//
// A client warping the pointer (XWarpPointer, which xdotool's mousemove uses)
// makes no raw motion: a warp is seen only by whoever asks the pointer next.
#pragma once

#include "platform/Desktop.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace backends::x11 {

// What one read of the motion found.
struct TMotionRead {
  // Raw motion was among it.
  bool Moved = false;
  // Where the pointer is, asked after the motion (TX11Desktop gives it only
  // when it changed since its last answer).
  std::optional<platform::TPoint> At;
  // When the last motion among it happened; only where Moved.
  std::chrono::steady_clock::time_point When;
};

class TPointerMotion {
public:
  TPointerMotion();
  ~TPointerMotion();
  TPointerMotion(const TPointerMotion&) = delete;
  TPointerMotion& operator=(const TPointerMotion&) = delete;

  // Connects to DISPLAY and selects the motion: the descriptor to poll, else
  // -1 with the reason in Why.
  int Start(std::string& Why);
  // Reads what arrived, and asks the pointer once when motion was among it.
  TMotionRead Dispatch();
  // Events that Dispatch left in the queue after its last round: the
  // descriptor will not tell of them, so Dispatch is to be called again soon.
  bool Queued() const;
  // True once the connection is lost: the descriptor is then no longer worth polling.
  bool Lost() const;
  // Selects the motion, or deselects it so that no motion wakes the program.
  void Want(bool Wanted);

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::x11
