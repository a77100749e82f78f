// A form's top-level window: a frameless, always-on-top tool window that never
// takes the keyboard focus, routing all pointer input to the widget layer,
// with child widgets painting the client area and the panels.
#pragma once

#include "backends/qt/QtBackend.h"
#include "ui/Form.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <deque>

class QCloseEvent;
class QEvent;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QMoveEvent;
class QPaintEvent;

namespace backends::qt {

class TClientWidget;

// A form's top-level window: the raised dialog frame, and all pointer input.
class TFormWindow final : public QWidget {
public:
  TFormWindow(TQtBackend::TImpl& Impl, ui::TForm& Form);

  TClientWidget* Client;
  bool Shown = false;

  // Moves the window where the form says, remembering the request so that its
  // confirmation is not taken for a move by someone else.
  void RequestMove(QPoint Target);

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override { Press(E); }
  // The second press of a double click is a press like any other here.
  void mouseDoubleClickEvent(QMouseEvent* E) override { Press(E); }
  void mouseReleaseEvent(QMouseEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override { Key(E, true); }
  void keyReleaseEvent(QKeyEvent* E) override { Key(E, false); }
  void moveEvent(QMoveEvent*) override;
  void closeEvent(QCloseEvent* E) override;
  bool event(QEvent* E) override;

private:
  void Press(QMouseEvent* E);
  void Key(QKeyEvent* E, bool Down);
  void AfterInput();
  void BeginMove();
  void PollSystemMove();
  void EndSystemMove();
  void ShowHint(QHelpEvent* E);

  TQtBackend::TImpl& FImpl;
  ui::TForm& FForm;
  std::deque<QPoint> FPending;
  bool FSystemMove = false;
  QTimer FMovePoll;
};

} // namespace backends::qt
