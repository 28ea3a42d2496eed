/*
 * Shows the manager's active session beside a column of tabs and acts on what is typed. The
 * manager holds the state: tabs and buttons call it, and its changed signal leads to rebuild,
 * which makes the tabs anew and swaps the view when another session is active. Typed text is kept
 * in the session too, so a view can be thrown away and built again without losing it. Return goes
 * to executeCommand, which feeds a running program, handles clearing and cd itself and hands other
 * commands to TerminalCommand; special keys come through eventFilter.
 */
#include "features/terminal/terminal_panel.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/single_click_button.h"
#include "core/theme.h"
#include "features/terminal/terminal_command.h"
#include "features/terminal/terminal_input_row.h"
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_output_view.h"
#include "features/terminal/terminal_session.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString promptSuffix = QStringLiteral("> ");
const QString newTerminalLabel = QStringLiteral("नयाँ टर्मिनल");

// One tab of the session column: the title and, when the session may be
// closed, a bin icon. A click elsewhere on the tab activates it.
class TerminalTab : public QWidget
{
public:
    TerminalTab(Theme &theme, const QString &title, bool isActive, std::function<void()> onTap,
                std::function<void()> onClose, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("terminalTab"));
        // A plain QWidget subclass paints the background of its style sheet only with this
        // attribute.
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("#terminalTab { border-left: %1px solid %2; background: %3; }")
                          .arg(theme.px(2))
                          .arg(isActive ? colors::css(colors::accent) : QStringLiteral("transparent"),
                               isActive ? colors::css(colors::bottomPanel) : QStringLiteral("transparent")));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(theme.px(10), theme.px(6), theme.px(8), theme.px(6));
        layout->setSpacing(theme.px(6));
        auto *label = new QLabel(this);
        label->setFont(theme.uiFont(12));
        label->setText(QFontMetrics(label->font()).elidedText(title, Qt::ElideRight, theme.px(110)));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(isActive ? 0xFFFFFFFF : colors::greyText)));
        layout->addWidget(label, 1);
        if (onClose) {
            m_close = new QToolButton(this);
            m_close->setAutoRaise(true);
            m_close->setIcon(icons::icon(theme, icons::deleteOutline,
                                         isActive ? colors::withOpacity(0xFFFFFFFF, 0.7)
                                                  : colors::of(colors::iconGrey),
                                         14));
            m_close->setIconSize(QSize(theme.px(14), theme.px(14)));
            m_close->setCursor(Qt::PointingHandCursor);
            QObject::connect(m_close, &QToolButton::clicked, this, std::move(onClose));
            // The next tab slides under the pointer: a double click closes one.
            SingleClickButton::install(m_close);
            layout->addWidget(m_close);
        }
    }

    QToolButton *closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QToolButton *m_close = nullptr;
};

// Shown when the manager has no session.
QWidget *emptyTerminal(Theme &theme, std::function<void()> onCreate, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->addStretch();
    auto *icon = new QLabel(icons::glyph(icons::terminal), widget);
    icon->setFont(theme.iconFont(40));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::iconGrey)));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("नयाँ टर्मिनल सिर्जना गर्नुहोस्"), widget);
    text->setFont(theme.uiFont(13));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto *button = new QPushButton(icons::icon(theme, icons::add, Qt::white, 16), newTerminalLabel, widget);
    button->setObjectName(QStringLiteral("newTerminalButton"));
    button->setFont(theme.uiFont(13));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; padding: %3px %4px; }")
                              .arg(colors::css(colors::accent))
                              .arg(theme.px(4))
                              .arg(theme.px(6))
                              .arg(theme.px(12)));
    QObject::connect(button, &QPushButton::clicked, widget, std::move(onCreate));
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch();
    return widget;
}

} // namespace

TerminalPanel::TerminalPanel(TerminalManager &manager, Theme &theme,
                             std::function<std::optional<QString>()> projectRoot, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_theme(theme)
    , m_projectRoot(std::move(projectRoot))
{
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new QWidget(this);
    m_leftLayout = new QVBoxLayout(m_left);
    m_leftLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_left, 1);
    m_tabColumn = new QWidget(this);
    m_tabColumn->setObjectName(QStringLiteral("terminalTabColumn"));
    m_tabColumn->setAttribute(Qt::WA_StyledBackground);
    m_tabLayout = new QVBoxLayout(m_tabColumn);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    row->addWidget(m_tabColumn);

    // Connected before ensureSession, so that a session it creates is shown through the signal.
    // applyTheme uses the tab column and both layouts, which therefore have to exist by now.
    connect(&m_manager, &TerminalManager::changed, this, &TerminalPanel::rebuild);
    connect(&m_theme, &Theme::changed, this, &TerminalPanel::applyTheme);
    applyTheme();
    ensureSession();
    rebuild();
}

QLineEdit *TerminalPanel::inputField() const
{
    return m_inputRow ? m_inputRow->field() : nullptr;
}

void TerminalPanel::applyTheme()
{
    setStyleSheet(QStringLiteral("TerminalPanel { background: %1; } #terminalTabColumn { background: %2; }")
                      .arg(colors::css(colors::bottomPanel), colors::css(colors::panel)));
    m_tabColumn->setFixedWidth(m_theme.px(160));
    // Widgets built from the theme's metrics are built again.
    m_shownSession = nullptr;
    // With no session recorded as shown, rebuild makes the view anew even for the same session;
    // typed text and cursor come back from the session.
    rebuild();
}

QString TerminalPanel::startFolder() const
{
    // Falls back to the working directory when there is no project root. A folder that cannot be
    // resolved is passed on as it is.
    const QString base = m_projectRoot().value_or(QDir::currentPath());
    return canonicalDir(base).value_or(base);
}

void TerminalPanel::ensureSession()
{
    if (m_manager.active())
        return;
    addTerminal();
}

void TerminalPanel::addTerminal()
{
    keepFocus(m_manager.create(startFolder()));
}

// The tab that was clicked is gone with its session; the keys go on to the
// active session's input, whichever session was closed.
void TerminalPanel::closeTerminal(int index)
{
    m_manager.close(index);
    if (m_manager.active())
        keepFocus(m_manager.active());
}

void TerminalPanel::keepFocus(TerminalSession *session)
{
    // Keeps the id and not the pointer, because the session may be closed and deleted before the
    // timer fires; ids are not used twice, so a later session cannot be mistaken for it.
    const int id = session->id();
    QTimer::singleShot(0, this, [this, id] {
        // Runs after the current event is done and sets the focus only if the session is still the
        // active one: of several requests in a row, those for sessions no longer active do
        // nothing.
        TerminalSession *active = m_manager.active();
        if (isVisible() && active && active->id() == id && inputField())
            inputField()->setFocus(Qt::OtherFocusReason);
    });
}

void TerminalPanel::rebuild()
{
    rebuildTabs();
    TerminalSession *active = m_manager.active();
    // Closing a background tab, for example, leaves the shown view alone with its selection and
    // scroll position; only another active session, or the null set by applyTheme, gets it
    // replaced.
    if (m_shownSession && m_shownSession == active && m_sessionContent)
        return;
    showSession(active);
}

void TerminalPanel::rebuildTabs()
{
    // Later, not now: the click that got here may still be inside one of them.
    while (QLayoutItem *item = m_tabLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<TerminalSession *> sessions = m_manager.sessions();
    for (int i = 0; i < sessions.size(); ++i) {
        // The index caught in both callbacks stays right because creating and closing emit
        // changed, which builds new tabs with new indexes.
        TerminalSession *session = sessions.at(i);
        // Even the last session can be closed, ending what runs in it.
        std::function<void()> onClose = [this, i] { closeTerminal(i); };
        auto *tab = new TerminalTab(m_theme, session->title(), i == m_manager.activeIndex(),
                                    [this, i, session] {
                                        // activate rebuilds the column and discards this tab,
                                        // which lives on until the event loop deletes it; the
                                        // callback can therefore go on to use its captures.
                                        m_manager.activate(i);
                                        keepFocus(session);
                                    },
                                    std::move(onClose), m_tabColumn);
        m_tabLayout->addWidget(tab);
    }
    auto *add = new QToolButton(m_tabColumn);
    add->setObjectName(QStringLiteral("addTerminalButton"));
    add->setAutoRaise(true);
    add->setToolTip(newTerminalLabel);
    add->setIcon(icons::icon(m_theme, icons::add, colors::of(colors::iconGrey), 18));
    add->setIconSize(QSize(m_theme.px(18), m_theme.px(18)));
    connect(add, &QToolButton::clicked, this, &TerminalPanel::addTerminal);
    m_tabLayout->addWidget(add, 0, Qt::AlignHCenter);
    m_tabLayout->addStretch();
}

void TerminalPanel::showSession(TerminalSession *session)
{
    if (m_sessionContent) {
        // Later, not now: the click that got here may still be inside it.
        m_leftLayout->removeWidget(m_sessionContent);
        m_sessionContent->hide();
        m_sessionContent->deleteLater();
        m_sessionContent = nullptr;
    }
    // Both belong to the content just given up, the row as a child of the view's viewport. Once
    // they are null, eventFilter no longer treats keys of the old field as input.
    m_outputView = nullptr;
    m_inputRow = nullptr;
    m_shownSession = session;
    if (!session) {
        m_sessionContent = emptyTerminal(m_theme, [this] { addTerminal(); }, m_left);
        m_leftLayout->addWidget(m_sessionContent);
        return;
    }
    m_outputView = new TerminalOutputView(*session, m_theme, m_left);
    // Relative paths: from the session's folder first, then from the project's.
    m_outputView->setLinkFolders([this, session] {
        // Runs anew at each lookup, so links follow a cd and a change of the project root.
        QStringList folders{session->currentDir()};
        if (const std::optional<QString> root = m_projectRoot())
            folders.append(*root);
        return folders;
    });
    connect(m_outputView, &TerminalOutputView::locationActivated, this, &TerminalPanel::locationActivated);
    m_sessionContent = m_outputView;
    m_inputRow = new TerminalInputRow(m_theme);
    m_inputRow->setPrompt(session->currentDir() + promptSuffix);
    QLineEdit *field = m_inputRow->field();
    // Filled before storeInput is connected: setText puts the cursor at the end, and storing that
    // would overwrite the saved cursor position before the next line reads it.
    field->setText(session->input());
    field->setCursorPosition(session->inputCursor());
    field->installEventFilter(this);
    m_outputView->setInputRow(m_inputRow);
    m_leftLayout->addWidget(m_outputView);

    // The session is the context object of both connections, so they end with it and the lambda
    // never writes to a deleted session.
    auto storeInput = [session, field] { session->setInput(field->text(), field->cursorPosition()); };
    connect(field, &QLineEdit::textChanged, session, storeInput);
    connect(field, &QLineEdit::cursorPositionChanged, session, storeInput);
    connect(field, &QLineEdit::returnPressed, this, [this, session, field] { executeCommand(*session, field->text()); });
    connect(session, &TerminalSession::currentDirChanged, m_inputRow,
            [row = m_inputRow, session] { row->setPrompt(session->currentDir() + promptSuffix); });
    connect(session, &TerminalSession::focusRequested, this, [this, session] { keepFocus(session); });
    connect(m_outputView, &TerminalOutputView::pressed, field, [field] { field->setFocus(Qt::MouseFocusReason); });
}

bool TerminalPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees a key before the field does; that is how Tab can complete a name here
    // instead of moving the focus.
    if (event->type() == QEvent::KeyPress && m_shownSession && watched == inputField())
        return handleTerminalKey(*m_shownSession, static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool TerminalPanel::handleTerminalKey(TerminalSession &session, QKeyEvent *event)
{
    // Returning false leaves a key to the field, true takes it away. Of a held key only the first
    // press is handled here; the repeats go to the field.
    if (event->isAutoRepeat())
        return false;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        if (const std::optional<QString> text = session.historyUp(inputField()->text()))
            setInput(session, *text);
        return true;
    case Qt::Key_Down:
        if (const std::optional<QString> text = session.historyDown())
            setInput(session, *text);
        return true;
    case Qt::Key_Tab:
        completeInput(session);
        return true;
    case Qt::Key_D:
        // End of input for the running program.
        if (!control || !session.inputProcess())
            return false;
        // QProcess closes the channel once everything written before has gone out, so lines sent
        // earlier are not lost by this.
        session.inputProcess()->closeWriteChannel();
        return true;
    case Qt::Key_L:
        if (!control)
            return false;
        session.clear();
        keepFocus(&session);
        return true;
    case Qt::Key_C:
        // Copies selected output rows (with text selected in the field the
        // field copies); without a selection it interrupts what runs.
        if (!control || inputField()->hasSelectedText())
            return false;
        // Copying leaves the selection in place, so a further Ctrl+C copies again. Interrupting is
        // possible once the selection is gone, for instance after a press beside the lines.
        if (m_outputView && m_outputView->hasSelection()) {
            copySelectedOutput();
            return true;
        }
        if (!TerminalCommand::interrupt(session))
            return false;
        session.addLine(QStringLiteral("^C"), colors::dimText);
        return true;
    default:
        return false;
    }
}

void TerminalPanel::copySelectedOutput()
{
    QApplication::clipboard()->setText(m_outputView->selectedText());
}

void TerminalPanel::setInput(TerminalSession &, const QString &text)
{
    // The session parameter is not needed: the field's signals, connected in showSession, store
    // the new text and cursor in the session.
    QLineEdit *field = inputField();
    field->setText(text);
    field->setCursorPosition(static_cast<int>(text.size()));
}

void TerminalPanel::executeCommand(TerminalSession &session, const QString &text)
{
    // Comes first, so that while a program takes input even a line such as clear or cd goes to it
    // and is neither run as a command nor put in the history.
    if (session.inputProcess()) {
        sendInput(session, text);
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    session.addLine(session.currentDir() + promptSuffix + text, colors::text);
    session.recordHistory(text);
    // For cd "My Files" the text from position 3 without its quotes is My Files. A bare cd has
    // nothing at position 3, and the empty argument means the home folder. A word such as cdrom
    // fails both cd tests and is started like other commands.
    const QString command = text.trimmed();
    if (command == QLatin1String("cls") || command == QLatin1String("clear")) {
        session.clear();
    } else if (command == QLatin1String("cd") || command.startsWith(QLatin1String("cd "))) {
        // Quotes group a name with spaces, as completion writes it; they are no part of it.
        changeDirectory(session, command.mid(3).remove(QLatin1Char('"')).trimmed());
    } else {
        TerminalCommand::start(session, command);
        inputField()->clear();
        return;
    }
    inputField()->clear();
    keepFocus(&session);
}

// While a program runs in the session, typed lines (empty ones too) are its input.
void TerminalPanel::sendInput(TerminalSession &session, const QString &text)
{
    QProcess *process = session.inputProcess();
    if (process->isWritable())
        process->write(text.toUtf8() + '\n');
    session.addLine(text, colors::text);
    session.scrollToBottom();
    inputField()->clear();
}

void TerminalPanel::changeDirectory(TerminalSession &session, const QString &argument)
{
    if (argument.isEmpty()) {
        session.setCurrentDir(canonicalDir(session.homeDir()).value_or(session.homeDir()));
    } else {
        const QString target = platform::isAbsolutePath(argument)
                                   ? argument
                                   : paths::join(session.currentDir(), argument);
        // A folder that cannot be found leaves the current one unchanged and adds an error row.
        if (const std::optional<QString> folder = canonicalDir(target))
            session.setCurrentDir(*folder);
        else
            session.addLine(QStringLiteral("त्रुटि: निर्देशिका फेला परेन: ") + argument, colors::errorText);
    }
    session.scrollToBottom();
}

std::optional<QString> TerminalPanel::canonicalDir(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return std::nullopt;
    // Resolves symbolic links and .. parts, so /a/b/../c becomes /a/c when no link is involved. Qt
    // returns an empty string if the path does not exist, and then the absolute path is used.
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = info.absoluteFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(resolved);
}

void TerminalPanel::completeInput(TerminalSession &session)
{
    QLineEdit *field = inputField();
    const QString text = field->text();
    // With text selected, its start counts as the caret, so the selected text is kept behind the
    // completed word.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const QString beforeCaret = text.left(caret);
    // The word before the caret starts after the last space outside quotes.
    qsizetype wordStart = 0;
    // In cd "My Do the space at 2 ends a word but the one at 6 is inside quotes, so the word
    // starts at 3. The quote may still be open: completion adds the closing one.
    bool quoted = false;
    for (qsizetype i = 0; i < beforeCaret.size(); ++i) {
        if (beforeCaret[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (beforeCaret[i] == QLatin1Char(' ') && !quoted)
            wordStart = i + 1;
    }
    const QString word = beforeCaret.mid(wordStart);
    const QString name = QString(word).remove(QLatin1Char('"'));
    // After a space or in an empty field there is no name to go by, so the folder is not listed.
    if (name.isEmpty())
        return;
    const QChar separator = paths::nativeSeparator();
    // Where the separator is /, src/fea splits into src/ and fea. Without a separator lastIndexOf
    // gives -1, the folder part is empty and the session's folder is searched.
    const QString folderPart = name.left(name.lastIndexOf(separator) + 1);
    const QString prefix = name.mid(folderPart.size());
    QString folder = session.currentDir();
    if (!folderPart.isEmpty())
        folder = platform::isAbsolutePath(folderPart) ? folderPart
                                                      : paths::join(session.currentDir(), folderPart);
    const QDir dir(folder);
    if (!dir.exists())
        return;
    QStringList matches;
    QList<bool> isFolder;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Name);
    for (const QFileInfo &entry : entries) {
        // An empty prefix, as after src/, matches every entry listed, hidden ones included.
        if (entry.fileName().startsWith(prefix, Qt::CaseSensitive)) {
            matches.append(entry.fileName());
            isFolder.append(entry.isDir());
        }
    }
    if (matches.size() == 1) {
        // A folder gets a separator so that the next Tab goes on inside it. From "My Do and a
        // folder My Docs comes "My Docs/" where the separator is /; with the quotes removed again,
        // the next round searches in My Docs/.
        QString completed = folderPart + matches.first() + (isFolder.first() ? QString(separator) : QString());
        // A name with a space is one argument only in quotes.
        if (completed.contains(QLatin1Char(' ')) || word.contains(QLatin1Char('"')))
            completed = QLatin1Char('"') + completed + QLatin1Char('"');
        setInput(session, beforeCaret.left(wordStart) + completed + text.mid(caret));
    } else if (matches.size() > 1) {
        // Several matches are only listed and the field stays as it is, even if they share a
        // longer beginning; no match does nothing.
        session.addLine(matches.join(QStringLiteral("    ")), colors::dimText);
        session.scrollToBottom();
    }
}
