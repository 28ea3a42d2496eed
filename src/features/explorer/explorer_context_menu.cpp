/*
 * Shows a list of entries as a column of push buttons in a parentless pop-up window and hands the
 * outcome to one callback. A click stores the entry's value and closes the pop-up; the report is
 * sent from the hide event, so a choice and a dismissal take the same path and differ only in
 * whether a value was stored. The callback is queued on the application object because the pop-up
 * deletes itself on close and may be gone by then.
 */
#include "features/explorer/explorer_context_menu.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr double itemHeight = 48;
constexpr double screenInset = 100;

// The pop-up itself: closes on a choice, on Escape or on a click outside, and
// reports the result when it hides.
class ContextMenuPopup : public QWidget
{
public:
    ContextMenuPopup(Theme &theme, const QList<MenuItem> &items,
                     std::function<void(std::optional<QString>)> onSelected)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
        , m_onSelected(std::move(onSelected))
    {
        setObjectName(QStringLiteral("explorerContextMenu"));
        // The pop-up is created without a parent, so this attribute is what frees it.
        setAttribute(Qt::WA_DeleteOnClose);
        // The id selector keeps the background and border on the pop-up itself; without it the
        // rule would also apply to the buttons inside.
        setStyleSheet(QStringLiteral("#explorerContextMenu { background: %1; border: 1px solid %2;"
                                     " border-radius: %3px; }")
                          .arg(colors::css(colors::panel), colors::css(colors::divider))
                          .arg(theme.px(8)));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, theme.px(8), 0, theme.px(8));
        layout->setSpacing(0);
        for (const MenuItem &item : items) {
            const QRgb textColor = item.destructive ? colors::errorText : 0xFFFFFFFF;
            const QRgb iconColor = item.destructive ? colors::errorText : colors::iconGrey;
            auto *button = new QPushButton(this);
            button->setObjectName(item.value);
            button->setAutoDefault(false);
            button->setFixedHeight(theme.px(itemHeight));
            button->setIcon(icons::icon(theme, item.icon, colors::of(iconColor), 16));
            button->setIconSize(QSize(theme.px(16), theme.px(16)));
            button->setFont(theme.uiFont(13));
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none;"
                                                 " border-radius: 0; padding: 0 %2px; font-size: %3px; }"
                                                 "QPushButton:hover { background: rgba(255, 255, 255, 20); }")
                                      .arg(colors::css(textColor))
                                      .arg(theme.px(16))
                                      .arg(theme.px(13)));
            // The 12 px between icon and label.
            button->setText(QStringLiteral("  ") + item.label);
            layout->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, value = item.value] {
                // Must be stored before close(), which hides the pop-up and so runs hideEvent,
                // where m_chosen is read.
                m_chosen = value;
                close();
            });
        }
    }

protected:
    // Exchanging the callback for null makes the report happen at most once, however often the
    // widget is hidden. The queued lambda holds copies of the callback and the value and does not
    // touch the pop-up.
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // Once the menu is gone and focus is back where it was.
        if (auto onSelected = std::exchange(m_onSelected, nullptr))
            QMetaObject::invokeMethod(qApp, [onSelected, chosen = m_chosen] { onSelected(chosen); },
                                      Qt::QueuedConnection);
    }

private:
    std::function<void(std::optional<QString>)> m_onSelected;
    std::optional<QString> m_chosen;
};

} // namespace

void showContextMenu(QWidget *context, Theme &theme, const QList<MenuItem> &items,
                     std::function<void(std::optional<QString>)> onSelected, std::optional<QPoint> position)
{
    auto *popup = new ContextMenuPopup(theme, items, std::move(onSelected));
    // The pop-up has not been shown yet, so it must be sized here for width() and height() to be
    // usable in the clamping below.
    popup->adjustSize();
    QScreen *screen = context ? context->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    QPoint topLeft = position.value_or(available.topLeft() + QPoint(theme.px(screenInset), theme.px(screenInset)));
    // Keep the menu on the screen.
    topLeft.setX(std::clamp(topLeft.x(), available.left(), std::max(available.left(), available.right() - popup->width())));
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. With top 0, bottom 1079 and a height of 112 the menu starts at 967 at the lowest;
    // a menu taller than the screen starts at the top.
    topLeft.setY(std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() - popup->height())));
    popup->move(topLeft);
    popup->show();
}
