// The grid over a QTableView whose model reads the grid's own texts, so a grid of thousands of
// rows keeps one copy of them and draws only the rows in view.
#include "vcl/Grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "vcl/Bridge.h"

// Model row r is grid row r + 1, because grid row 0 holds the titles and feeds the horizontal
// header; columns match one to one. The model stores nothing itself and reads the grid on every
// call.
struct TStringGrid::Impl : QAbstractTableModel {
  explicit Impl(TStringGrid* grid) : grid_(grid) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : grid_->RowCount() - 1;
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : grid_->ColCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole)
      return vcl::ToQString(grid_->Cells(index.column(), index.row() + 1));
    // The colour comes from the row's entry in rowColors_, so one colour covers a whole row.
    if (role == Qt::ForegroundRole)
      return vcl::ToQColor(grid_->rowColors_[static_cast<std::size_t>(index.row() + 1)]);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return vcl::ToQString(grid_->Cells(section, 0));
    return section + 1;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Row 0 repaints the column titles; any other row repaints all of its cells.
  void Changed(int row) {
    if (row == 0) {
      emit headerDataChanged(Qt::Horizontal, 0, grid_->ColCount() - 1);
    } else {
      emit dataChanged(index(row - 1, 0), index(row - 1, grid_->ColCount() - 1));
    }
  }

  TStringGrid* grid_;
  QTableView* view = nullptr;
};

TStringGrid::TStringGrid(TComponent* AOwner)
    : TWinControl(AOwner), impl_(std::make_unique<Impl>(this)) {
  auto* view = new QTableView;
  view->setModel(impl_.get());
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setDefaultSectionSize(18);
  impl_->view = view;
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged,
                   [this](const QModelIndex& current) {
                     // An invalid index becomes -1. OnSelectCell runs only when the grid row
                     // actually changes, so reselecting the current row is silent.
                     const int row = current.isValid() ? current.row() + 1 : -1;
                     if (row == row_) return;
                     row_ = row;
                     if (OnSelectCell) vcl::Guarded(this, [this] { OnSelectCell(this); });
                   });
  AttachWidget(view);
  SetColor(clWindow);
}

TStringGrid::~TStringGrid() {
  // The view goes with the control, after this; it must not read a model that is gone.
  impl_->view->setModel(nullptr);
}

// There is at least one column. Every row, the fixed one included, is padded with empty texts or
// cut to the new count.
void TStringGrid::SetColCount(int count) {
  colCount_ = std::max(1, count);
  for (auto& row : rows_) row.resize(static_cast<std::size_t>(colCount_));
  Reset();
}

// The fixed row always stays: SetRowCount(0) leaves one row and the view none. New rows get empty
// texts and the default colour.
void TStringGrid::SetRowCount(int count) {
  const auto rows = static_cast<std::size_t>(std::max(1, count));
  rows_.resize(rows, std::vector<String>(static_cast<std::size_t>(colCount_)));
  rowColors_.resize(rows, clWindowText);
  Reset();
}

String TStringGrid::Cells(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return {};
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const String& text) {
  if (row < 0 || col < 0 || col >= colCount_) return;
  // Writing below the last row grows the grid: SetCells(0, 5, ...) on a 3-row grid makes 6 rows
  // and resets Row() to -1.
  if (row >= RowCount()) SetRowCount(row + 1);
  rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  impl_->Changed(row);
}

void TStringGrid::SetRows(std::vector<std::vector<String>> rows) {
  // Only the fixed row is kept; each given row is padded or cut to ColCount, and every colour, the
  // title row's too, goes back to the default.
  rows_.resize(1);
  for (auto& row : rows) {
    row.resize(static_cast<std::size_t>(colCount_));
    rows_.push_back(std::move(row));
  }
  rowColors_.assign(rows_.size(), clWindowText);
  Reset();
}

void TStringGrid::SetColWidth(int col, int pixels) {
  impl_->view->setColumnWidth(col, pixels);
}

int TStringGrid::ColWidth(int col) const {
  return impl_->view->columnWidth(col);
}

void TStringGrid::SetRowColor(int row, TColor color) {
  if (row < 0 || row >= RowCount()) return;
  rowColors_[static_cast<std::size_t>(row)] = color;
  impl_->Changed(row);
}

void TStringGrid::SetRow(int row) {
  // An out-of-range row deselects; clearing the current index lets the constructor's handler set
  // Row() to -1.
  if (row < 1 || row >= RowCount()) {
    impl_->view->selectionModel()->clearCurrentIndex();
    impl_->view->clearSelection();
    return;
  }
  // selectRow also makes the row current, so Row() and OnSelectCell follow through the handler.
  impl_->view->selectRow(row - 1);
  impl_->view->scrollTo(impl_->index(row - 1, 0));
}

void TStringGrid::SetMultiSelect(bool multiple) {
  impl_->view->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

std::vector<int> TStringGrid::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : impl_->view->selectionModel()->selectedRows())
    rows.push_back(index.row() + 1);
  // Sorted so the rows come out in ascending order, whatever order the selection model lists them
  // in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TStringGrid::SelectRows(const std::vector<int>& rows) {
  if (impl_->view->selectionMode() == QAbstractItemView::SingleSelection) {
    if (!rows.empty()) SetRow(rows.front());
    return;
  }
  QItemSelection selection;
  for (const int row : rows) {
    // Rows outside 1 .. RowCount() - 1 are skipped.
    if (row < 1 || row >= RowCount()) continue;
    selection.select(impl_->index(row - 1, 0), impl_->index(row - 1, colCount_ - 1));
  }
  // ClearAndSelect replaces the earlier selection, so an empty list deselects everything; the
  // current row, and so Row(), is left unchanged.
  impl_->view->selectionModel()->select(
      selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TStringGrid::Reset() {
  // row_ is cleared before the model reset, so if the view then reports its current row as gone,
  // the handler sees no change and OnSelectCell stays silent.
  row_ = -1;
  impl_->Reset();
}
