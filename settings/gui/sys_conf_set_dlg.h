// The settings dialog: JPEG saving, movie bitmaps, border-pixel colour ranges and the toolbar,
// drop and file-manager switches. It edits a private copy and stores it key by key on OK.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "settings/gui/dialog_layout.h"
#include "settings/view_settings.h"

// The colour range rule: a low below 0 becomes 0, a high of 256 or more 255, then the two are
// exchanged when high < low.
void ApplyColourRange(int32_t& low, int32_t& high);

class TSysConfSetDlg : public QDialog {
  Q_OBJECT

 public:
  enum ControlId {
    idQuality = 601,
    idDxrWidth = 602,
    idDxrHeight = 603,
    idGHigh = 604,
    idRHigh = 605,
    idBLow = 606,
    idBHigh = 607,
    idGLow = 608,
    idRLow = 609,
    idProgressive = 610,
    idToolbar = 611,
    idPalette1 = 613,
    idPalette2 = 614,
    idPaletteFile = 615,
    idAutoDisplay = 620,
    idFilerLink = 621,
  };

  // Edits `*settings` and `*show_toolbar` (the viewer's); both are written back only on OK,
  // and so is `ini_path`. With `toolbar_enabled` false the toolbar box cannot be changed.
  TSysConfSetDlg(QWidget* parent, const char* resource, TViewSettings* settings, int* show_toolbar,
                 std::string ini_path, bool toolbar_enabled = true);

  const TViewSettings& Copy() const { return copy_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void SetupWindow();
  void CmOk();
  void SetEdit(int id, int32_t value);
  int32_t ReadEdit(int id) const;
  bool Checked(int id) const;
  void SetChecked(int id, bool on);

  TViewSettings* settings_;
  TViewSettings copy_;
  int* show_toolbar_;
  std::string ini_path_;
  DialogControls controls_;
  bool centred_ = false;
};
