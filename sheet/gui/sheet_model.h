// The sheet's cells for Qt's views: the listed items that pass the size filter, each with its
// thumbnail once a worker has made it (a placeholder until then), cached within a budget.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/sheet_items.h"
#include "sheet/thumbnail_queue.h"

class SheetModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kMinThumb = 64, kMaxThumb = 512, kDefaultThumb = 128;
  // Bytes of thumbnails kept; a cell scrolled back to after eviction is made again.
  static constexpr qint64 kCacheBytes = 96ll << 20;

  SheetModel(const ThumbnailOptions& options, unsigned threads, QObject* parent = nullptr);
  ~SheetModel() override;

  // Takes a new listing (the old cells and their work are dropped).
  void SetListing(SheetListing listing);
  const SheetListing& Listing() const { return listing_; }
  // Shows small members too, or only those above `filter`.
  void SetFilter(bool show_all, CastSizeFilter filter);
  bool ShowsAll() const { return show_all_; }
  // The size filter the rows follow ({0, 0} while small members are shown).
  CastSizeFilter RowFilter() const { return show_all_ ? CastSizeFilter{0, 0} : filter_; }
  void SetThumbSize(int size);
  int ThumbSize() const { return size_; }
  // The listed item of a row.
  size_t ItemOfRow(int row) const { return shown_[static_cast<size_t>(row)]; }
  // Asks for the thumbnails of these rows, most urgent first; rows with one are skipped.
  void Want(const std::vector<int>& rows);
  bool HasThumbnail(int row) const;
  // Thumbnails arrived so far (tests, benchmark).
  int Arrivals() const { return arrivals_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  void ThumbnailArrived(int row);

 private:
  struct Failure {
    int size;
    SheetFailure why;
  };
  void Arrived(size_t item, int size, SheetFailure failure, const QImage& image, uint32_t width,
               uint32_t height);
  void Rebuild();
  QPixmap Placeholder(bool broken) const;
  qint64 Key(size_t item) const { return static_cast<qint64>(item) << 12 | size_; }

  ThumbnailOptions options_;
  unsigned threads_;
  SheetListing listing_;
  std::vector<size_t> shown_;
  std::vector<int> row_of_item_;  // -1 when filtered out
  bool show_all_ = true;
  CastSizeFilter filter_{0, 0};
  int size_ = kDefaultThumb;
  mutable QCache<qint64, QPixmap> cache_;
  std::unordered_map<size_t, Failure> failures_;
  std::unique_ptr<ThumbnailQueue> queue_;
  int arrivals_ = 0;
  int listing_number_ = 0;           // counts SetListing calls
  mutable QPixmap placeholders_[2];  // waiting and broken, at placeholder_size_
  mutable int placeholder_size_ = 0;
};
