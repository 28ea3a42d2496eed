/*
 * Builds the strip of find and replace controls and turns typing, clicks and keys into signals;
 * the answer comes back through setState(), which shows it as counter text, colours and a visible
 * or hidden replace row. applyTheme() gives the controls their fonts, icons and spacing, once at
 * construction and again at each theme change. The replace row is a single widget that
 * placeReplaceRow() moves between two layouts, depending on whether the bar's width has room for
 * everything on one line.
 */
#include "features/editor/find_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/single_click_button.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb counterGrey = 0xFF9E9E9E;
// Widths before scaling: each use passes them through Theme::px().
constexpr int findFieldWidth = 200;
constexpr int replaceFieldWidth = 160;
constexpr int narrowestField = 60;

} // namespace

FindBar::FindBar(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    // The style sheet set in applyTheme() selects the bar by this name; renaming it here alone
    // would lose the background and the bottom border.
    setObjectName(QStringLiteral("findBar"));
    m_searchIcon = new QLabel(icons::glyph(icons::search), this);
    m_findField = new QLineEdit(this);
    m_counter = new QLabel(this);
    m_previous = addIconButton(icons::arrowUpward, QStringLiteral("अघिल्लो (Shift+Enter)"));
    m_next = addIconButton(icons::arrowDownward, QStringLiteral("अर्को (Enter)"));
    m_toggleReplace = addIconButton(icons::findReplace, QString());
    // Also creates the swap icon, the replace field and both replace buttons, so it must run
    // before the connections below and before applyTheme(), which use them.
    m_replaceRow = buildReplaceRow();
    m_close = addIconButton(icons::close, QStringLiteral("बन्द (Esc)"));
    // A QWidget subclass does not paint a style sheet's background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(QStringLiteral("खोज्नुहोस्"));
    m_counter->setObjectName(QStringLiteral("findCounter"));
    // A click on a button of the bar leaves the keys in the bar (Escape,
    // Enter), not with the workspace around it.
    setFocusPolicy(Qt::ClickFocus);
    // Giving the focus to the bar itself puts it in the find field.
    setFocusProxy(m_findField);

    auto *lines = new QVBoxLayout(this);
    // Made without a parent: addLayout() below hands both lines to the outer layout, which owns
    // them from then on. The second line stays empty until placeReplaceRow() moves the replace row
    // there.
    m_firstLine = new QHBoxLayout;
    m_firstLine->addWidget(m_searchIcon);
    m_firstLine->addWidget(m_findField, 1);
    m_firstLine->addWidget(m_counter);
    m_firstLine->addWidget(m_previous);
    m_firstLine->addWidget(m_next);
    m_firstLine->addWidget(m_toggleReplace);
    m_firstLine->addWidget(m_replaceRow);
    // Takes the width left over once the find field has reached its maximum, which keeps the close
    // button at the right edge.
    m_firstLine->addStretch();
    m_firstLine->addWidget(m_close);
    m_secondLine = new QHBoxLayout;
    lines->addLayout(m_firstLine);
    lines->addLayout(m_secondLine);

    connect(m_findField, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_toggleReplace, &QToolButton::clicked, this, &FindBar::toggleReplaceRequested);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    // A second click of a double click would replace what the first one
    // wrote, or hide the row the first one showed.
    SingleClickButton::install(m_replaceAll);
    SingleClickButton::install(m_toggleReplace);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);
    bindKeys();

    applyTheme();
    // Starts with the replace row hidden and the counter at "0/0".
    setState(false, 0, 0);
    connect(&m_theme, &Theme::changed, this, &FindBar::applyTheme);
}

QToolButton *FindBar::addIconButton(char16_t icon, const QString &tooltip)
{
    auto *button = new QToolButton(this);
    // Kept on the button so that setGlyph() can draw the same glyph again in another colour. No
    // icon is set here: the button stays blank until applyTheme() has run.
    button->setProperty("glyph", QVariant::fromValue(static_cast<uint>(icon)));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *FindBar::buildReplaceRow()
{
    auto *replaceRow = new QWidget(this);
    m_swapIcon = new QLabel(icons::glyph(icons::swapHoriz), replaceRow);
    m_replaceField = new QLineEdit(replaceRow);
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setPlaceholderText(QStringLiteral("बदल्ने"));
    m_replace = new QPushButton(QStringLiteral("बदल"), replaceRow);
    m_replaceAll = new QPushButton(QStringLiteral("सबै बदल"), replaceRow);
    for (QPushButton *button : {m_replace, m_replaceAll}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto *row = new QHBoxLayout(replaceRow);
    // The row sits inside a line that already has the bar's margins; margins of its own would push
    // its controls out of line with the rest.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_swapIcon);
    row->addWidget(m_replaceField, 1);
    row->addWidget(m_replace);
    row->addWidget(m_replaceAll);
    row->addStretch();
    return replaceRow;
}

void FindBar::bindKeys()
{
    const auto bind = [this](QKeyCombination keys, void (FindBar::*signal)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        // Limits the key to times when the focus is in the bar or a child of it, so Enter and
        // Escape keep their usual meaning elsewhere in the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, signal);
    };
    bind(QKeyCombination(Qt::Key_Return), &FindBar::nextRequested);
    // Qt reports the main Return key and the keypad's Enter as two different keys, so each needs
    // its own binding.
    bind(QKeyCombination(Qt::Key_Enter), &FindBar::nextRequested);
    bind(QKeyCombination(Qt::Key_F3), &FindBar::nextRequested);
    bind(Qt::SHIFT | Qt::Key_Return, &FindBar::previousRequested);
    bind(Qt::SHIFT | Qt::Key_Enter, &FindBar::previousRequested);
    bind(Qt::SHIFT | Qt::Key_F3, &FindBar::previousRequested);
    bind(QKeyCombination(Qt::Key_Escape), &FindBar::closeRequested);
}

QString FindBar::findText() const
{
    return m_findField->text();
}

QString FindBar::replaceText() const
{
    return m_replaceField->text();
}

void FindBar::setState(bool replaceMode, int matchIndex, int matchCount, bool counting)
{
    // Stored as well as shown, because Tab handling and a later theme change need these values
    // when no caller is there to pass them.
    m_replaceMode = replaceMode;
    m_matchCount = matchCount;
    m_counting = counting;
    m_counter->setText(QStringLiteral("%1/%2%3").arg(matchIndex).arg(matchCount).arg(counting ? QStringLiteral("…") : QString()));
    m_replaceRow->setVisible(replaceMode);
    m_toggleReplace->setToolTip(replaceMode ? QStringLiteral("बदल मोड बन्द") : QStringLiteral("बदल मोड"));
    applyStateColors();
}

// The previous query is selected: typing starts a new one, while Enter or F3
// searches for it again.
void FindBar::focusFindField()
{
    m_findField->setFocus(Qt::OtherFocusReason);
    m_findField->selectAll();
}

void FindBar::applyTheme()
{
    const int iconSize = m_theme.px(18);
    const QColor iconColor = colors::of(colors::iconGrey);
    for (QToolButton *button : {m_previous, m_next, m_toggleReplace, m_close}) {
        setGlyph(button, iconColor);
        button->setIconSize(QSize(iconSize, iconSize));
    }
    for (QLabel *icon : {m_searchIcon, m_swapIcon}) {
        icon->setFont(m_theme.iconFont(16));
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(iconColor)));
    }
    for (QLineEdit *field : {m_findField, m_replaceField}) {
        field->setFont(m_theme.uiFont(12));
        field->setStyleSheet(QStringLiteral("QLineEdit { color: white; border: none; background: transparent; }"));
    }
    m_counter->setFont(m_theme.uiFont(11));
    for (QPushButton *button : {m_replace, m_replaceAll})
        button->setFont(m_theme.uiFont(12));
    layout()->setContentsMargins(m_theme.px(8), m_theme.px(4), m_theme.px(8), m_theme.px(4));
    for (QLayout *row : {layout(), static_cast<QLayout *>(m_firstLine), static_cast<QLayout *>(m_secondLine),
                         m_replaceRow->layout()})
        row->setSpacing(m_theme.px(6));
    // The selector names the bar alone; a rule without it would also give the child widgets this
    // background and border.
    setStyleSheet(QStringLiteral("#findBar { background: %1; border-bottom: 1px solid %2; }")
                      .arg(colors::css(colors::panel), colors::css(colors::divider)));
    // Has to follow the button loop, which has just drawn the replace toggle in plain grey even if
    // replace mode is on.
    applyStateColors();
    // Comes last because oneLineWidth() adds up size hints and margins that the new fonts and
    // sizes have just changed; measured earlier, the row could land on the wrong line.
    placeReplaceRow();
}

// Tab and Shift+Tab go from one field of the bar to the other (or stay in
// the find field while the replace row is hidden), never out of the bar to a
// button somewhere in the window, where Escape would not close the bar.
bool FindBar::focusNextPrevChild(bool)
{
    // The direction does not matter with two fields: from the find field the focus goes to the
    // replace field, and from anywhere else to the find field.
    if (m_replaceMode)
        (m_findField->hasFocus() ? m_replaceField : m_findField)->setFocus(Qt::TabFocusReason);
    // Reports the key as handled even when the focus stayed put, so Qt looks no further for a
    // widget to focus.
    return true;
}

void FindBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeReplaceRow();
}

// The width that shows the whole bar on one line, each field at full width.
int FindBar::oneLineWidth() const
{
    // The two fields are missing here because they count at full width below, not by their size
    // hints. Parts of a hidden replace row are included, so switching replace mode does not by
    // itself change which line the row belongs on.
    const QList<QWidget *> parts{m_searchIcon, m_counter, m_previous,   m_next,
                                 m_toggleReplace, m_swapIcon, m_replace, m_replaceAll, m_close};
    int width = m_theme.px(findFieldWidth) + m_theme.px(replaceFieldWidth);
    for (QWidget *part : parts)
        width += part->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    // A gap between each two of the parts, the fields among them.
    return width + int(parts.size() + 2) * m_theme.px(6) + margins.left() + margins.right();
}

// Where one line would cut the replace buttons' texts, the replace row goes
// to a second line and the fields give up width before anything else does.
void FindBar::placeReplaceRow()
{
    const bool oneLine = width() >= oneLineWidth();
    // On one line the minimum equals the maximum, 200 for this field and 160 for the other before
    // scaling, so both are fixed. On two lines each may shrink to 60.
    m_findField->setMinimumWidth(m_theme.px(oneLine ? findFieldWidth : narrowestField));
    m_findField->setMaximumWidth(m_theme.px(findFieldWidth));
    m_replaceField->setMinimumWidth(m_theme.px(oneLine ? replaceFieldWidth : narrowestField));
    m_replaceField->setMaximumWidth(m_theme.px(replaceFieldWidth));
    QHBoxLayout *target = oneLine ? m_firstLine : m_secondLine;
    // Most resizes do not cross the threshold; leaving here spares the layouts a needless removal
    // and insertion.
    if (target->indexOf(m_replaceRow) >= 0)
        return;
    (oneLine ? m_secondLine : m_firstLine)->removeWidget(m_replaceRow);
    // Back to the place the constructor gave it, right after the toggle. Appended, it would end up
    // behind the stretch and the close button.
    if (oneLine)
        target->insertWidget(target->indexOf(m_toggleReplace) + 1, m_replaceRow);
    else
        target->addWidget(m_replaceRow, 1);
}

void FindBar::applyStateColors()
{
    setGlyph(m_toggleReplace, colors::of(m_replaceMode ? colors::accent : colors::iconGrey));
    // The error colour means a finished search without matches. With a count of 0, "0/0…" stays
    // grey while counting, and "0/0" takes the error colour once counting is false.
    m_counter->setStyleSheet(
        QStringLiteral("color: %1;").arg(colors::css(m_matchCount == 0 && !m_counting ? colors::errorText : counterGrey)));
}

void FindBar::setGlyph(QToolButton *button, const QColor &color)
{
    const auto glyph = static_cast<char16_t>(button->property("glyph").toUInt());
    // The 18 matches the icon size set in applyTheme(); change the two together.
    button->setIcon(icons::icon(m_theme, glyph, color, 18));
}
