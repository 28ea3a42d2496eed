#include "core/current_page_stack.h"

CurrentPageStack::CurrentPageStack(QWidget *parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, &QWidget::updateGeometry);
}

QSize CurrentPageStack::sizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

// As a layout takes a widget's minimum: a minimum the page was given wins
// over the one it hints.
QSize CurrentPageStack::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    if (!page)
        return QStackedWidget::minimumSizeHint();
    QSize size = page->minimumSizeHint();
    const QSize given = page->minimumSize();
    if (given.width() > 0)
        size.setWidth(given.width());
    if (given.height() > 0)
        size.setHeight(given.height());
    return size;
}
