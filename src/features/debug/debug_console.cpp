/*
 * Text from the session's signals and from typed lines is queued in m_pending as coloured pieces,
 * and a zero-interval timer has flush() write the queue to the view in one edit. submit() goes by
 * the session's state to decide whether a typed line is evaluated, sent to the program or left in
 * the field. The same state, together with m_waitingForInput, sets the input's hint, its enabling
 * and its top edge. Lines that must stand alone go through appendLine(), which checks how the text
 * before them ends.
 */
#include "features/debug/debug_console.h"

#include "core/colors.h"
#include "core/paths.h"
#include "core/tab_keeper.h"
#include "core/theme.h"
#include "features/debug/debug_session.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A line longer than this is cut, so no single line stalls the view.
constexpr qsizetype maxPieceLength = 100'000;

const QString promptMark = QStringLiteral("› ");

} // namespace

DebugConsole::DebugConsole(DebugSession &session, Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_theme(theme)
    , m_output(new QPlainTextEdit(this))
    , m_input(new QLineEdit(this))
    , m_flushTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("debugConsole"));
    // Without this attribute a QWidget subclass does not paint the background that applyTheme()
    // sets in its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    m_output->setReadOnly(true);
    m_output->setUndoRedoEnabled(false);
    m_output->setFrameShape(QFrame::NoFrame);
    m_output->setMaximumBlockCount(maxLines);
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_input->setObjectName(QStringLiteral("debugConsoleInput"));
    TabKeeper::install(m_input);
    m_input->installEventFilter(this);
    // The timer fires once, when control is back in the event loop, so all pieces appended before
    // then share one flush().
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(0);
    connect(m_flushTimer, &QTimer::timeout, this, &DebugConsole::flush);
    connect(m_input, &QLineEdit::returnPressed, this, &DebugConsole::submit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_output, 1);
    layout->addWidget(m_input);

    connect(&session, &DebugSession::stateChanged, this, [this](DebugState state) {
        if (state == DebugState::starting) {
            // Text still queued from the last session would otherwise be written into the view
            // after it was cleared.
            m_pending.clear();
            m_output->clear();
            appendLine(QStringLiteral("डिबग सुरु भयो: ") + paths::fileName(m_session.programPath()), Kind::note);
        }
        // Leaving the running state ends a wait for input, so the highlighted edge cannot outlast
        // it.
        if (state != DebugState::running)
            m_waitingForInput = false;
        showInputState();
    });
    connect(&session, &DebugSession::output, this, [this](const QString &category, const QString &text) {
        append(text, category == QLatin1String("stderr")    ? Kind::error
                     : category == QLatin1String("console") ? Kind::note
                                                             : Kind::output);
    });
    connect(&session, &DebugSession::stopped, this, [this](const QString &reason, const QString &description) {
        if (reason == QLatin1String("exception"))
            appendLine(QStringLiteral("त्रुटिमा रोकियो: ") + description, Kind::error);
    });
    connect(&session, &DebugSession::inputWaitChanged, this, [this](bool waiting) {
        m_waitingForInput = waiting;
        showInputState();
        if (waiting)
            emit inputWanted();
    });
    // Verified breakpoints print nothing. The line named here is the one the adapter answered
    // with, which can differ from the requested one.
    connect(&session, &DebugSession::breakpointsPlaced, this,
            [this](const QString &, const QList<PlacedBreakpoint> &placed) {
                for (const PlacedBreakpoint &breakpoint : placed) {
                    if (!breakpoint.verified)
                        appendLine(QStringLiteral("लाइन %1 को ब्रेकपोइन्ट: %2").arg(breakpoint.line).arg(breakpoint.message),
                                   Kind::note);
                }
            });
    connect(&session, &DebugSession::failed, this, [this](const QString &message) { appendLine(message, Kind::error); });
    connect(&session, &DebugSession::ended, this, &DebugConsole::onEnded);
    connect(&theme, &Theme::changed, this, &DebugConsole::applyTheme);
    applyTheme();
    showInputState();
}

// Joins the view and the queue, so the result does not depend on whether flush() has run yet.
QString DebugConsole::text() const
{
    QString text = m_output->toPlainText();
    for (const auto &[piece, kind] : m_pending)
        text += piece;
    return text;
}

void DebugConsole::onEnded(std::optional<int> exitCode)
{
    // The test is whether a code is present, not its value: exit code 0 still reads as a finished
    // program, while no code means the session ended without one being reported.
    appendLine(exitCode ? QStringLiteral("प्रोग्राम सकियो (निकास कोड %1)").arg(*exitCode)
                        : QStringLiteral("डिबग सत्र रोकियो"),
               Kind::note);
}

void DebugConsole::append(const QString &text, Kind kind)
{
    if (text.isEmpty())
        return;
    // The limit counts the whole piece: 100,005 characters become the first 100,000 and an
    // ellipsis. A final newline is lost in the cut, and appendLine() sees that when it looks at
    // the piece's end.
    m_pending.append({text.size() > maxPieceLength ? text.first(maxPieceLength) + u'…' : text, kind});
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

// Notes, echoes and results stand on lines of their own.
void DebugConsole::appendLine(const QString &text, Kind kind)
{
    // The last queued piece decides if there is one, since it comes after all that the view holds;
    // otherwise an empty last block means a line start. After a queued "abc" the note "x" becomes
    // "\nx\n", after "abc\n" it stays "x\n".
    const bool atLineStart =
        m_pending.isEmpty() ? m_output->document()->lastBlock().text().isEmpty() : m_pending.last().first.endsWith(u'\n');
    append((atLineStart ? QString() : QStringLiteral("\n")) + text + u'\n', kind);
}

void DebugConsole::flush()
{
    QScrollBar *bar = m_output->verticalScrollBar();
    // Read before the insertion, which raises the maximum. A view at the bottom follows the new
    // text; one the user has scrolled up stays where it is.
    const bool atBottom = bar->value() == bar->maximum();
    // Inserting through the view's own cursor would replace text the user has selected.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    // The edit block joins the insertions into one change, so the document is laid out once per
    // batch.
    cursor.beginEditBlock();
    for (const auto &[text, kind] : std::as_const(m_pending)) {
        QTextCharFormat format;
        switch (kind) {
        case Kind::output:
            format.setForeground(colors::of(colors::text));
            break;
        case Kind::error:
            format.setForeground(colors::of(colors::errorBright));
            break;
        case Kind::note:
            format.setForeground(colors::of(colors::dimText));
            break;
        case Kind::echo:
            format.setForeground(colors::of(colors::accentLight));
            break;
        case Kind::result:
            format.setForeground(colors::of(colors::success));
            break;
        }
        cursor.insertText(text, format);
    }
    cursor.endEditBlock();
    m_pending.clear();
    if (atBottom)
        bar->setValue(bar->maximum());
}

void DebugConsole::submit()
{
    const QString line = m_input->text();
    switch (m_session.state()) {
    case DebugState::stopped:
        // A blank expression is ignored, but a blank line typed while the program runs is sent, as
        // the program may be reading an empty line.
        if (line.trimmed().isEmpty())
            return;
        appendLine(promptMark + line, Kind::echo);
        // Frame id 0 lets evaluate() take the selected frame. The answer comes later, so other
        // text can land between the echo and the result.
        m_session.evaluate(line, 0, QStringLiteral("repl"), this, [this](const DebugVariable &result) {
            appendLine(result.value, result.failed ? Kind::error : Kind::result);
        });
        break;
    case DebugState::running:
        // Shown as a terminal shows what is typed: as part of the program's text.
        append(line + u'\n', Kind::echo);
        m_session.sendInput(line);
        break;
    // Nothing takes a line in these states, so the field and the history are left as they are.
    case DebugState::idle:
    case DebugState::starting:
        return;
    }
    // Blank lines and direct repeats stay out of the history: a, a, b is kept as a, b.
    if (!line.trimmed().isEmpty() && (m_history.isEmpty() || m_history.last() != line))
        m_history.append(line);
    // One past the last entry stands for the new, empty line, so the next Up brings back the
    // latest entry.
    m_historyIndex = m_history.size();
    m_input->clear();
}

// Up and Down bring back earlier lines.
bool DebugConsole::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            recall(key == Qt::Key_Up ? -1 : 1);
            // Taking the key here keeps it from the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DebugConsole::recall(int step)
{
    if (m_history.isEmpty())
        return;
    // With three entries the index runs from 0 to 3. Up from 3 gives 2, the latest entry; Down
    // from 2 gives 3, which is no entry and empties the field. Clamping makes further presses stay
    // at either end.
    m_historyIndex = std::clamp<qsizetype>(m_historyIndex + step, 0, m_history.size());
    m_input->setText(m_historyIndex < m_history.size() ? m_history[m_historyIndex] : QString());
}

void DebugConsole::showInputState()
{
    switch (m_session.state()) {
    case DebugState::idle:
    case DebugState::starting:
        m_input->setPlaceholderText(QStringLiteral("डिबग (F6) सुरु गरेपछि यहाँ लेख्न सकिन्छ"));
        break;
    case DebugState::running:
        m_input->setPlaceholderText(m_waitingForInput
                                        ? QStringLiteral("प्रोग्राम इनपुट पर्खिरहेको छ: लेखेर Enter थिच्नुहोस्")
                                        : QStringLiteral("प्रोग्रामका लागि इनपुट लेख्नुहोस्"));
        break;
    case DebugState::stopped:
        m_input->setPlaceholderText(QStringLiteral("अभिव्यक्ति लेखेर Enter थिच्नुहोस्; यसको मान यहाँ देखिन्छ"));
        break;
    }
    // The field is off in the same two states in which submit() would ignore the line.
    m_input->setEnabled(m_session.state() == DebugState::running || m_session.state() == DebugState::stopped);
    styleInput();
}

// Text already in the view keeps the colours it was inserted with, because flush() stores them in
// the character formats; only later pieces take new ones.
void DebugConsole::applyTheme()
{
    setStyleSheet(QStringLiteral("#debugConsole { background: %1; }").arg(colors::css(colors::bottomPanel)));
    m_output->setFont(m_theme.codeFont(13));
    m_output->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; border: none;"
                                           " padding: %2px; }")
                                .arg(colors::css(colors::text))
                                .arg(m_theme.px(8)));
    m_input->setFont(m_theme.codeFont(13));
    styleInput();
}

// The input's top edge stands out while the program waits for it.
void DebugConsole::styleInput()
{
    const QRgb edge = m_waitingForInput ? colors::accent : colors::divider;
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none;"
                                          " border-top: %3px solid %4; padding: %5px %6px; }")
                               .arg(colors::css(colors::background), colors::css(colors::text))
                               .arg(m_theme.px(m_waitingForInput ? 2 : 1))
                               .arg(colors::css(edge))
                               .arg(m_theme.px(6))
                               .arg(m_theme.px(8)));
}
