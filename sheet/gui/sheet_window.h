// The sheet window: a grid of thumbnails of every member of the movie shown, or of every
// picture of its folder, beside the viewer. Picks go back to the viewer; a selection converts
// through the conversion engine with the conversion dialog's stored choices.
#pragma once

#include <QListView>
#include <QWidget>
#include <functional>
#include <string>

#include "settings/view_settings.h"
#include "sheet/gui/sheet_model.h"

class QCheckBox;
class QPushButton;
class QTimer;

// The grid: Ctrl+wheel and Ctrl+plus/minus change the thumbnail size.
class SheetView : public QListView {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent);

 signals:
  void ZoomBy(int steps);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

struct SheetContext {
  TViewSettings settings;
  std::string program_dir;  // where "paldata1.dat" lies
  std::string ini_path;     // the conversion dialog's stored choices
  bool gif_bound = false;
  unsigned threads = 0;  // 0: the cores
};

class TSheetWindow : public QWidget {
  Q_OBJECT

 public:
  TSheetWindow(QWidget* parent, SheetContext context);
  ~TSheetWindow() override;

  // Lists `path` and shows it; the caption becomes "一覧表示 - " and its name. False (the
  // sheet then empty) when it holds nothing to show.
  bool ShowFile(const std::string& path);
  const std::string& ShownFile() const { return path_; }
  SheetModel& Model() { return *model_; }
  SheetView& View() { return *view_; }
  // Converts the selected cells; returns the pictures written.
  int ConvertSelection();

  // Called with the listed item picked by Enter or a double click.
  std::function<void(const SheetItem& item)> on_pick;

 private:
  void Zoom(int steps);
  void Layout();
  void RequestVisible();
  void Pick(const QModelIndex& index);

  SheetContext context_;
  std::string path_;
  SheetModel* model_;
  SheetView* view_;
  QCheckBox* show_small_;
  QPushButton* convert_;
  QTimer* request_;
};
