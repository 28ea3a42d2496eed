/*
 * Implements a small form row that collects a name and reports it by signal, leaving validation
 * and creation to its owner. Enter emits the field's text and Escape emits a cancellation; the row
 * neither closes nor deletes itself. The owner answers a rejected name through setError, and the
 * next edit hides that message. Whenever the theme or the error line may have altered the layout,
 * heightChanged is emitted so that the owner can resize the space it gives the row.
 */
#include "features/explorer/inline_create_row.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/tab_keeper.h"
#include "core/theme.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The left margin is depth * indentStep + leftInset before theme scaling: depth 0 gives 28, depth
// 2 gives 2 * 16 + 28 = 60.
constexpr double indentStep = 16;
constexpr double leftInset = 28;
constexpr double rightInset = 8;
constexpr QRgb errorColor = 0xFFFF6B6B;

} // namespace

InlineCreateRow::InlineCreateRow(Theme &theme, bool isFile, int depth, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_isFile(isFile)
    , m_depth(depth)
    , m_icon(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("inlineCreateRow"));
    m_field->setObjectName(QStringLiteral("inlineCreateField"));
    TabKeeper::install(m_field);
    m_error->setObjectName(QStringLiteral("inlineCreateError"));
    m_field->setPlaceholderText(isFile ? QStringLiteral("नयाँ फाइल (जस्तै: मुख्य.tvk, LICENSE, README.md)")
                                       : QStringLiteral("नयाँ फोल्डर (जस्तै: फोल्डर/उपफोल्डर)"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto *line = new QHBoxLayout;
    line->addWidget(m_icon);
    line->addWidget(m_field, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_error);

    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit submitted(m_field->text()); });
    // The check keeps ordinary typing from emitting heightChanged on every keystroke; only the
    // first edit after an error goes through setError.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        if (!error().isEmpty())
            setError(QString());
    });
    connect(&theme, &Theme::changed, this, &InlineCreateRow::applyTheme);
    applyTheme();
}

// The casts rely on the constructor's structure: a vertical outer layout whose item 0 is the
// horizontal line with icon and field. Changing that order or those types breaks this method.
void InlineCreateRow::applyTheme()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setContentsMargins(m_theme.px(m_depth * indentStep + leftInset), m_theme.px(3),
                               m_theme.px(rightInset), m_theme.px(3));
    layout->setSpacing(m_theme.px(2));
    static_cast<QHBoxLayout *>(layout->itemAt(0)->layout())->setSpacing(m_theme.px(6));
    const int iconSize = m_theme.px(13);
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setPixmap(icons::icon(m_theme, m_isFile ? icons::noteAdd : icons::createNewFolder,
                                  colors::of(colors::accent), 13)
                          .pixmap(iconSize, iconSize));
    m_field->setFont(m_theme.uiFont(12));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                                          " border-bottom: 1px solid %1; font-size: %2px; padding: %3px 0; }")
                               .arg(colors::css(colors::accent))
                               .arg(m_theme.px(12))
                               .arg(m_theme.px(2)));
    QFont errorFont = m_theme.uiFont(10);
    m_error->setFont(errorFont);
    m_error->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors::css(errorColor)));
    // Wrapped messages may take two text lines at most; the cap keeps a long one from pushing the
    // row further open.
    m_error->setMaximumHeight(2 * QFontMetrics(errorFont).lineSpacing());
    emit heightChanged();
}

// isHidden() reflects the explicit hide of the label, not whether its parents are on screen, so
// the result is right even before the row itself is shown.
QString InlineCreateRow::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void InlineCreateRow::setError(const QString &error)
{
    m_error->setText(error);
    // Text and visibility are both settled before heightChanged goes out, so a listener measures
    // the final state.
    m_error->setVisible(!error.isEmpty());
    emit heightChanged();
}

// Accepting the override tells Qt to deliver Escape as a normal key press instead of triggering a
// shortcut. The line edit does not use that press, so it travels up to keyPressEvent below, where
// the cancellation is emitted.
bool InlineCreateRow::eventFilter(QObject *watched, QEvent *event)
{
    // Escape belongs to the row while its field has the focus, before any
    // shortcut of the screen can take it.
    if (watched == m_field && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InlineCreateRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting stops the key from travelling on to the widgets around the row.
        event->accept();
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}
