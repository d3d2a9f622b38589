/*
 * Presents a DataGrid to Qt's views as a flat, read-only table. Row count, column count and filter
 * text are a snapshot taken at construction or by Reload, and the cell texts are fetched together
 * when the first one is asked for. The owner checks Stale and calls Reload when the grid has moved
 * on; until then the counts stay fixed, as Qt requires between resets. Captions and alignment are
 * read from the grid on every request.
 */
#include "velmora/ui/qt/QtGridModel.h"

#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Error.h"
#include "velmora/util/DataGrid.h"

namespace velmora::ui::qt {

QtGridModel::QtGridModel(util::DataGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    rows_ = grid_.RowCount();
    columns_ = grid_.ColumnCount();
    filter_ = FilterText();
}

// No record set, a closed one and a filter that is not a string all give the empty text, so
// switching among them does not count as a filter change.
std::string QtGridModel::FilterText() const {
    const auto& rs = grid_.DataSource();
    if (!rs || rs->State() != ado::adStateOpen) return {};
    const runtime::Variant filter = rs->Filter();
    return filter.IsString() ? filter.AsString() : std::string();
}

int QtGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int QtGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

void QtGridModel::ReadRows() const {
    if (read_) return;
    // Set before the fetch so that a failing read is not repeated for every cell painted. After a
    // failure the cells show as empty, and the error does not escape into Qt's painting code.
    read_ = true;
    try {
        texts_ = grid_.RowTexts(1, rows_);
    } catch (const runtime::Error&) {
        texts_.clear();
    }
}

QVariant QtGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        ReadRows();
        const auto r = static_cast<std::size_t>(index.row());
        const auto c = static_cast<std::size_t>(index.column());
        // The fetched texts may hold fewer rows or columns than the snapshot, notably none after a
        // failed read.
        if (r >= texts_.size() || c >= texts_[r].size()) return QString();
        return QString::fromStdString(texts_[r][c]);
    }
    if (role == Qt::TextAlignmentRole) {
        int alignment = util::DataGrid::dbgLeft;
        try {
            alignment = grid_.EffectiveAlignment(index.column());
        } catch (const runtime::Error&) {
        }
        const Qt::Alignment horizontal = alignment == util::DataGrid::dbgRight    ? Qt::AlignRight
                                         : alignment == util::DataGrid::dbgCenter ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

QVariant QtGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    // The caption comes from the live grid, which may by now have fewer columns than the snapshot,
    // so both limits are checked.
    if (section < 0 || section >= columns_ || section >= grid_.ColumnCount()) return {};
    return QString::fromStdString(grid_.Columns(section).Caption);
}

Qt::ItemFlags QtGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Comparing the filter text catches a new filter that happens to match as many rows as the old
// one.
bool QtGridModel::Stale() const {
    return grid_.RowCount() != rows_ || grid_.ColumnCount() != columns_ || FilterText() != filter_;
}

// The reset makes views drop their current index and selection, which
// QtChooserDialog::SyncFromModel then sets again. Clearing read_ delays the new fetch until a cell
// is next asked for.
void QtGridModel::Reload() {
    beginResetModel();
    rows_ = grid_.RowCount();
    columns_ = grid_.ColumnCount();
    filter_ = FilterText();
    read_ = false;
    texts_.clear();
    endResetModel();
}

} // namespace velmora::ui::qt
