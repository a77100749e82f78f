// XInput 2 raw events on the root window, on a connection of their own that
// nothing else reads: what the pointer-motion and pointer-press watches share.
// Raw events reach every client that selects them, also while another client
// holds a grab, provided the client speaks XInput 2.1 or later.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <functional>
#include <string>

namespace backends::x11 {

struct TRawConnection {
  Display* Dpy = nullptr;
  int Opcode = 0; // the XInput extension's
  bool Lost = false;
};

// Connects to DISPLAY and checks for XInput 2.1: empty when both are there,
// else why not, with nothing left open. A lost connection only sets Lost:
// Xlib would end the process, and the desktop's own connection notices the
// loss as well and ends the session.
std::string OpenRawConnection(TRawConnection& C);
// Selects the raw event of EventType on the root window for all master
// devices, or nothing; flushed, not synced.
void SelectRawEvent(TRawConnection& C, int EventType, bool On);
// Reads what arrived, a few rounds at most so that a flood cannot hold the
// loop here, and hands each raw event of EventType to Take with the moment
// its round was read.
void ReadRawEvents(TRawConnection& C, int EventType,
                   const std::function<void(const XIRawEvent&,
                                            std::chrono::steady_clock::time_point ReadAt)>& Take);
// Events left in the queue, which the descriptor will not tell of.
bool RawEventsQueued(const TRawConnection& C);

} // namespace backends::x11
