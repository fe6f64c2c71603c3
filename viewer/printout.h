// Printing of the current image: the printout that places it on one page at 90 % of the page's
// limiting direction, and the print run on a printer without a dialog.
#pragma once

#include <QRect>
#include <QSize>
#include <string>

class QPainter;
class QPrinter;
class QWidget;
class TDib;

// Where the image lands on the page, in image pixels (the page mapped isotropically onto the
// image's extent): left, top, width, height. Empty when nothing is printed.
QRect PrintDestination(int width, int height, int page_width, int page_height);

class TWindowPrintout {
 public:
  TWindowPrintout(std::string title, QWidget* window, const TDib* dib)
      : title_(std::move(title)), Window(window), SourceDib(dib) {}

  const std::string& Title() const { return title_; }
  void SetBanding(bool banding) { banding_ = banding; }
  void GetDialogInfo(int& min_page, int& max_page, int& sel_from, int& sel_to) const {
    min_page = max_page = sel_from = sel_to = 0;
  }
  bool HasPage(int page) const { return page == 1; }
  // Draws the image on `dc`, whose printable area is `page` device pixels.
  void PrintPage(QPainter& dc, QSize page) const;

 private:
  std::string title_;
  bool banding_ = false;

 public:
  QWidget* Window;
  const TDib* SourceDib;
};

// No printer to print on: none set up, or a PDF output without its file.
bool PrinterMissing(const QPrinter& printer);

// Prints every page of `printout` on `printer` without asking the user; failures and a missing
// printer are reported with the printing texts. True when the document was printed.
bool PrintWithoutDialog(QPrinter& printer, const TWindowPrintout& printout, QWidget* owner);
