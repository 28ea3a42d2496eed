/*
 * Shows the session's frames as rows and turns a change of row into a frame selection. Control
 * runs both ways: a new current row calls selectFrame, and the session's frameSelected signal
 * rebuilds the rows through refill. refill blocks the list's signals and the row handler skips the
 * frame already selected, which keeps the two from triggering each other.
 */
#include "features/debug/call_stack_view.h"

#include "core/colors.h"
#include "core/paths.h"
#include "core/theme.h"
#include "features/debug/debug_session.h"

#include <QSignalBlocker>

CallStackView::CallStackView(DebugSession &session, Theme &theme, QWidget *parent)
    : QListWidget(parent)
    , m_session(session)
    , m_theme(theme)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_session.selectedFrameIndex())
            m_session.selectFrame(row);
    });
    connect(&session, &DebugSession::frameSelected, this, &CallStackView::refill);
    connect(&theme, &Theme::changed, this, &CallStackView::applyTheme);
    applyTheme();
    refill();
}

void CallStackView::refill()
{
    // clear() and setCurrentRow() would otherwise emit currentRowChanged and select a frame in the
    // session halfway through the rebuild.
    const QSignalBlocker blocker(this);
    clear();
    for (const DebugFrame &frame : m_session.frames()) {
        // Given the list as parent, the item is appended to it and owned by it, so row numbers
        // equal frame indexes.
        auto *item = new QListWidgetItem(QStringLiteral("%1  ·  %2:%3")
                                             .arg(frame.name, paths::fileName(frame.path))
                                             .arg(frame.line),
                                         this);
        item->setToolTip(frame.path);
    }
    setCurrentRow(m_session.selectedFrameIndex());
}

void CallStackView::applyTheme()
{
    setFont(m_theme.codeFont(12));
    setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: none; }"
                                 "QListWidget::item { padding: %3px %4px; }"
                                 "QListWidget::item:selected { background: %5; color: white; }")
                      .arg(colors::css(colors::sidePanel), colors::css(colors::text))
                      .arg(m_theme.px(2))
                      .arg(m_theme.px(6))
                      .arg(colors::css(colors::withOpacity(colors::accent, 0.35))));
}
