/*
 * Builds a dialog with a search field above a stack of two pages, the result list and the empty
 * label, and sizes it to the theme and the parent window. The constructor creates the widgets and
 * then runs applyTheme(), which sets fonts, colours and widths and ends in fitToWindow(). The same
 * path runs again on Theme::changed, and showEvent() repeats the fitting alone. showResults() just
 * switches the page, so typing leaves the height as it is.
 */
#include "features/workspace/search_dialog.h"

#include "core/colors.h"
#include "core/theme.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Room kept free above and below the dialog inside the window.
constexpr double windowMargin = 16;

} // namespace

SearchDialog::SearchDialog(Theme &theme, const QString &title, const QString &hint, const QString &emptyText,
                           double contentWidth, QWidget *parent)
    : IdeDialog(theme, title, parent)
    , m_contentWidth(contentWidth)
    , m_field(new QLineEdit(this))
    , m_results(new QStackedWidget(this))
    , m_list(new QListView(m_results))
    , m_empty(new QLabel(emptyText, m_results))
{
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(hint);
    m_list->setObjectName(QStringLiteral("resultList"));
    // The search field keeps the focus; rows are chosen by click or by keys sent to the field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may take the size of one row for all of them, and fitToWindow() also multiplies a
    // single row height, so a delegate must give equal heights.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_empty->setObjectName(QStringLiteral("emptyResults"));
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_results->addWidget(m_list);
    m_results->addWidget(m_empty);

    content()->setSpacing(0);
    content()->addWidget(m_field);
    content()->addSpacing(theme.px(8));
    content()->addWidget(m_results);
    m_field->setFocus();
    // Comes after the layout is filled, because it ends in fitToWindow(), which measures that
    // layout.
    applyTheme();
    connect(&theme, &Theme::changed, this, &SearchDialog::applyTheme);
}

void SearchDialog::showResults(int rowCount)
{
    // The cast gives both branches a common type; a QListView and a QLabel pointer have none of
    // their own.
    m_results->setCurrentWidget(rowCount > 0 ? static_cast<QWidget *>(m_list) : m_empty);
}

void SearchDialog::showEvent(QShowEvent *event)
{
    // The window may have been resized since the last fitting, so the rows are counted again
    // before the dialog appears.
    fitToWindow();
    IdeDialog::showEvent(event);
}

// As many rows as fit, up to shownRows; the dialog's height is fixed from here on.
void SearchDialog::fitToWindow()
{
    // Measured with an invalid index, so it works while the list is empty; at least 1 because it
    // is a divisor below.
    const int rowHeight = m_list->itemDelegate()
                              ? std::max(1, m_list->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height())
                              : m_list->fontMetrics().height();
    m_results->setFixedHeight(rowHeight * shownRows);
    // An earlier call left the height fixed; both limits are lifted before measuring again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    layout()->activate();
    // The height of everything but the results, found while they have the full eight rows.
    const int chrome = sizeHint().height() - m_results->height();
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window) {
        const int room = window->height() - 2 * theme().px(windowMargin) - chrome;
        // With rows of 30 px, a room of 200 gives 6 rows (180 px), 1000 gives 8, and a room of 10
        // or less than zero still gives 1.
        m_results->setFixedHeight(rowHeight * std::clamp(room / rowHeight, 1, shownRows));
    }
    layout()->activate();
    setFixedHeight(sizeHint().height());
}

void SearchDialog::applyTheme()
{
    m_field->setFixedWidth(theme().px(m_contentWidth));
    m_field->setFont(theme().uiFont(13));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: white; border-bottom: %1px solid %2; padding: %3px 0; }"
                                          "QLineEdit:focus { border-bottom: %4px solid %5; }")
                               .arg(std::max(1, theme().px(1)))
                               .arg(colors::css(colors::divider))
                               .arg(theme().px(6))
                               .arg(std::max(1, theme().px(2)))
                               .arg(colors::css(colors::accent)));
    m_results->setFixedWidth(theme().px(m_contentWidth));
    m_empty->setFont(theme().uiFont(12));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
    m_empty->setContentsMargins(theme().px(12), theme().px(12), theme().px(12), theme().px(12));
    m_list->doItemsLayout();
    fitToWindow();
}
