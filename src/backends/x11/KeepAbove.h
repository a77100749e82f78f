// Keeps a top-level window above the others when no window manager does: with
// no one to honour "stay on top", every window mapped or raised later would
// cover the toolbar. Watches the root window's children on a connection of its
// own; the toolkit's loop calls Dispatch when Fd() is readable. Menus, tooltips
// and other override-redirect windows may still lie above it, as they do above
// topmost windows elsewhere.
//
// Another program doing the same would answer each of our raises with one of
// its own, for ever: a raise happens only when another window really lies over
// some of ours, and at most every MinRaiseInterval; one due sooner waits for
// the caller to call Dispatch again after the delay it returned.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace backends::x11 {

class TKeepAbove {
public:
  TKeepAbove();
  ~TKeepAbove();
  TKeepAbove(const TKeepAbove&) = delete;
  TKeepAbove& operator=(const TKeepAbove&) = delete;

  static constexpr std::chrono::milliseconds MinRaiseInterval{250};

  // Starts watching for Window; -1 when there is nothing to watch (a window
  // manager keeps it above, or no display), else the descriptor to poll. An
  // override-redirect window is one that no window manager keeps above: it is
  // watched under one too.
  int Watch(std::uintptr_t Window, bool OverrideRedirect = false);
  // Stops watching until the next Watch: nothing arrives meanwhile.
  void Unwatch();
  // Handles what arrived; a delay when a raise waits, after which Dispatch is
  // to be called again.
  std::optional<std::chrono::milliseconds> Dispatch();
  // True once the connection is lost: the descriptor is then no longer worth polling.
  bool Lost() const;

private:
  bool DispatchQueued();
  bool Covered();

  struct TImpl;
  std::unique_ptr<TImpl> F;
};

} // namespace backends::x11
