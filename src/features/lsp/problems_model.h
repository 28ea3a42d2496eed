#pragma once

#include "features/lsp/lsp_types.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The problems of every open file, one row each: files in the order their
// first problems came, problems in source order.
class ProblemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Besides these, rows answer the search list's roles: an error icon and
    // the place at the trailing edge.
    enum Role { pathRole = Qt::UserRole + 16, fileNameRole, lineRole, columnRole, severityRole, placeRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the problems of one file; an empty list removes the file.
    void setDiagnostics(const QString &path, const QList<LspDiagnostic> &diagnostics);
    void removeFile(const QString &path) { setDiagnostics(path, {}); }
    void clear();

    QList<LspDiagnostic> diagnostics(const QString &path) const;
    int errorCount() const;
    // The file and 0-based position of a row.
    LspLocation location(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row
    {
        QString path;
        LspDiagnostic diagnostic;
    };

    QList<Row> m_rows;
};
