// Not a test: the least a Qt 6 program does to show a toolbar-like window,
// for the benchmark's start-up floor. It shows a frameless, always-on-top tool
// window of the toolbar's size and waits.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QWidget Window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus);
  Window.setWindowTitle("floor");
  Window.resize(226, 44);
  Window.show();
  return App.exec();
}
