/*
 * Builds the main window around the viewer and routes its commands. The constructor makes one
 * action for each menu item and keeps it by id; menu and toolbar are then filled from these shared
 * actions, so both can be taken away and rebuilt without losing state. A triggered action goes
 * through Dispatch to the client, which also decides what is enabled and checked. The constructor
 * has to come first because AssignMenu and BuildToolBar look their actions up.
 */
#include "viewer/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <filesystem>

#include "resources/menu_resource.h"
#include "resources/pictures.h"
#include "resources/string_table.h"
#include "resources/ui_text.h"
#include "viewer/command_ids.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_window.h"

namespace {

constexpr int kFrameWidth = 600, kFrameHeight = 400;
constexpr int kToolbarFontPoints = 10;

QWidget* SeparatorGadget(QWidget* parent) {
  auto* gap = new QWidget(parent);
  gap->setFixedSize(kToolbarSeparatorWidth, 1);
  return gap;
}

}  // namespace

TavoraFrame::TavoraFrame(const QString& title, TBmpViewWindow* client) : client_(client) {
  setWindowTitle(title);
  setObjectName(QString::fromStdString(GetClassName()));
  setCentralWidget(client);
  resize(kFrameWidth, kFrameHeight);
  setWindowIcon(ProgramIcon());
  for (const auto& item : LumoraMenu())
    if (item.kind == MenuKind::kItem) MakeAction(item.id, item.text);
  connect(client, &TBmpViewWindow::CommandStateChanged, this, &TavoraFrame::UpdateCommandStates);
  UpdateCommandStates();
}

QAction* TavoraFrame::MakeAction(int id, const char* text) {
  auto* action = new QAction(QTr(text), this);
  if (const char* hint = ResourceString(id)) {
    action->setToolTip(QTr(hint));
    action->setStatusTip(QTr(hint));
  }
  action->setCheckable(id == CM_ZOOMFULL || id == CM_ZOOMHALF || id == CM_ZOOMQUARTER);
  action->setData(id);
  if (id == CM_HELPCONTENTS) {
    // F1 opens the help whether or not the menu is shown.
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt serves a shortcut only through a widget the action belongs to; adding it to the frame
    // keeps the key alive when RemoveMenu deletes the menus.
    addAction(action);
  } else if (id == CM_SHEET) {
    // Ctrl+L also while a movie is browsed (menu and toolbar taken away), from the navigation
    // dialog too.
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
  }
  connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
  actions_[id] = action;
  return action;
}

QAction* TavoraFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void TavoraFrame::Dispatch(int id) {
  if (id == CM_EXIT) {
    // This goes through closeEvent, so the client can still refuse to close.
    close();
    return;
  }
  if (id == CM_TOOLBARID) return;
  client_->Command(id);
  // A command can change what the client allows, so the states are asked for again at once.
  UpdateCommandStates();
}

void TavoraFrame::UpdateCommandStates() {
  for (const auto& [id, action] : actions_) {
    action->setEnabled(id == CM_EXIT || client_->CommandEnabled(id));
    // Qt flips a checkable action by itself when it is clicked; this puts back the client's
    // answer. setChecked does not emit triggered, so no command is run by it.
    if (action->isCheckable()) action->setChecked(client_->CommandChecked(id));
  }
}

void TavoraFrame::AssignMenu() {
  // Clearing first lets the menu be assigned twice without doubling its entries.
  RemoveMenu();
  QMenuBar* bar = menuBar();
  QMenu* popup = nullptr;
  QMenu* target = nullptr;
  for (const auto& item : LumoraMenu()) {
    switch (item.kind) {
      case MenuKind::kPopup:
        // `popup` is the open top-level menu and `target` the one that receives items. They differ
        // only between kSubPopup and kEndSubPopup, so the table has to begin with a kPopup entry:
        // before it both are null.
        popup = target = bar->addMenu(QTr(item.text));
        connect(popup, &QMenu::aboutToShow, this, &TavoraFrame::UpdateCommandStates);
        break;
      case MenuKind::kSubPopup:
        target = popup->addMenu(QTr(item.text));
        connect(target, &QMenu::aboutToShow, this, &TavoraFrame::UpdateCommandStates);
        break;
      case MenuKind::kEndSubPopup:
        target = popup;
        break;
      case MenuKind::kSeparator:
        target->addSeparator();
        break;
      case MenuKind::kItem:
        target->addAction(Action(item.id));
        break;
    }
  }
}

void TavoraFrame::RemoveMenu() {
  QMenuBar* bar = menuBar();
  // This takes the titles off the bar but leaves the menu objects as its children, hence the loop.
  // The items' actions belong to the frame and outlive their menus.
  bar->clear();
  // Later: the menu taken away may be the one whose command is running (an open from it starts
  // a browse, which takes the menu away).
  for (QMenu* menu : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    menu->deleteLater();
  }
}

void TavoraFrame::BuildToolBar() {
  // The bar and its buttons are made once; a later call only sets its docking anew from
  // ShowToolbar.
  if (!ToolBar) {
    ToolBar = new QToolBar(QTr(kToolbarCaption), this);
    ToolBar->setObjectName(QString::number(CM_TOOLBARID));
    ToolBar->setOrientation(Qt::Horizontal);
    QFont font = ToolBar->font();
    font.setPointSize(kToolbarFontPoints);
    font.setBold(false);
    font.setItalic(false);
    ToolBar->setFont(font);
    ToolBar->setIconSize(QSize(kToolbarBitmapSize, kToolbarBitmapSize));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& item : MainToolbar()) {
      if (item.bitmap == 0) {
        ToolBar->addWidget(SeparatorGadget(ToolBar));
        continue;
      }
      // Action gives null for an id without a menu item, so each toolbar command must also stand
      // in the menu table.
      QAction* action = Action(item.command);
      action->setIcon(QIcon(QPixmap::fromImage(ResourceBitmap(item.bitmap))));
      ToolBar->addAction(action);
    }
  }
  // ToggleToolBar flips this flag, so it has to be false for the call below to dock the bar and
  // not remove it.
  ToolbarDocked = false;
  if (ShowToolbar == 1)
    ToggleToolBar();
  else
    ToolBar->hide();  // a child of the frame outside its layout would show at its top left
}

void TavoraFrame::ToggleToolBar() {
  if (!ToolBar) return;
  if (ToolbarDocked) {
    // removeToolBar hides the bar without deleting it, which is why docking it again needs show().
    removeToolBar(ToolBar);
  } else {
    addToolBar(Qt::TopToolBarArea, ToolBar);
    ToolBar->show();
  }
  ToolbarDocked = !ToolbarDocked;
}

const std::string& TavoraFrame::GetClassName() {
  // Worked out at the first call and fixed from then on, so the name cannot change between a call
  // made before the application object exists and one made after. A program path ending in
  // "lumora32" gives "lumora32Window".
  static const std::string name = [] {
    const std::filesystem::path program(RunningProgramPath(
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath().toStdString()
                                     : std::string("lumora32")));
    return program.stem().string() + "Window";
  }();
  return name;
}

bool TavoraFrame::event(QEvent* e) {
  if (e->type() == UserMessageEvent::Type()) {
    const auto* m = static_cast<UserMessageEvent*>(e);
    // The frame only passes this message on to the client; other user messages end here without
    // effect.
    if (m->message() == UM_OPENSENTFILE) PostUserMessage(client_, UM_OPENSENTFILE);
    return true;
  }
  return QMainWindow::event(e);
}

void TavoraFrame::closeEvent(QCloseEvent* e) {
  if (!client_->CanClose()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}
