#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The breakpoint lines of the open project's files, kept across restarts in
// breakpoints.json in the application-data folder: one object per project
// folder, mapping each file (relative to the folder, with '/') to its
// ascending 1-based lines. Written through a temporary file, so a failed
// write keeps the old file.
class BreakpointStore : public QObject
{
    Q_OBJECT

public:
    explicit BreakpointStore(QObject *parent = nullptr);

    // Takes the project's breakpoints from the file (it is small: read at
    // once); an empty path closes the project.
    void openProject(const QString &rootPath);
    QString projectRoot() const { return m_root; }

    QList<int> lines(const QString &path) const;
    // Stores the file's lines (sorted, each once) and writes the file when
    // they changed.
    void setLines(const QString &path, QList<int> lines);

    static QString storageFile();

signals:
    void changed(const QString &path);

private:
    QString keyOf(const QString &path) const;
    void save() const;

    QString m_root;
    QHash<QString, QList<int>> m_lines;
};
