/*
 * Shows the problems model as a list, or a line of text in its place when the model has no rows.
 * Both widgets sit in one stack, and each model reset decides again which of them is on top. A
 * click on a row is read back through the model's roles and leaves as a signal, so the view opens
 * no file itself. Model and theme are held by reference and must outlive the view.
 */
#include "features/lsp/problems_view.h"

#include "core/colors.h"
#include "core/current_page_stack.h"
#include "core/search_result_delegate.h"
#include "core/theme.h"
#include "features/lsp/problems_model.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The look of a row as the shared search delegate draws it: the message in the normal text colour,
// the place at the trailing edge dimmed, and the icon in the error colour whatever the severity.
SearchRowStyle problemRowStyle()
{
    SearchRowStyle style;
    style.textSize = 12;
    style.textColor = colors::text;
    style.iconSize = 14;
    style.iconGap = 8;
    style.iconColor = colors::errorText;
    style.paddingX = 12;
    style.paddingY = 4;
    style.trailingColor = colors::dimText;
    return style;
}

} // namespace

ProblemsView::ProblemsView(ProblemsModel &model, Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_theme(theme)
    , m_stack(new CurrentPageStack(this))
    , m_list(new QListView(m_stack))
    , m_empty(new QLabel(QStringLiteral("खुला फाइलहरूमा कुनै समस्या छैन"), m_stack))
{
    setObjectName(QStringLiteral("problemsView"));
    m_list->setObjectName(QStringLiteral("problemsList"));
    m_list->setModel(&model);
    // A view does not take ownership of its delegate, so the delegate gets this widget as its
    // parent.
    m_list->setItemDelegate(new SearchResultDelegate(theme, problemRowStyle(), this));
    // Lets the list measure one row and use that size for the others, which holds only while rows
    // all have the same height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_empty->setObjectName(QStringLiteral("problemsEmpty"));
    m_empty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stack);

    // The roles already give a 1-based line and column, as the signal promises, so nothing is
    // added here.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        emit locationActivated(index.data(ProblemsModel::pathRole).toString(),
                               index.data(ProblemsModel::lineRole).toInt(), index.data(ProblemsModel::columnRole).toInt());
    });
    // The reset is the only signal needed, because ProblemsModel announces its changes in no other
    // way. Were it to insert or remove single rows, those signals would have to be connected too.
    connect(&model, &QAbstractItemModel::modelReset, this, &ProblemsView::showRowsOrEmpty);
    connect(&m_theme, &Theme::changed, this, &ProblemsView::applyTheme);
    // The signals tell of later changes only, so the first look and the first page are set by
    // hand.
    applyTheme();
    showRowsOrEmpty();
}

void ProblemsView::showRowsOrEmpty()
{
    // The cast gives both branches of the conditional a common type, QWidget *.
    m_stack->setCurrentWidget(m_model.rowCount() > 0 ? static_cast<QWidget *>(m_list) : m_empty);
}

void ProblemsView::applyTheme()
{
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Font and margins come from the theme at the time of the call, so they are set anew on each
    // theme change.
    m_empty->setFont(m_theme.uiFont(12));
    m_empty->setContentsMargins(m_theme.px(16), m_theme.px(10), m_theme.px(16), m_theme.px(10));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
}
