/*
 * Runs the completion list that floats over an editor: it decides when typing opens the list, asks
 * the language service for items, filters them by the typed word and writes the accepted one into
 * the text. A session begins in start, which sets m_anchor and sends the request, and finishes in
 * endSession; a non-null anchor means a session is running, even while the popup is hidden.
 * Opening by typing needs contentsChange to arrive before the caret signal, since onContentsChange
 * leaves in m_typedEnd the position that onCaretMoved compares with the caret. The focus stays in
 * the editor, whose keys reach the popup through an event filter.
 */
#include "features/lsp/completion_popup.h"

#include "core/colors.h"
#include "core/search_result_delegate.h"
#include "core/theme.h"
#include "features/lsp/language_service.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Also the step of Page Up and Page Down.
constexpr int visibleRows = 8;
constexpr double popupWidth = 380;
// At most this much typed at once counts as typing (a conjunct from an input
// method is several code points); more is a paste or a new text.
constexpr int typedAtMost = 4;

SearchRowStyle completionRowStyle()
{
    SearchRowStyle style;
    style.codeFont = true;
    style.textSize = 13;
    style.textColor = colors::text;
    style.iconSize = 14;
    style.iconGap = 8;
    style.iconColor = colors::accentLight;
    style.paddingX = 6;
    style.paddingY = 3;
    style.highlightOpacity = 0.35;
    style.trailingColor = colors::dimText;
    return style;
}

// The code point that ends just before offset, or 0.
char32_t codePointBefore(const QTextDocument &document, int offset)
{
    // Zero is neither '.' nor a word character, so the start of the document opens nothing.
    if (offset <= 0)
        return 0;
    const QChar last = document.characterAt(offset - 1);
    if (last.isLowSurrogate() && offset >= 2 && document.characterAt(offset - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(document.characterAt(offset - 2), last);
    return last.unicode();
}

} // namespace

CompletionPopup::CompletionPopup(LanguageService &service, Theme &theme, QWidget *window)
    : QFrame(window)
    , m_service(service)
    , m_theme(theme)
    , m_list(new QListView(this))
    , m_documentation(new QLabel(this))
{
    setObjectName(QStringLiteral("completionPopup"));
    // Neither the frame nor the list may take the focus: the editor's loss of it dismisses the
    // popup, so a press on a row would end the session before the click is accepted.
    setFocusPolicy(Qt::NoFocus);
    m_list->setObjectName(QStringLiteral("completionList"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new SearchResultDelegate(theme, completionRowStyle(), this));
    m_list->setFocusPolicy(Qt::NoFocus);
    // place() relies on equal heights too: it measures row 0 and multiplies.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_documentation->setObjectName(QStringLiteral("completionDocumentation"));
    m_documentation->setWordWrap(true);
    m_documentation->setVisible(false);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(m_list);
    column->addWidget(m_documentation);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // accept() takes the model's current row, so the clicked one must become current first.
        m_model.setCurrentRow(index.row());
        accept();
    });
    connect(&m_theme, &Theme::changed, this, &CompletionPopup::applyTheme);
    applyTheme();
    hide();
}

void CompletionPopup::applyTheme()
{
    // Each arg call fills the lowest-numbered markers still left, so the calls must keep this
    // order; %2 is used twice and filled once.
    setStyleSheet(QStringLiteral("#completionPopup { background: %1; border: 1px solid %2; border-radius: %3px; }"
                                 "#completionList { background: transparent; }"
                                 "#completionDocumentation { color: %4; border-top: 1px solid %2; }")
                      .arg(colors::css(colors::panel), colors::css(colors::divider))
                      .arg(m_theme.px(6))
                      .arg(colors::css(colors::greyText)));
    layout()->setContentsMargins(m_theme.px(4), m_theme.px(4), m_theme.px(4), m_theme.px(4));
    m_documentation->setFont(m_theme.uiFont(12));
    m_documentation->setContentsMargins(m_theme.px(6), m_theme.px(4), m_theme.px(6), m_theme.px(2));
    if (isVisible())
        place();
}

void CompletionPopup::attach(QPlainTextEdit *editor, const QString &path)
{
    // An editor that has been given another document counts as a change, because the connections
    // and cursors below belong to the document.
    if (editor == m_editor && path == m_path && (!editor || editor->document() == m_document))
        return;
    // The anchor and the silenced word are cursors in the old document, so both are dropped before
    // the new one is taken.
    dismiss();
    m_quietWord = QTextCursor();
    if (m_document)
        m_document->disconnect(this);
    if (m_editor) {
        m_editor->removeEventFilter(this);
        m_editor->disconnect(this);
        m_editor->verticalScrollBar()->disconnect(this);
        m_editor->horizontalScrollBar()->disconnect(this);
    }
    m_editor = editor;
    m_document = editor ? editor->document() : nullptr;
    m_path = path;
    if (!editor)
        return;
    editor->installEventFilter(this);
    // The document may outlive its editor.
    connect(editor, &QObject::destroyed, this, [this] { attach(nullptr, QString()); });
    connect(m_document, &QTextDocument::contentsChange, this, &CompletionPopup::onContentsChange);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &CompletionPopup::onCaretMoved);
    for (QScrollBar *bar : {editor->verticalScrollBar(), editor->horizontalScrollBar()}) {
        // place() ends by showing the popup, so scrolling may call it only while the popup is
        // already visible.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (isVisible())
                place();
        });
    }
}

void CompletionPopup::trigger()
{
    // An explicit request needs no minimum word length and ignores a word silenced with Escape.
    // With the caret after "x = fo" in a block at position 100, the word starts at column 4 and
    // the anchor becomes 104.
    if (!m_editor || m_editor->isReadOnly())
        return;
    const QTextCursor caret = m_editor->textCursor();
    const QTextBlock block = caret.block();
    start(block.position() + completion::wordStart(block.text(), caret.positionInBlock()));
}

void CompletionPopup::dismiss()
{
    endSession();
}

void CompletionPopup::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // Text written by accept() is not typing, so it must not mark a typed end.
    if (m_writing)
        return;
    // Cleared first, so that a deletion or a long paste also wipes the mark of an earlier edit.
    m_typedEnd = -1;
    const QTextDocument *document = m_editor->document();
    // One letter inserted at 10 gives a typed end of 11, which is where the caret then stands.
    if (charsAdded >= 1 && charsAdded <= typedAtMost) {
        bool oneLine = true;
        // A typed line break is also a short insertion, but the document reads it as a paragraph
        // separator, and it must not open the list.
        for (int at = from; at < from + charsAdded; ++at)
            oneLine = oneLine && document->characterAt(at) != QChar::ParagraphSeparator;
        if (oneLine)
            m_typedEnd = from + charsAdded;
    }
    // An edit before the word (the anchor has moved past it) ends the list.
    if (!m_anchor.isNull() && from < m_anchor.position())
        endSession();
}

// Typing a second letter of a word, or a '.', opens the list; with the list
// open, every move narrows it or closes it.
void CompletionPopup::onCaretMoved()
{
    // Used up by one caret move, so returning to the same place later without typing opens
    // nothing.
    const int typedEnd = std::exchange(m_typedEnd, -1);
    if (!m_anchor.isNull()) {
        refresh();
        // A '.' ends the word being completed and begins a member's.
        if (!m_anchor.isNull())
            return;
    }
    const QTextCursor caret = m_editor->textCursor();
    if (caret.position() != typedEnd || caret.hasSelection() || m_editor->isReadOnly())
        return;
    const char32_t typed = codePointBefore(*m_editor->document(), typedEnd);
    if (typed == U'.') {
        // A member's word begins empty, so no letters are required here.
        start(typedEnd);
        return;
    }
    if (!completion::isWordCharacter(typed))
        return;
    const QTextBlock block = caret.block();
    const QString text = block.text();
    const int start = completion::wordStart(text, caret.positionInBlock());
    // Counted in characters, not UTF-16 units: "p" stays quiet, "pr" goes on.
    if (completion::codePointCount(QStringView(text).sliced(start, caret.positionInBlock() - start)) < 2)
        return;
    // A word closed with Escape stays closed while it is typed on. Its start is held as a cursor,
    // so it follows the word when text before it changes.
    if (!m_quietWord.isNull() && m_quietWord.position() == block.position() + start)
        return;
    // The local variable start hides the method, hence the explicit this.
    this->start(block.position() + start);
}

void CompletionPopup::start(int anchor)
{
    // Also cancels a request still pending for an earlier word.
    endSession();
    m_anchor = QTextCursor(m_editor->document());
    m_anchor.setPosition(anchor);
    m_request = m_service.requestCompletion(m_path, m_editor->textCursor().position(), this,
                                            [this](const QList<CompletionItem> &items) {
                                                // Cleared before refresh(), which may end the
                                                // session and would otherwise cancel a request that
                                                // has already been answered.
                                                m_request = 0;
                                                m_answered = true;
                                                m_model.setItems(items);
                                                refresh();
                                            });
    // Zero stands for no request, so there is no answer to wait for.
    if (m_request == 0)
        endSession();
}

void CompletionPopup::endSession()
{
    // The exchange zeroes m_request before cancel runs. Ending a session that is already over is
    // harmless, as the rest only resets state.
    if (m_request)
        m_service.cancel(std::exchange(m_request, 0));
    m_anchor = QTextCursor();
    m_answered = false;
    m_model.setItems({});
    hide();
}

// The text from the word's start to the caret, while the caret stays in the
// word on its line; nullopt once it has left.
std::optional<QString> CompletionPopup::typedWord() const
{
    const QTextCursor caret = m_editor->textCursor();
    const int anchor = m_anchor.position();
    // A caret in another block has left the word even if the text between would match.
    if (caret.hasSelection() || caret.position() < anchor || caret.block() != m_anchor.block())
        return std::nullopt;
    // Document positions become columns: block at 100, anchor at 104 and caret at 107 give three
    // characters from column 4. An empty word is a valid result, distinct from nullopt.
    const QString word = caret.block().text().mid(anchor - caret.block().position(), caret.position() - anchor);
    for (const char32_t codePoint : word.toUcs4()) {
        if (!completion::isWordCharacter(codePoint))
            return std::nullopt;
    }
    return word;
}

void CompletionPopup::refresh()
{
    // Checked even before the answer is in, so leaving the word early cancels the request.
    const std::optional<QString> word = typedWord();
    if (!word) {
        endSession();
        return;
    }
    if (!m_answered)
        return;
    m_model.setPrefix(*word);
    // Only hidden, not ended: if "fox" matches nothing, deleting the x can bring the rows for "fo"
    // back.
    if (m_model.rowCount() == 0) {
        hide();
        return;
    }
    place();
}

void CompletionPopup::accept()
{
    const int row = m_model.currentRow();
    const std::optional<QString> word = typedWord();
    if (row < 0 || !word) {
        endSession();
        return;
    }
    // Copied now, because endSession() empties the model that owns the item.
    const QString text = m_model.item(row).insertText;
    QTextCursor cursor = m_editor->textCursor();
    // Selects the typed word so that the insertion replaces it: with the anchor at 104 and "pri"
    // typed, 104 to 107 becomes "print" and the caret lands at 109.
    cursor.setPosition(m_anchor.position());
    cursor.setPosition(m_anchor.position() + int(word->size()), QTextCursor::KeepAnchor);
    // Must come after the last use of m_anchor, which it clears, and before the insertion, so that
    // the resulting caret move finds no running session.
    endSession();
    m_writing = true;
    cursor.insertText(text);
    // textCursor() returned a copy, so the editor's own caret has to be set explicitly.
    m_editor->setTextCursor(cursor);
    m_writing = false;
}

bool CompletionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        dismiss();
    // While the popup is hidden the editor gets its keys untouched, even if a session is still
    // waiting for its answer.
    if (watched != m_editor || !isVisible()
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored so that the keypad's Enter counts as unmodified; Shift+Tab and
    // the like go on to the editor.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool claimed = modifiers == Qt::NoModifier
        && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
            || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape);
    if (!claimed)
        return QFrame::eventFilter(watched, event);
    // Claimed before the window's shortcuts, then handled as a key press.
    event->accept();
    // The same key can arrive first as a ShortcutOverride and then as a KeyPress; acting on both
    // would move two rows.
    if (event->type() == QEvent::KeyPress)
        handleKey(key);
    return true;
}

bool CompletionPopup::handleKey(QKeyEvent *event)
{
    const int row = m_model.currentRow();
    switch (event->key()) {
    case Qt::Key_Up:
        // Steps past either end are clamped by setCurrentRow.
        m_model.setCurrentRow(row - 1);
        break;
    case Qt::Key_Down:
        m_model.setCurrentRow(row + 1);
        break;
    case Qt::Key_PageUp:
        m_model.setCurrentRow(row - visibleRows);
        break;
    case Qt::Key_PageDown:
        m_model.setCurrentRow(row + visibleRows);
        break;
    case Qt::Key_Escape:
        // Saved before dismiss(), which clears the anchor.
        m_quietWord = m_anchor;
        dismiss();
        return true;
    // Of the keys eventFilter claims, only Return, Enter and Tab are left here.
    default:
        accept();
        return true;
    }
    // Scrolls to the new current row and resizes the popup for that row's documentation.
    place();
    return true;
}

// Under the word, or above it when the window has no room below.
void CompletionPopup::place()
{
    if (!m_editor || m_anchor.isNull() || !parentWidget())
        return;
    const int current = std::max(0, m_model.currentRow());
    m_list->scrollTo(m_model.index(current));
    const QString documentation = m_model.rowCount() ? m_model.item(current).documentation : QString();
    m_documentation->setText(documentation);
    m_documentation->setVisible(!documentation.isEmpty());

    const int width = m_theme.px(popupWidth);
    const int rowHeight = m_list->sizeHintForRow(0);
    m_list->setFixedHeight(rowHeight * std::min(visibleRows, m_model.rowCount()));
    // The width comes first, since the height of the wrapped text depends on it.
    m_documentation->setFixedWidth(width - 2 * m_theme.px(4));
    // The last term is the top and bottom margin from applyTheme(), so the two must change
    // together.
    const int height = m_list->height() + (documentation.isEmpty() ? 0 : m_documentation->heightForWidth(m_documentation->width()))
        + 2 * m_theme.px(4);
    const QRect word = m_editor->cursorRect(m_anchor);
    QWidget *window = parentWidget();
    const QPoint below = m_editor->viewport()->mapTo(window, word.bottomLeft() + QPoint(0, m_theme.px(2)));
    const QPoint above = m_editor->viewport()->mapTo(window, word.topLeft() - QPoint(0, m_theme.px(2) + height));
    // Below is also kept when the popup would stick out at the top. For a 200 high popup in a 600
    // high window, a start at 502 would end at 702, so it goes above if it fits there.
    QPoint at = below.y() + height <= window->height() || above.y() < 0 ? below : above;
    // The inner max keeps the clamp's upper bound from falling below 0 when the window is narrower
    // than the popup.
    at.setX(std::clamp(at.x() - m_theme.px(28), 0, std::max(0, window->width() - width)));
    setGeometry(QRect(at, QSize(width, height)));
    // The popup is a child of the window, so it must be lifted over its sibling widgets.
    raise();
    show();
}
