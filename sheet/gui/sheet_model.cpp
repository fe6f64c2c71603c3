/*
 * Keeps the rows that Qt's view shows and joins them to thumbnails made by a worker queue. Rows
 * and items are two numberings: shown_ maps a row to its item and row_of_item_ maps back, while
 * the cache, the failures and the queue go by item, so a filter change loses no thumbnail. Results
 * are posted to the model's own thread, where Arrived stores them and announces the row. After a
 * new listing or size the owner has to call Want, or the cells stay placeholders.
 */
#include "sheet/gui/sheet_model.h"

#include <QImage>
#include <QPainter>

#include "sheet/sheet_picture.h"
#include "sheet/sheet_texts.h"

namespace {

// A 24-bit bottom-up DIB as a QImage of its own (made on the worker thread).
QImage ImageOf(const DibSlot& slot) {
  const TDib dib(slot.get(), false);
  if (!dib.IsOk() || dib.BitsPerPixel() != 24) return {};
  QImage image(dib.Width(), dib.Height(), QImage::Format_RGB888);
  // The DIB's pixels are blue, green, red and RGB888 wants red first, so the outer two bytes
  // change places. QImage pads its rows to four bytes, hence scanLine for each row.
  for (int y = 0; y < dib.Height(); ++y) {
    const uint8_t* in = dib.Row(y);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < dib.Width(); ++x) {
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  return image;
}

}  // namespace

SheetModel::SheetModel(const ThumbnailOptions& options, unsigned threads, QObject* parent)
    : QAbstractListModel(parent), options_(options), threads_(threads) {
  cache_.setMaxCost(kCacheBytes);
}

SheetModel::~SheetModel() {
  queue_.reset();  // the workers end before anything they post to goes
}

void SheetModel::SetListing(SheetListing listing) {
  beginResetModel();
  queue_.reset();
  listing_ = std::move(listing);
  cache_.clear();
  failures_.clear();
  // Cells of an earlier listing may still be on their way: they carry its number.
  const int listing_number = ++listing_number_;
  queue_ = std::make_unique<ThumbnailQueue>(
      listing_.items, options_, threads_,
      [this, listing_number](size_t item, uint32_t size, SheetFailure failure, DibSlot&& slot,
                             uint32_t w, uint32_t h) {
        QImage image = failure == SheetFailure::kNone ? ImageOf(slot) : QImage();
        // Workers hand over a QImage because a QPixmap belongs to the GUI thread. The queued call
        // makes Arrived run on the model's thread, so the cache and the row maps need no lock.
        QMetaObject::invokeMethod(
            this,
            [=, this] {
              if (listing_number == listing_number_)
                Arrived(item, static_cast<int>(size), failure, image, w, h);
            },
            Qt::QueuedConnection);
      });
  Rebuild();
  endResetModel();
}

void SheetModel::Rebuild() {
  shown_.clear();
  // Items start as hidden and those let through get consecutive rows. With items 0 to 3 and item 1
  // filtered out, shown_ is 0, 2, 3 and row_of_item_ is 0, -1, 1, 2.
  row_of_item_.assign(listing_.items.size(), -1);
  for (size_t i = 0; i < listing_.items.size(); ++i) {
    if (!show_all_ && !SheetItemPasses(listing_.items[i], filter_)) continue;
    row_of_item_[i] = static_cast<int>(shown_.size());
    shown_.push_back(i);
  }
}

void SheetModel::SetFilter(bool show_all, CastSizeFilter filter) {
  beginResetModel();
  show_all_ = show_all;
  filter_ = filter;
  Rebuild();
  endResetModel();
}

void SheetModel::SetThumbSize(int size) {
  size = std::clamp(size, kMinThumb, kMaxThumb);
  if (size == size_) return;
  size_ = size;
  // Cells fall back to placeholders at once, and results still coming for the old size are turned
  // away in Arrived.
  cache_.clear();
  failures_.clear();
  if (queue_) queue_->Want({}, static_cast<uint32_t>(size_));
  if (!shown_.empty()) emit dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1));
}

bool SheetModel::HasThumbnail(int row) const {
  const size_t item = ItemOfRow(row);
  // A failure counts as an answer, so a broken item is not asked for again until the size or the
  // listing changes.
  return cache_.contains(Key(item)) || failures_.count(item) != 0;
}

void SheetModel::Want(const std::vector<int>& rows) {
  if (!queue_) return;
  std::vector<size_t> items;
  items.reserve(rows.size());
  for (int row : rows)
    if (row >= 0 && row < rowCount() && !HasThumbnail(row)) items.push_back(ItemOfRow(row));
  queue_->Want(items, static_cast<uint32_t>(size_));
}

void SheetModel::Arrived(size_t item, int size, SheetFailure failure, const QImage& image,
                         uint32_t width, uint32_t height) {
  if (size != size_ || item >= listing_.items.size()) return;  // made for an older zoom
  ++arrivals_;
  if (failure == SheetFailure::kNone && !image.isNull()) {
    auto* pixmap = new QPixmap(QPixmap::fromImage(image));
    // The cache owns the pixmap and may delete it at a later insert. Its cost is the image's
    // bytes: 128 by 128 takes 49152, so 2048 such thumbnails fill the budget.
    cache_.insert(Key(item), pixmap, static_cast<qint64>(image.sizeInBytes()));
    SheetItem& it = listing_.items[item];
    if (it.member) {
      it.width = width;
      it.height = height;
    }
  } else {
    // An empty image that came without a failure is recorded as damaged, so the cell does not wait
    // forever.
    failures_[item] = {size, failure == SheetFailure::kNone ? SheetFailure::kDamaged : failure};
  }
  const int row = row_of_item_[item];
  // A filtered-out item keeps its result for later but has no row to announce.
  if (row < 0) return;
  emit dataChanged(index(row), index(row));
  emit ThumbnailArrived(row);
}

int SheetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QPixmap SheetModel::Placeholder(bool broken) const {
  if (placeholder_size_ != size_) {
    placeholders_[0] = placeholders_[1] = QPixmap();
    placeholder_size_ = size_;
  }
  QPixmap& p = placeholders_[broken ? 1 : 0];
  if (!p.isNull()) return p;
  p = QPixmap(size_, size_);
  p.fill(QColor(0xE8, 0xE8, 0xE8));
  if (broken) {
    QPainter painter(&p);
    painter.setPen(QPen(QColor(0xB0, 0x30, 0x30), 3));
    const int m = size_ / 4;
    painter.drawLine(m, m, size_ - m, size_ - m);
    painter.drawLine(size_ - m, m, m, size_ - m);
  }
  return p;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t item = ItemOfRow(index.row());
  const SheetItem& it = listing_.items[item];
  const auto failed = failures_.find(item);
  switch (role) {
    case Qt::DisplayRole: {
      QString text = QString::fromStdString(SheetTitleLine(it) + "\n" + SheetSizeLine(it));
      // A projector's movies are told apart under each cell.
      if (listing_.sections > 1)
        text += "\n" + QString::fromUtf8(sheet_text::kSectionFormat).arg(it.section + 1);
      return text;
    }
    case Qt::DecorationRole:
      // object() also marks the entry as recently used, so cells being painted are the last to be
      // evicted. An evicted one shows the waiting placeholder until it is made again.
      if (const QPixmap* p = cache_.object(Key(item))) return *p;
      return Placeholder(failed != failures_.end());
    case Qt::ToolTipRole:
      if (failed != failures_.end()) return QString::fromUtf8(SheetFailureText(failed->second.why));
      return QString::fromStdString(it.path);
    default:
      return {};
  }
}
