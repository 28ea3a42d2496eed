/*
 * Treats the highest index of a stacked widget as the top of a page stack and emits pageChanged
 * after every push and successful pop.
 */
#include "core/navigator.h"

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent)
{
}

void Navigator::push(QWidget *page)
{
    addWidget(page);
    setCurrentWidget(page);
    emit pageChanged();
}

bool Navigator::canPop() const
{
    return count() > 1;
}

void Navigator::pop()
{
    // The last page stays: with one page or none, nothing changes and no signal goes out.
    if (!canPop())
        return;
    QWidget *top = widget(count() - 1);
    removeWidget(top);
    top->deleteLater();
    setCurrentIndex(count() - 1);
    emit pageChanged();
}

QSize Navigator::minimumSizeHint() const
{
    return {0, 0};
}

Navigator *Navigator::of(const QWidget *widget)
{
    // Starts at the parent, so a navigator passed in never finds itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}
