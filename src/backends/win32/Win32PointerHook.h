// What the pointer hook does:
//  - tells TApplication::PointerMoved of every pointer motion on the desktop,
//    in device pixels, as a low-level mouse hook (WH_MOUSE_LL) sees it, moves
//    that other programs inject included;
//  - hooks on a thread of its own that does nothing but wait for input: the
//    system holds every mouse event of the desktop until a low-level hook
//    answers, and drops a hook that answers late, while the UI thread sleeps
//    between injected events and plays its sounds to the end;
//  - hands the point to the UI thread as one posted message for any number of
//    motions since the last was read, so PointerMoved runs only where the UI
//    thread reads its messages: in its loop and in the modal loops that keep
//    the timers ticking, never in the middle of a handler;
//  - says once, on stderr and to the debugger, when the system refuses the hook.
// What it does not:
//  - hook before it is first asked for: nothing hooks the desktop's mouse
//    while no option needs its motion;
//  - hook again after it was refused or stopped.
#pragma once

namespace backends::win32 {

// The first call hooks; every call tells whether the hook runs.
bool StartPointerHook();
// Unhooks and ends the hook's thread; on the UI thread.
void StopPointerHook();

} // namespace backends::win32
