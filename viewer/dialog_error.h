// The report of a failed common dialog: its extended error code shown as the program's text.
#pragma once

class QWidget;

// The extended error codes of the dialogs (the published values).
enum DialogError : unsigned {
  kDialogCancelled = 0,
  kDialogNoDefaultPrinter = 0x1008,
  kDialogInvalidFileName = 0x3002,
  kDialogBufferTooSmall = 0x3003,
};

// The string id of `code`'s text; 29 ("Unknown error.") for codes not in the table.
int DialogErrorStringId(unsigned code);

// Shows the text of `code` with the default caption and OK; nothing for 0 (a cancel).
void ReportDialogError(unsigned code, QWidget* owner);
