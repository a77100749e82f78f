// What the pointer hook does:
//  - while asked to, tells TApplication::PointerMoved of every pointer motion
//    on the desktop, in device pixels, as a low-level mouse hook (WH_MOUSE_LL)
//    sees it, moves that other programs inject included;
//  - hooks on a thread of its own that does nothing but wait for input: the
//    system holds every mouse event of the desktop until a low-level hook
//    answers, and drops a hook that answers late, while the UI thread sleeps
//    between injected events and plays its sounds to the end;
//  - hands the point to the UI thread as one posted message for any number of
//    motions since the last was read, so PointerMoved runs only where the UI
//    thread reads its messages: in its loop and in the modal loops that keep
//    the timers ticking, never in the middle of a handler;
//  - says once, on stderr and to the debugger, when the system refuses the hook;
//  - while asked to, tells TApplication::PointerPressed of the user's presses and
//    wheel turns (none injected by any program);
//  - leaves out input marked with OwnInputMark: the program's own wheel steps.
// What it does not:
//  - hook before it is first asked for: nothing hooks the desktop's mouse
//    while no option needs its motion or presses;
//  - unhook once nothing wants them: it stays, posting nothing;
//  - hook again after it was refused or stopped.
#pragma once

#include <cstdint>

namespace backends::win32 {

// The extra information of the input the program injects for a wheel step
// (the step, and the pointer's moves to the spot and back): not the user's.
inline constexpr std::uintptr_t OwnInputMark = 0x54415A55;

// The first call hooks; every call tells whether the hook runs.
bool StartPointerHook();
// Whether pointer motion is to be told; from the UI thread.
void WantPointerMotion(bool Wanted);
// Whether the user's presses and wheel turns are to be told; from the UI thread.
void WantPointerPresses(bool Wanted);
// Unhooks and ends the hook's thread; on the UI thread.
void StopPointerHook();

} // namespace backends::win32
