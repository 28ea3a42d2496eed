#include "features/workspace/search_dialog.h"

#include "core/colors.h"
#include "core/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

constexpr double maxListHeight = 360;

} // namespace

SearchDialog::SearchDialog(Theme &theme, const QString &title, const QString &hint, const QString &emptyText,
                           double contentWidth, QWidget *parent)
    : IdeDialog(theme, title, parent)
    , m_contentWidth(contentWidth)
    , m_field(new QLineEdit(this))
    , m_list(new QListView(this))
    , m_empty(new QLabel(emptyText, this))
{
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(hint);
    m_list->setObjectName(QStringLiteral("resultList"));
    // The search field keeps the focus; rows are chosen by click or by keys sent to the field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_empty->setObjectName(QStringLiteral("emptyResults"));
    m_empty->hide();

    content()->setSpacing(0);
    content()->addWidget(m_field);
    content()->addSpacing(theme.px(8));
    content()->addWidget(m_list);
    content()->addWidget(m_empty);
    m_field->setFocus();
    applyTheme();
    connect(&theme, &Theme::changed, this, &SearchDialog::applyTheme);
}

void SearchDialog::showResults(int rowCount)
{
    m_list->setVisible(rowCount > 0);
    m_empty->setVisible(rowCount == 0);
    if (rowCount == 0)
        return;
    const int rowHeight = std::max(1, m_list->sizeHintForRow(0));
    const long long rowsHeight = static_cast<long long>(rowHeight) * rowCount;
    m_list->setFixedHeight(int(std::min<long long>(rowsHeight, theme().px(maxListHeight))));
    adjustSize();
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
    m_list->setFixedWidth(theme().px(m_contentWidth));
    m_empty->setFont(theme().uiFont(12));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
    m_empty->setContentsMargins(theme().px(12), theme().px(12), theme().px(12), theme().px(12));
    if (m_list->model()) {
        m_list->doItemsLayout();
        showResults(m_list->model()->rowCount());
    }
}
