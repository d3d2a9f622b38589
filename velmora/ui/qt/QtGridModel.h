#pragma once
// QtGridModel is the item model a QTableView shows the lookup chooser's grid through: a read-only
// table over the cell texts of a util::DataGrid (the rows of its record set as the grid formats
// them, its column captions as headers, its columns' alignments). The chooser's window
// (QtChooserDialog) owns it; the grid outlives it. The rows are read once, in one pass, the first
// time a cell is asked for after Reload; the record set's searches move its current row but not
// its rows, so the window reloads only when Stale() says the rows may have changed (a filter, a
// different number of rows or columns). An error the grid raises while a cell is read shows as an
// empty cell: the toolkit's painting cannot take it.
#include <cstdint>
#include <string>
#include <vector>

#include <QAbstractTableModel>

namespace velmora::util {
class DataGrid;
}

namespace velmora::ui::qt {

class QtGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QtGridModel(util::DataGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the cell's text as the grid shows it; TextAlignmentRole: the column's alignment
    // (left, right, centre; numbers and dates to the right for the general alignment).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal: the column captions; vertical: the row positions from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Cells are enabled and selectable, never editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // True when the grid's rows or columns may no longer be the ones shown: a different filter, row
    // count or column count than at the last Reload.
    bool Stale() const;
    // Shows the grid's rows and columns anew (a model reset).
    void Reload();

private:
    // The grid's record-set filter as text ("" for none).
    std::string FilterText() const;
    void ReadRows() const;

    util::DataGrid& grid_;
    int rows_ = 0;
    int columns_ = 0;
    std::string filter_;
    mutable bool read_ = false;
    mutable std::vector<std::vector<std::string>> texts_;
};

} // namespace velmora::ui::qt
