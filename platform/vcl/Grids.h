// A grid of texts with one fixed row of column titles on top, and a selected row.
#pragma once

#include <memory>
#include <vector>

#include "vcl/Controls.h"

class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  // Row 0 is the fixed row: its cells are the column titles.
  int ColCount() const { return colCount_; }
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetRowCount(int count);  // at least the fixed row
  String Cells(int col, int row) const;
  void SetCells(int col, int row, const String& text);
  // Replaces every row below the fixed one at once; each row holds ColCount texts or fewer.
  void SetRows(std::vector<std::vector<String>> rows);
  void SetColWidth(int col, int pixels);
  int ColWidth(int col) const;
  // The text colour of one row (clWindowText unless set).
  void SetRowColor(int row, TColor color);

  // The selected row below the fixed one; -1 for none.
  int Row() const { return row_; }
  void SetRow(int row);
  TNotifyEvent OnSelectCell;  // the user or the program chose another row

  // Whether the user may select several rows (Ctrl and Shift with the mouse); Row() stays the one
  // chosen last. SetRow selects that row alone.
  void SetMultiSelect(bool multiple);
  // The selected rows below the fixed one, in order.
  std::vector<int> SelectedRows() const;
  // Selects those rows (the first alone unless several may be selected).
  void SelectRows(const std::vector<int>& rows);

  struct Impl;  // framework use only

 private:
  void Reset();

  int colCount_ = 1;
  std::vector<std::vector<String>> rows_{std::vector<String>(1)};
  std::vector<TColor> rowColors_{clWindowText};
  int row_ = -1;
  std::unique_ptr<Impl> impl_;
};
