#pragma once

#include "features/debug/debug_types.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BreakpointStore;
class DebugSession;
class LineMarks;
class QTextDocument;

// Ties the debug session to the documents of the open files (one each, kept
// while the project is open). Breakpoints set in a document go to the store and, while its program is debugged, to the
// adapter, which may move them to the next statement. Where the program
// stops is announced so the screen can open the file, and marked in its
// document. After a step the values of the names on the line that ran are
// noted after that line.
class DebugController : public QObject
{
    Q_OBJECT

public:
    // The document that holds a file's text now, or nullptr.
    using DocumentLookup = std::function<QTextDocument *(const QString &path)>;

    DebugController(DebugSession &session, BreakpointStore &store, DocumentLookup documentOf,
                    QObject *parent = nullptr);

    // The file's document, with all its text, is shown: the first time, it
    // gets the file's stored breakpoints; every time, the stopped line and
    // note that lie in it. The document keeps its marks from then on.
    void documentShown(const QString &path, QTextDocument &document);
    // The breakpoints of the file's document as they stand go to the store
    // (the file was saved: the lines match the file again).
    void recordBreakpoints(const QString &path);

    // Debugs the file with its breakpoints; false while a session is on.
    bool start(const QString &path);
    void continueRun();
    void stepOver();
    void stepIn();
    void stepOut();

signals:
    // The program stopped, or another frame was chosen: the file to show,
    // with the line in view.
    void locationShown(const QString &path, int line);

private:
    struct StopPlace
    {
        QString path;
        int line = 0;
        int frameId = 0;
        QString frameName;
    };

    LineMarks *marksOf(const QString &path) const;
    void onBreakpointsChanged(QTextDocument *document);
    void onBreakpointsPlaced(const QString &path, const QList<PlacedBreakpoint> &placed);
    void onStopped();
    void onFrameSelected();
    void onEnded();
    void noteValues(const StopPlace &ran);
    void showMarks(const QString &path);
    void setExecution(std::optional<StopPlace> place);
    void step(void (DebugSession::*command)());

    DebugSession &m_session;
    BreakpointStore &m_store;
    DocumentLookup m_documentOf;
    // The file each document that was shown holds; it has its breakpoints.
    QHash<QTextDocument *, QString> m_paths;
    bool m_changingMarks = false; // the marks' changes made here are not sent back one by one
    bool m_stepping = false;
    // The top of the stack at the last stop: the line a step runs next.
    std::optional<StopPlace> m_lastStop;
    std::optional<StopPlace> m_execution;
    std::optional<StopPlace> m_note;
    QString m_noteText;
};
