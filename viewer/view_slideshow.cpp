// The viewer's two slide-show commands: the settings dialog (304) and the show itself (303,
// and UM_RUNSLIDESHOW from the dialog's Run).
#include "image/gif_library.h"
#include "slideshow/browse_messages.h"
#include "slideshow/slide_set_dlg.h"
#include "slideshow/slide_texts.h"
#include "slideshow/slide_view_wnd.h"
#include "viewer/dialog_error.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_window.h"
#include "viewer/viewer_services.h"

namespace {

// The dialog's open dialog through the viewer's services; its failures reported as the
// viewer reports every dialog's.
class ViewerSlideBrowser : public SlideBrowser {
 public:
  explicit ViewerSlideBrowser(ViewerServices& services) : services_(services) {}
  SlideBrowseResult Browse(QWidget* owner, const SlideBrowseRequest& request) override {
    return services_.ChooseSlideFile(owner, request);
  }
  void ReportError(unsigned code, QWidget* owner) override { ReportDialogError(code, owner); }

 private:
  ViewerServices& services_;
};

}  // namespace

void TBmpViewWindow::CmSlideSettings() {
  ViewerSlideBrowser browser(*services_);
  TSlideSetDlg dialog(this, "IDD_CONFIGURE_BWCC", &settings_, IniFilePath, browser,
                      GifLibraryLoaded);
  // Run asks for the show while the dialog stays open: handled at once, as a sent message.
  connect(&dialog, &TSlideSetDlg::runSlideShow, this,
          [this] { SendUserMessage(this, UM_RUNSLIDESHOW); });
  services_->RunModal(dialog);
}

void TBmpViewWindow::CmSlideShow() {
  // The show's pictures need the memory more than the viewer's, which stays empty after it.
  ReleaseImage();
  viewport()->update();
  auto* show = new SlideViewWnd(this, kSlideWindowTitle, settings_,
                                {IniFilePath, ScreenBitsPerPixel, GifLibraryLoaded});
  show->Create();
}
