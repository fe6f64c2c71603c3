// The open dialog of the slide-show settings: Qt's own file dialog with a "全て選択" button
// below its standard controls, which ends it as OK and marks the choice "all".
#pragma once

#include <QFileDialog>
#include <cstdint>

#include "slideshow/slide_browse.h"

class QPushButton;

// 1 when the last select-all dialog was ended by its button; the caller clears it before.
extern int32_t SelectAllChosen;

class SelectAllFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit SelectAllFileDialog(QWidget* owner);
  QPushButton* SelectAllButton() const { return select_all_; }

 private:
  void SelectAll();

  QPushButton* select_all_;
};

// Runs the open dialog the request asks for: with the button or plain, filters and title as
// given. The answer's folder is the one the user ended in.
SlideBrowseResult RunSlideFileDialog(QWidget* owner, const SlideBrowseRequest& request);
// The same with a dialog already made (tests drive it from a timer).
SlideBrowseResult RunSlideFileDialog(QFileDialog& dialog, const SlideBrowseRequest& request);
