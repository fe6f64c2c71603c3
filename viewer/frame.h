// TavoraFrame: the main frame with the menu LUMORA, the top-docked toolbar that can be hidden
// and re-shown, and the viewer window as its client.
#pragma once

#include <QMainWindow>
#include <map>
#include <string>

class QAction;
class QToolBar;
class TBmpViewWindow;

class TavoraFrame : public QMainWindow {
  Q_OBJECT

 public:
  // `client` becomes the frame's client window (the frame owns it).
  TavoraFrame(const QString& title, TBmpViewWindow* client);

  void BuildToolBar();
  void ToggleToolBar();
  bool IsToolBarDocked() const { return ToolbarDocked; }
  // Takes the menu away and gives it back (browsing does this).
  void RemoveMenu();
  void AssignMenu();
  // The program's base name followed by "Window"; the same for every copy of one program file.
  static const std::string& GetClassName();

  TBmpViewWindow* Client() const { return client_; }
  QToolBar* ToolBar = nullptr;
  bool ToolbarDocked = false;
  // The action of a command id (menu items and toolbar buttons share it), or null.
  QAction* Action(int id) const;
  // Asks the client for the enabling and check marks of every command.
  void UpdateCommandStates();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QAction* MakeAction(int id, const char* text);
  void Dispatch(int id);

  TBmpViewWindow* client_;
  std::map<int, QAction*> actions_;
};
