/*
 * Keeps the breakpoint marks of shown documents, the stored lines and the running session in step,
 * and marks where the program stands. m_paths ties each shown document to its file, and marksOf()
 * gives marks only for a document registered there. Each stop leaves its top frame in m_lastStop,
 * so the next stop knows which line a step ran. showMarks() draws a file's stopped line and note
 * from m_execution and m_note, so these must be set before it is called.
 */
#include "features/debug/debug_controller.h"

#include "features/debug/breakpoint_store.h"
#include "features/debug/debug_session.h"
#include "features/debug/inline_values.h"
#include "features/editor/line_marks.h"
#include "features/editor/syntax_highlighter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <memory>

DebugController::DebugController(DebugSession &session, BreakpointStore &store, DocumentLookup documentOf,
                                 QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(store)
    , m_documentOf(std::move(documentOf))
{
    connect(&session, &DebugSession::breakpointsPlaced, this, &DebugController::onBreakpointsPlaced);
    // The session emits stopped() before frameSelected(), so the old note is gone and the new stop
    // recorded before the new line is marked.
    connect(&session, &DebugSession::stopped, this, &DebugController::onStopped);
    connect(&session, &DebugSession::frameSelected, this, &DebugController::onFrameSelected);
    connect(&session, &DebugSession::ended, this, &DebugController::onEnded);
    connect(&session, &DebugSession::stateChanged, this, [this](DebugState state) {
        // Only a step keeps the stopped line marked until the next stop:
        // after continue the program may run on for long.
        if (state == DebugState::running && !m_stepping)
            setExecution(std::nullopt);
    });
}

// Only a document that was shown has its file's breakpoints.
LineMarks *DebugController::marksOf(const QString &path) const
{
    QTextDocument *document = m_documentOf(path);
    // A document not yet registered under this path gives nullptr, so its marks, still without the
    // stored breakpoints, are not taken for the file's own.
    return document && m_paths.value(document) == path ? &LineMarks::of(*document) : nullptr;
}

void DebugController::documentShown(const QString &path, QTextDocument &document)
{
    // Looked up before the insertion, which would make the document known. A known document only
    // has its path updated and keeps its marks.
    const bool known = m_paths.contains(&document);
    m_paths.insert(&document, path);
    if (!known) {
        LineMarks &marks = LineMarks::of(document);
        m_changingMarks = true;
        marks.setBreakpointLines(m_store.lines(path));
        m_changingMarks = false;
        // Connected after the stored lines are in place, and once per document, since a known one
        // skips this block.
        connect(&marks, &LineMarks::breakpointsChanged, this, [this, doc = &document] { onBreakpointsChanged(doc); });
        // The entry must go with the document: onEnded() dereferences the keys, and a new document
        // could get the same address.
        connect(&document, &QObject::destroyed, this, [this, doc = &document] { m_paths.remove(doc); });
    }
    showMarks(path);
}

void DebugController::recordBreakpoints(const QString &path)
{
    // A file without marks keeps its stored lines instead of having them replaced by an empty
    // list.
    if (const LineMarks *marks = marksOf(path))
        m_store.setLines(path, marks->breakpointLines());
}

void DebugController::onBreakpointsChanged(QTextDocument *document)
{
    if (m_changingMarks)
        return;
    const QString path = m_paths.value(document);
    if (path.isEmpty())
        return;
    const QList<int> lines = LineMarks::of(*document).breakpointLines();
    m_store.setLines(path, lines);
    // The session ignores the call unless this is the file being debugged, so no check is needed
    // here.
    m_session.setBreakpoints(path, lines);
}

// Each breakpoint moves to the line the adapter placed it on; when any moved,
// the new lines are stored and sent again, once, and answered where they are.
void DebugController::onBreakpointsPlaced(const QString &path, const QList<PlacedBreakpoint> &placed)
{
    LineMarks *marks = marksOf(path);
    if (!marks)
        return;
    const QList<int> requested = marks->breakpointLines();
    m_changingMarks = true;
    for (const PlacedBreakpoint &breakpoint : placed)
        marks->placeBreakpoint(breakpoint.requestedLine, breakpoint.line, breakpoint.verified);
    m_changingMarks = false;
    if (marks->breakpointLines() != requested)
        onBreakpointsChanged(m_documentOf(path));
}

bool DebugController::start(const QString &path)
{
    const LineMarks *marks = marksOf(path);
    // A file that has not been shown has no marks, so its stored lines are used.
    const QList<int> lines = marks ? marks->breakpointLines() : m_store.lines(path);
    m_lastStop.reset();
    return m_session.start(path, lines);
}

void DebugController::step(void (DebugSession::*command)())
{
    // Set before the command runs, because the session changes its state inside that call and the
    // stateChanged handler reads this flag.
    m_stepping = command != &DebugSession::continueRun;
    (m_session.*command)();
    // If the command did not leave the program running, the flag drops, so a later stop is not
    // taken for the end of a step.
    m_stepping = m_stepping && m_session.state() == DebugState::running;
}

void DebugController::continueRun()
{
    step(&DebugSession::continueRun);
}

void DebugController::stepOver()
{
    step(&DebugSession::stepOver);
}

void DebugController::stepIn()
{
    step(&DebugSession::stepIn);
}

void DebugController::stepOut()
{
    step(&DebugSession::stepOut);
}

void DebugController::onStopped()
{
    // The last stop's place is the line that has just run; this stop's top frame then takes its
    // place. With an empty stack nothing is kept, and the next stop writes no note.
    const std::optional<StopPlace> ran = std::exchange(m_lastStop, std::nullopt);
    if (!m_session.frames().isEmpty()) {
        const DebugFrame &top = m_session.frames().first();
        m_lastStop = StopPlace{top.path, top.line, top.id, top.name};
    }
    const bool stepped = std::exchange(m_stepping, false);
    m_note.reset();
    m_noteText.clear();
    // The note is already cleared, so this redraw removes it from the document where it stood.
    if (ran)
        showMarks(ran->path);
    // After continue many lines may have run, so values are noted only for a step with a known
    // starting line.
    if (stepped && ran)
        noteValues(*ran);
}

// The names of the line that ran, evaluated in the call that ran it, if that
// call is still on the stack (a step out of a function leaves no note).
void DebugController::noteValues(const StopPlace &ran)
{
    // Both id and name must match, so a different call that now has the same id gets no note.
    const auto frame = std::find_if(m_session.frames().cbegin(), m_session.frames().cend(),
                                    [&ran](const DebugFrame &f) { return f.id == ran.frameId && f.name == ran.frameName; });
    QTextDocument *document = m_documentOf(ran.path);
    if (frame == m_session.frames().cend() || !document)
        return;
    const QTextBlock block = document->findBlockByNumber(ran.line - 1);
    // The state the line starts in, as the highlighter left it in the line above.
    const ScanState entry = knownScanState(block.previous().userState()).value_or(ScanState::normal);
    const QStringList names = inline_values::namesOnLine(block.text(), entry);
    if (names.isEmpty())
        return;
    const int stop = m_session.stopCount();
    auto values = std::make_shared<QList<DebugVariable>>(names.size());
    // The answers come separately. For three names the first two only fill their slots, and the
    // third, bringing the counter to 0, writes the note.
    auto waiting = std::make_shared<qsizetype>(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The frame is named outright: no frame is selected yet when onStopped() runs, and after a
        // step into a function the top one is a different call.
        m_session.evaluate(names[i], frame->id, QStringLiteral("hover"), this,
                           [this, ran, stop, values, waiting, i](const DebugVariable &value) {
                               (*values)[i] = value;
                               if (--*waiting > 0 || stop != m_session.stopCount())
                                   return;
                               m_note = ran;
                               m_noteText = inline_values::noteText(*values);
                               showMarks(ran.path);
                           });
    }
}

void DebugController::onFrameSelected()
{
    const std::optional<DebugFrame> frame = m_session.selectedFrame();
    // The session also emits frameSelected() when it ends, with no frame to show.
    if (!frame)
        return;
    const StopPlace place{frame->path, frame->line, frame->id, frame->name};
    // Set before the signal, so a receiver that opens the file and calls documentShown() gets the
    // line marked.
    setExecution(place);
    emit locationShown(frame->path, frame->line);
}

void DebugController::onEnded()
{
    m_lastStop.reset();
    m_note.reset();
    m_noteText.clear();
    m_stepping = false;
    setExecution(std::nullopt);
    for (auto entry = m_paths.cbegin(); entry != m_paths.cend(); ++entry) {
        LineMarks &marks = LineMarks::of(*entry.key());
        marks.setNote(0, QString());
        marks.clearUnverified();
    }
}

void DebugController::setExecution(std::optional<StopPlace> place)
{
    const std::optional<StopPlace> old = std::exchange(m_execution, place);
    if (old)
        showMarks(old->path);
    // The redraw of the old file already used the new place, so a second one is needed only when
    // the file differs.
    if (place && (!old || old->path != place->path))
        showMarks(place->path);
}

// The stopped line and the note, in the file's document if it has one.
void DebugController::showMarks(const QString &path)
{
    LineMarks *marks = marksOf(path);
    if (!marks)
        return;
    marks->setExecutionLine(m_execution && m_execution->path == path ? m_execution->line : 0);
    if (m_note && m_note->path == path)
        marks->setNote(m_note->line, m_noteText);
    else
        marks->setNote(0, QString());
}
