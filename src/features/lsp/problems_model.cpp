/*
 * Holds the problems of several files as one flat list of rows, where the rows of a file stay
 * together. setDiagnostics() is the way in: it builds a new list with one file's rows exchanged
 * and swaps it in under a model reset. Views then read rows through data(), which turns the stored
 * 0-based positions into 1-based ones, while location() hands them out unchanged.
 */
#include "features/lsp/problems_model.h"

#include "core/icons.h"
#include "core/paths.h"
#include "core/search_result_delegate.h"

#include <algorithm>

void ProblemsModel::setDiagnostics(const QString &path, const QList<LspDiagnostic> &diagnostics)
{
    // A file without rows that still has no problems changes nothing, so views are spared a reset,
    // which would cost them their selection.
    const bool known = std::any_of(m_rows.cbegin(), m_rows.cend(), [&path](const Row &row) { return row.path == path; });
    if (!known && diagnostics.isEmpty())
        return;
    // The file keeps its place among the others; a new one goes last.
    QList<Row> rows;
    rows.reserve(m_rows.size() + diagnostics.size());
    bool placed = false;
    // Also marks the file as placed when the list is empty; its old rows are then skipped and
    // nothing takes their place.
    const auto place = [&] {
        for (const LspDiagnostic &diagnostic : diagnostics)
            rows.append({path, diagnostic});
        placed = true;
    };
    // The first old row of the file is where the new ones go, and its other old rows are dropped.
    // Rows A1 A2 B1 with the new list A3 for A become A3 B1.
    for (const Row &row : std::as_const(m_rows)) {
        if (row.path != path)
            rows.append(row);
        else if (!placed)
            place();
    }
    if (!placed)
        place();
    // The new list is complete before the reset begins, so only the swap happens between the two
    // signals.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ProblemsModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QList<LspDiagnostic> ProblemsModel::diagnostics(const QString &path) const
{
    QList<LspDiagnostic> found;
    for (const Row &row : m_rows) {
        if (row.path == path)
            found.append(row.diagnostic);
    }
    return found;
}

int ProblemsModel::errorCount() const
{
    // Counts severity 1 only; warnings, information and hints are left out.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.diagnostic.severity == 1; }));
}

LspLocation ProblemsModel::location(int row) const
{
    // A row out of range gives a location with an empty path, which callers can test for.
    if (row < 0 || row >= m_rows.size())
        return {};
    return {m_rows.at(row).path, m_rows.at(row).diagnostic.range};
}

int ProblemsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = m_rows.at(index.row());
    const LspPosition start = row.diagnostic.range.start;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row.diagnostic.message;
    case pathRole:
        return row.path;
    case fileNameRole:
        return paths::fileName(row.path);
    case lineRole:
        return start.line + 1;
    case columnRole:
        return start.character + 1;
    case severityRole:
        return row.diagnostic.severity;
    // The icon is the same for each severity; severityRole tells them apart.
    case search_result_roles::glyph:
        return int(icons::errorOutline);
    case search_result_roles::trailing:
    case placeRole:
        // As tarvik prints places: FILE:LINE:COLUMN, 1-based.
        return QStringLiteral("%1:%2:%3").arg(paths::fileName(row.path)).arg(start.line + 1).arg(start.character + 1);
    default:
        return {};
    }
}
