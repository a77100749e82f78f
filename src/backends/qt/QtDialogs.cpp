// The popup menu and the message boxes run Qt's own modal loops, in which the
// widget layer takes no idle step.
#include "backends/qt/QtBackend.h"

#include "backends/qt/QtBackendImpl.h"
#include "ui/Menu.h"

#include <QMenu>
#include <QMessageBox>

#include <map>

namespace backends::qt {

namespace {

void AddItems(QMenu& Menu, ui::TMenuItem& Parent, std::map<QAction*, ui::TMenuItem*>& Actions) {
  for (ui::TMenuItem* Item : Parent.Items()) {
    if (Item->Caption() == "-") {
      Menu.addSeparator();
      continue;
    }
    // Qt marks access keys with "&" too.
    const QString Text = QString::fromStdString(Item->Caption());
    if (!Item->Items().empty()) {
      AddItems(*Menu.addMenu(Text), *Item, Actions);
      continue;
    }
    QAction* Action = Menu.addAction(Text);
    // Only a set mark is drawn, as in the classic menus: no empty boxes.
    Action->setCheckable(Item->Checked());
    Action->setChecked(Item->Checked());
    Actions[Action] = Item;
  }
}

} // namespace

void TQtBackend::ShowPopupMenu(ui::TPopupMenu& Menu, int X, int Y) {
  QMenu Popup;
  std::map<QAction*, ui::TMenuItem*> Actions;
  AddItems(Popup, *Menu.Items(), Actions);
  ++F->Modal;
  QAction* Chosen = Popup.exec(QPoint(X, Y));
  --F->Modal;
  // The command runs here, outside Qt's frames, so its errors reach the caller.
  if (auto It = Actions.find(Chosen); Chosen && It != Actions.end()) It->second->Click();
}

void TQtBackend::MessageBox(const std::string& Caption, const std::string& Text,
                            std::uint32_t Flags) {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  switch (Flags & 0xF0) {
  case 0x10:
    Icon = QMessageBox::Critical;
    break;
  case 0x20:
    Icon = QMessageBox::Question;
    break;
  case 0x30:
    Icon = QMessageBox::Warning;
    break;
  case 0x40:
    Icon = QMessageBox::Information;
    break;
  default:
    break;
  }
  QMessageBox Box(Icon, QString::fromStdString(Caption), QString::fromStdString(Text),
                  QMessageBox::Ok);
  ++F->Modal;
  Box.exec();
  --F->Modal;
}

} // namespace backends::qt
