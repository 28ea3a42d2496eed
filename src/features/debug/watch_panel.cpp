/*
 * Joins a one-line input to a tree of watches. Enter and Delete both act on the session, not on
 * the model, which is built on that same session and supplies the tree's rows. Delete arrives
 * through an event filter on the tree, which turns the current row into the number of a watch.
 */
#include "features/debug/watch_panel.h"

#include "core/colors.h"
#include "core/tab_keeper.h"
#include "core/theme.h"
#include "features/debug/debug_session.h"
#include "features/debug/variables_model.h"
#include "features/debug/variables_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

// The view takes the model by reference, so m_model has to stay declared before m_view in the
// class.
WatchPanel::WatchPanel(DebugSession &session, Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_theme(theme)
    , m_input(new QLineEdit(this))
    , m_model(new VariablesModel(session, VariablesModel::Source::watches, this))
    , m_view(new VariablesView(*m_model, theme, this))
{
    m_input->setObjectName(QStringLiteral("watchInput"));
    TabKeeper::install(m_input);
    m_input->setPlaceholderText(QStringLiteral("हेर्ने अभिव्यक्ति थप्नुहोस्…"));
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        m_session.addWatch(m_input->text());
        m_input->clear();
    });
    // Keys go to the focused tree, not to this panel; the filter sees them first.
    m_view->installEventFilter(this);
    m_view->setToolTip(QStringLiteral("छानिएको अभिव्यक्ति हटाउन Delete थिच्नुहोस्"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_input);
    layout->addWidget(m_view, 1);
    connect(&theme, &Theme::changed, this, &WatchPanel::applyTheme);
    applyTheme();
}

// Delete belongs to the list here, not to the workspace's key for deleting
// files: the override is claimed before shortcuts are matched.
bool WatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_view || !key || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
        return QWidget::eventFilter(watched, event);
    // One press can arrive twice, as the override and then as the key press. Only the second
    // removes, or a single Delete would take two watches.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    QModelIndex row = m_view->currentIndex();
    // A nested row's number counts among its siblings, not among the watches. With the third child
    // of the first watch current, the climb ends at row 0, not 2.
    while (row.parent().isValid())
        row = row.parent();
    if (row.isValid())
        m_session.removeWatch(row.row());
    return true;
}

void WatchPanel::applyTheme()
{
    m_input->setFont(m_theme.codeFont(12));
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none;"
                                          " border-bottom: 1px solid %3; padding: %4px %5px; }")
                               .arg(colors::css(colors::background), colors::css(colors::text),
                                    colors::css(colors::divider))
                               .arg(m_theme.px(4))
                               .arg(m_theme.px(6)));
}
