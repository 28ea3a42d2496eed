#include "features/editor/find_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

constexpr QRgb counterGrey = 0xFF9E9E9E;

} // namespace

FindBar::FindBar(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("findBar"));
    m_searchIcon = new QLabel(icons::glyph(icons::search), this);
    m_findField = new QLineEdit(this);
    m_counter = new QLabel(this);
    m_previous = addIconButton(icons::arrowUpward, QStringLiteral("अघिल्लो (Shift+Enter)"));
    m_next = addIconButton(icons::arrowDownward, QStringLiteral("अर्को (Enter)"));
    m_toggleReplace = addIconButton(icons::findReplace, QString());
    m_replaceRow = buildReplaceRow();
    m_close = addIconButton(icons::close, QStringLiteral("बन्द (Esc)"));
    setAttribute(Qt::WA_StyledBackground);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(QStringLiteral("खोज्नुहोस्"));
    m_counter->setObjectName(QStringLiteral("findCounter"));
    // A click on a button of the bar leaves the keys in the bar (Escape,
    // Enter), not with the workspace around it.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_findField);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_searchIcon);
    row->addWidget(m_findField);
    row->addWidget(m_counter);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_toggleReplace);
    row->addWidget(m_replaceRow);
    row->addStretch();
    row->addWidget(m_close);

    connect(m_findField, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_toggleReplace, &QToolButton::clicked, this, &FindBar::toggleReplaceRequested);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);
    bindKeys();

    applyTheme();
    setState(false, 0, 0);
    connect(&m_theme, &Theme::changed, this, &FindBar::applyTheme);
}

QToolButton *FindBar::addIconButton(char16_t icon, const QString &tooltip)
{
    auto *button = new QToolButton(this);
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
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_swapIcon);
    row->addWidget(m_replaceField);
    row->addWidget(m_replace);
    row->addWidget(m_replaceAll);
    return replaceRow;
}

void FindBar::bindKeys()
{
    const auto bind = [this](QKeyCombination keys, void (FindBar::*signal)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, signal);
    };
    bind(QKeyCombination(Qt::Key_Return), &FindBar::nextRequested);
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
    m_findField->setFixedWidth(m_theme.px(200));
    m_replaceField->setFixedWidth(m_theme.px(160));
    m_counter->setFont(m_theme.uiFont(11));
    for (QPushButton *button : {m_replace, m_replaceAll})
        button->setFont(m_theme.uiFont(12));
    layout()->setContentsMargins(m_theme.px(8), m_theme.px(4), m_theme.px(8), m_theme.px(4));
    layout()->setSpacing(m_theme.px(6));
    m_replaceRow->layout()->setSpacing(m_theme.px(6));
    setStyleSheet(QStringLiteral("#findBar { background: %1; border-bottom: 1px solid %2; }")
                      .arg(colors::css(colors::panel), colors::css(colors::divider)));
    applyStateColors();
}

void FindBar::applyStateColors()
{
    setGlyph(m_toggleReplace, colors::of(m_replaceMode ? colors::accent : colors::iconGrey));
    m_counter->setStyleSheet(
        QStringLiteral("color: %1;").arg(colors::css(m_matchCount == 0 && !m_counting ? colors::errorText : counterGrey)));
}

void FindBar::setGlyph(QToolButton *button, const QColor &color)
{
    const auto glyph = static_cast<char16_t>(button->property("glyph").toUInt());
    button->setIcon(icons::icon(m_theme, glyph, color, 18));
}
