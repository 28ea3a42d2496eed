/*
 * Builds a tab bar over a stack of pages and keeps buttons, pages and colours in step with the
 * active tab. A click on a tab only emits tabChanged; look and page change when the owner calls
 * setActiveTab, which runs styleTabs and then showContent. Buttons and pages are found by the
 * enum's number, so their orders must agree with it. The terminal panel is created when its tab is
 * active and this widget is visible, and deleted as soon as either stops being true.
 */
#include "features/run/bottom_panel.h"

#include "core/colors.h"
#include "core/current_page_stack.h"
#include "core/icons.h"
#include "core/theme.h"
#include "features/run/console_view.h"
#include "features/project/project_service.h"
#include "features/terminal/terminal_panel.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TabInfo
{
    BottomPanelTab tab;
    char16_t icon;
    QString label;
};

// The rows stand in the order of BottomPanelTab: the constructor makes the buttons in this order,
// and setProblemCount picks its row by the enum's number.
const QList<TabInfo> &tabInfos()
{
    static const QList<TabInfo> infos = {
        {BottomPanelTab::terminal, icons::terminal, QStringLiteral("टर्मिनल")},
        {BottomPanelTab::output, icons::description, QStringLiteral("आउटपुट")},
        {BottomPanelTab::debugConsole, icons::bugReport, QStringLiteral("डिबग कन्सोल")},
        {BottomPanelTab::problems, icons::errorOutline, QStringLiteral("समस्याहरू")},
    };
    return infos;
}

int indexOf(BottomPanelTab tab)
{
    return static_cast<int>(tab);
}

} // namespace

BottomPanel::BottomPanel(TerminalManager &terminals, ProjectService &project, ConsoleLog &compileLog,
                         ConsoleLog &runLog, Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_terminals(terminals)
    , m_project(project)
    , m_theme(theme)
    , m_tabBar(new QWidget(this))
    , m_close(new QToolButton(m_tabBar))
    , m_content(new CurrentPageStack(this))
    , m_terminalSlot(new QWidget(m_content))
    , m_problemsSlot(new QWidget(m_content))
    , m_outputConsole(new ConsoleView(theme, compileLog, QStringLiteral("कम्पाइल गर्न Compile बटन थिच्नुहोस्"), m_content))
    , m_debugSlot(new CurrentPageStack(m_content))
    , m_debugConsole(new ConsoleView(theme, runLog, QStringLiteral("कोड चलाउन Run बटन थिच्नुहोस्"), m_debugSlot))
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("bottomPanel"));
    m_tabBar->setObjectName(QStringLiteral("bottomPanelTabBar"));
    m_tabBar->setAttribute(Qt::WA_StyledBackground);
    auto *bar = new QHBoxLayout(m_tabBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    for (const TabInfo &info : tabInfos()) {
        auto *button = new QToolButton(m_tabBar);
        button->setText(info.label);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, tab = info.tab] { emit tabChanged(tab); });
        bar->addWidget(button);
        m_tabButtons.append(button);
    }
    bar->addStretch();
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("प्यानल बन्द गर्नुहोस्"));
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QToolButton::clicked, this, &BottomPanel::closeRequested);
    bar->addWidget(m_close);

    // The slots need their layouts from the start: showContent and setProblemsView add to them
    // through layout() without a null check.
    for (QWidget *slot : {m_terminalSlot, m_problemsSlot})
        (new QVBoxLayout(slot))->setContentsMargins(0, 0, 0, 0);
    // Pages go in by enum number: terminal 0, output 1, debug console 2, problems 3. The third is
    // itself a stack, which starts on the run console.
    m_content->addWidget(m_terminalSlot);
    m_content->addWidget(m_outputConsole);
    m_debugSlot->addWidget(m_debugConsole);
    m_content->addWidget(m_debugSlot);
    m_content->addWidget(m_problemsSlot);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    column->addWidget(m_content, 1);

    for (ConsoleView *console : {m_outputConsole, m_debugConsole}) {
        // The root is looked up on each call, so the folders follow a change of project; without a
        // root the list is empty.
        console->setLinkFolders([this] {
            const std::optional<QString> root = m_project.rootPath();
            return root ? QStringList{*root} : QStringList();
        });
        connect(console, &ConsoleView::locationActivated, this, &BottomPanel::locationActivated);
    }

    connect(&m_theme, &Theme::changed, this, &BottomPanel::applyTheme);
    applyTheme();
    // The widget is not visible yet, so this picks the page but makes no terminal panel; showEvent
    // does that later.
    showContent();
}

QToolButton *BottomPanel::tabButton(BottomPanelTab tab) const
{
    return m_tabButtons.at(indexOf(tab));
}

TerminalPanel *BottomPanel::terminalPanel() const
{
    return m_terminalPanel;
}

// m_activeTab is set first because styleTabs and showContent both read it. No signal is emitted,
// so calling this from a tabChanged handler cannot loop.
void BottomPanel::setActiveTab(BottomPanelTab tab)
{
    if (tab == m_activeTab)
        return;
    m_activeTab = tab;
    styleTabs();
    showContent();
}

void BottomPanel::setCompileBusy(bool busy)
{
    m_outputConsole->setBusy(busy);
}

void BottomPanel::setRunBusy(bool busy)
{
    m_debugConsole->setBusy(busy);
}

// The stack becomes the view's parent, but adding the view does not switch to it: showDebugSession
// does.
void BottomPanel::setDebugSessionView(QWidget *view)
{
    m_debugSessionView = view;
    m_debugSlot->addWidget(view);
}

// Falls back to the run console when there is no view to show, whether none was set or the
// QPointer went null with its destruction.
void BottomPanel::showDebugSession(bool show)
{
    m_debugSlot->setCurrentWidget(show && m_debugSessionView ? m_debugSessionView.data()
                                                             : static_cast<QWidget *>(m_debugConsole));
}

bool BottomPanel::isDebugSessionShown() const
{
    return m_debugSessionView && m_debugSlot->currentWidget() == m_debugSessionView;
}

void BottomPanel::setProblemsView(QWidget *view)
{
    view->setParent(m_problemsSlot);
    m_problemsSlot->layout()->addWidget(view);
}

// Each call starts from the plain label, so counts do not pile up: 3 gives the label followed by
// (3), and 0 brings back the label alone.
void BottomPanel::setProblemCount(int count)
{
    const QString label = tabInfos().at(indexOf(BottomPanelTab::problems)).label;
    tabButton(BottomPanelTab::problems)->setText(count > 0 ? QStringLiteral("%1 (%2)").arg(label).arg(count) : label);
}

void BottomPanel::applyTheme()
{
    setStyleSheet(QStringLiteral("#bottomPanel { background: %1; } #bottomPanelTabBar { background: %2; }")
                      .arg(colors::css(colors::bottomPanel), colors::css(colors::panel)));
    m_tabBar->setFixedHeight(m_theme.px(32));
    m_close->setIcon(icons::icon(m_theme, icons::close, colors::of(colors::iconGrey), 14));
    m_close->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
    styleTabs();
}

void BottomPanel::styleTabs()
{
    for (const TabInfo &info : tabInfos()) {
        QToolButton *button = m_tabButtons.at(indexOf(info.tab));
        const bool selected = info.tab == m_activeTab;
        button->setFont(m_theme.uiFont(12));
        button->setIcon(icons::icon(m_theme, info.icon,
                                    colors::of(selected ? colors::accent : colors::iconGrey), 13));
        button->setIconSize(QSize(m_theme.px(13), m_theme.px(13)));
        button->setFixedHeight(m_theme.px(32));
        // An unselected tab keeps a top border of the same width, only transparent, so its text
        // does not shift on selection. The chained arg calls fill %1, then %2 to %4 together, then
        // %5.
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-top: %1px solid %2; background: %3;"
                                             " color: %4; padding: 0 %5px; }")
                                  .arg(m_theme.px(2))
                                  .arg(selected ? colors::css(colors::accent) : QStringLiteral("transparent"),
                                       selected ? colors::css(colors::bottomPanel) : QStringLiteral("transparent"),
                                       selected ? QStringLiteral("white") : colors::css(colors::greyText))
                                  .arg(m_theme.px(12)));
    }
}

void BottomPanel::showContent()
{
    m_content->setCurrentIndex(indexOf(m_activeTab));
    // isVisible() is also false while a parent is hidden, so an active terminal tab alone is not
    // enough to create the panel.
    const bool terminalShown = m_activeTab == BottomPanelTab::terminal && isVisible();
    if (!terminalShown) {
        dropTerminalPanel();
        return;
    }
    if (m_terminalPanel)
        return;
    // Captured through this reference, the lambda refers to the service itself, so it stays valid
    // after this function returns.
    ProjectService &project = m_project;
    m_terminalPanel = new TerminalPanel(m_terminals, m_theme, [&project] { return project.rootPath(); }, m_terminalSlot);
    m_terminalSlot->layout()->addWidget(m_terminalPanel);
    connect(m_terminalPanel, &TerminalPanel::locationActivated, this, &BottomPanel::locationActivated);
}

// Deleting the panel also takes it out of its layout and clears the QPointer, so terminalPanel()
// returns null and a second call does nothing.
void BottomPanel::dropTerminalPanel()
{
    delete m_terminalPanel;
}

// Spontaneous events come from the window system, as when the window is minimised or restored;
// ignoring them here and in hideEvent keeps the terminal panel through that. isVisible() is
// already true at this point, as showContent needs.
void BottomPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        showContent();
}

void BottomPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        dropTerminalPanel();
}
