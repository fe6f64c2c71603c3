// The viewer's seams to blocking desktop services: file dialogs, the printer set-up dialog and
// modal runs. The program uses the Qt dialogs; tests replace them so that nothing blocks.
#pragma once

#include <span>
#include <string>

#include "slideshow/slide_browse.h"
#include "viewer/viewer_texts.h"

class QDialog;
class QPrinter;
class QWidget;

struct FileDialogRequest {
  std::span<const FileFilter> filters;  // the first is selected
  std::string folder;                   // the folder shown first; "" for the working folder
  std::string name;                     // initial file name
  std::string default_ext;              // appended when the user gives none; "" for none
  bool save = false;                    // save dialog: asks before overwriting
  std::string title;                    // the dialog's caption; "" for the platform's
};

class ViewerServices {
 public:
  virtual ~ViewerServices() = default;
  // Shows the open or save dialog; true with `chosen` set on OK.
  virtual bool ChooseFile(QWidget* owner, const FileDialogRequest& request, std::string& chosen);
  // The slide show's open dialog, with the select-all button when the request asks for it.
  virtual SlideBrowseResult ChooseSlideFile(QWidget* owner, const SlideBrowseRequest& request);
  // The printer's set-up dialog; true on OK.
  virtual bool PrinterSetup(QWidget* owner, QPrinter& printer);
  // Runs a dialog modally and returns its result.
  virtual int RunModal(QDialog& dialog);
};

// The services the program uses.
ViewerServices& DesktopServices();
