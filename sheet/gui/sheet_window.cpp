/*
 * Ties the thumbnail model to a grid view, a size checkbox and a convert button. Scrolling, a
 * model reset and a layout change all start one zero-delay timer, whose timeout works out the
 * cells in and just below the view and asks the model for them. ShowFile lists a file and resets
 * the model, and a pick is passed out through on_pick. ConvertSelection turns the selected rows
 * back into items and runs the conversion engine on them before it returns.
 */
#include "sheet/gui/sheet_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <map>

#include "convert/engine.h"
#include "convert/output_names.h"
#include "image/file_kind.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "sheet/sheet_texts.h"

namespace {

constexpr int kZoomStep = 32;
constexpr int kLabelLines = 3;  // title, size and, for a projector, its movie

// The viewer's minimum member size.
CastSizeFilter MinSize(const TViewSettings& s) {
  // Clamped before the cast, which would otherwise wrap: 70000 becomes 65535 rather than 4464, and
  // a negative size becomes 0.
  return {static_cast<uint16_t>(std::clamp(s.DxrWidth, 0, 0xFFFF)),
          static_cast<uint16_t>(std::clamp(s.DxrHeight, 0, 0xFFFF))};
}

std::string FolderOf(const std::string& path) {
  // The result is used for comparing only: "a.png" and "./b.png" both give ".", and a file in the
  // root gives an empty folder.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The conversion dialog's stored choices, as its run would take them.
ConversionOptions StoredOptions(const SheetContext& c) {
  ConversionOptions o;
  o.Settings = c.settings;
  o.ProgramDir = c.program_dir;
  const TProfile p(ini::kSectionConvert, c.ini_path);
  o.OutputFormat = p.GetInt(ini::kKeyOutputFormat, ini::kDefaultOutputFormat);
  o.CutImage = p.GetInt(ini::kKeyCutImage, ini::kDefaultCutImage);
  o.ResizeOn = p.GetInt(ini::kKeyResizeOn, ini::kDefaultResizeOn);
  o.ResizeRate = p.GetInt(ini::kKeyResizeRate, ini::kDefaultResizeRate);
  p.GetString(ini::kKeyOutputDir, o.OutputDir);
  return o;
}

}  // namespace

SheetView::SheetView(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  // One cell is measured for all of them and the layout below goes in batches, so a long listing
  // does not hold up the window.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(true);
  setLayoutMode(QListView::Batched);
}

void SheetView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // A wheel notch is 120 units, so 240 gives two steps. A smaller turn gives none but is still
    // taken here, so the grid does not scroll while Ctrl is held.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) emit ZoomBy(steps);
    e->accept();
    return;
  }
  QListView::wheelEvent(e);
}

void SheetView::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal) return emit ZoomBy(1);
    if (e->key() == Qt::Key_Minus) return emit ZoomBy(-1);
  }
  QListView::keyPressEvent(e);
}

TSheetWindow::TSheetWindow(QWidget* parent, SheetContext context)
    : QWidget(parent, Qt::Window), context_(std::move(context)) {
  ThumbnailOptions options;
  options.Settings = context_.settings;
  options.ProgramDir = context_.program_dir;
  const unsigned threads = context_.threads
                               ? context_.threads
                               : static_cast<unsigned>(std::max(1, QThread::idealThreadCount()));
  model_ = new SheetModel(options, threads, this);
  view_ = new SheetView(this);
  view_->setModel(model_);
  show_small_ = new QCheckBox(QString::fromUtf8(sheet_text::kShowSmall), this);
  // Matches the model's starting state and is set before the toggled signal is connected, so it
  // causes no reset.
  show_small_->setChecked(true);
  convert_ = new QPushButton(QString::fromUtf8(sheet_text::kConvertSelection), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(show_small_);
  bar->addStretch(1);
  bar->addWidget(convert_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  request_ = new QTimer(this);
  request_->setSingleShot(true);
  // A zero interval fires once the pending events are through, so a burst of scroll steps ends in
  // one request.
  request_->setInterval(0);
  connect(request_, &QTimer::timeout, this, &TSheetWindow::RequestVisible);
  // start(int) would take the scroll position as the interval, hence the overload without
  // arguments.
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, request_,
          qOverload<>(&QTimer::start));
  connect(model_, &QAbstractItemModel::modelReset, request_, qOverload<>(&QTimer::start));
  connect(view_, &SheetView::ZoomBy, this, &TSheetWindow::Zoom);
  connect(view_, &QAbstractItemView::activated, this, &TSheetWindow::Pick);
  connect(show_small_, &QCheckBox::toggled, this,
          [this](bool all) { model_->SetFilter(all, MinSize(context_.settings)); });
  connect(convert_, &QPushButton::clicked, this, &TSheetWindow::ConvertSelection);
  Layout();
  resize(720, 560);
}

// The model, view, buttons and timer are children of this widget and are deleted by Qt; the
// model's own destructor then ends its workers.
TSheetWindow::~TSheetWindow() = default;

void TSheetWindow::Layout() {
  const int size = model_->ThumbSize();
  const int line = view_->fontMetrics().height();
  view_->setIconSize(QSize(size, size));
  view_->setGridSize(QSize(size + 24, size + 16 + kLabelLines * line));
  request_->start();
}

void TSheetWindow::Zoom(int steps) {
  model_->SetThumbSize(model_->ThumbSize() + steps * kZoomStep);
  Layout();
}

bool TSheetWindow::ShowFile(const std::string& path) {
  // Another picture of the folder shown keeps the sheet as it is: its place and selection.
  if (!model_->Listing().movie && !model_->Listing().items.empty() &&
      FileKindOf(path) != FileKind::kMovie && FileKindOf(path) != FileKind::kProjector &&
      FolderOf(path) == FolderOf(path_)) {
    path_ = path;
    return true;
  }
  SheetListing listing;
  const int r = ListSheet(path, context_.gif_bound, listing);
  path_ = path;
  setWindowTitle(QString::fromUtf8(sheet_text::kCaptionPrefix) +
                 QString::fromStdString(NameOf(path)));
  // An error also drops the items read before it: the sheet is then empty, though path_ and the
  // caption already name the new file.
  const bool any = r == 0 && !listing.items.empty();
  model_->SetListing(any ? std::move(listing) : SheetListing{});
  if (any) view_->setCurrentIndex(model_->index(0));
  return any;
}

void TSheetWindow::RequestVisible() {
  const QRect area = view_->viewport()->rect();
  std::vector<int> visible, next;
  const int rows = model_->rowCount();
  // Every row is measured. With a viewport 500 pixels high bottom() is 499, so rows whose top lies
  // from 500 to 998 count as the next screenful. Rows above the view are not asked for.
  for (int row = 0; row < rows; ++row) {
    const QRect r = view_->visualRect(model_->index(row));
    if (r.intersects(area))
      visible.push_back(row);
    else if (r.top() >= area.bottom() && r.top() < area.bottom() + area.height())
      next.push_back(row);  // the next screenful, after the visible ones
  }
  visible.insert(visible.end(), next.begin(), next.end());
  model_->Want(visible);
}

void TSheetWindow::Pick(const QModelIndex& index) {
  if (!index.isValid() || !on_pick) return;
  // A copy: showing the pick may list another file into the model.
  const SheetItem item = model_->Listing().items[model_->ItemOfRow(index.row())];
  on_pick(item);
}

int TSheetWindow::ConvertSelection() {
  QModelIndexList picked = view_->selectionModel()->selectedIndexes();
  if (picked.isEmpty()) return 0;
  const ConversionOptions options = StoredOptions(context_);
  if (options.OutputDir.empty()) return 0;
  ConversionEngine engine(options, {});
  const bool all = model_->ShowsAll();
  const CastSizeFilter filter = model_->RowFilter();
  // Members by movie, their indexes among the members the filter lets through; pictures each.
  std::map<std::pair<uint32_t, uint64_t>, std::vector<uint32_t>> members;
  const SheetListing& listing = model_->Listing();
  // For each item, the number of passing members before it in its own movie, which is its index
  // once the filter is applied. If the first and third of three members pass, the values are 0, 1,
  // 1 and the third is chosen as 1.
  std::vector<uint32_t> passed_before(listing.items.size(), 0);
  std::map<uint32_t, uint32_t> passed_in_section;
  for (size_t i = 0; i < listing.items.size(); ++i) {
    const SheetItem& it = listing.items[i];
    passed_before[i] = passed_in_section[it.section];
    if (all || SheetItemPasses(it, filter)) ++passed_in_section[it.section];
  }
  int written = 0;
  // selectedIndexes promises no row order. Sorting makes the indexes of each movie ascend and
  // converts pictures in the order of the sheet.
  std::sort(picked.begin(), picked.end());
  // Set and restored as a pair, so no return may come between the two.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const QModelIndex& index : picked) {
    const size_t i = model_->ItemOfRow(index.row());
    const SheetItem& it = listing.items[i];
    if (it.member)
      members[{it.section, it.movie_start}].push_back(passed_before[i]);
    else if (engine.ConvertFile(it.path, JoinPath(options.OutputDir, it.name), it.name, 1, 1))
      ++written;
  }
  // A movie's members go to OUTDIR/TITLE, a projector's to OUTDIR/PROJ/1, 2, ... as in a run.
  const std::string folder = StripExtension(JoinPath(options.OutputDir, NameOf(path_)));
  const bool projector = FileKindOf(path_) == FileKind::kProjector;
  if (projector && !members.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  for (const auto& [where, chosen] : members) {
    const std::string base = projector ? JoinPath(folder, std::to_string(where.first + 1)) : folder;
    written += engine.ConvertChosenMembers(path_, where.second, filter, chosen, base);
  }
  QApplication::restoreOverrideCursor();
  return written;
}
