/*
 * Builds the debug column: a status line above a splitter with three titled sections. The
 * constructor wires everything once, and afterwards two methods do the work: showState copies the
 * session's state into the status text and the views' enabled flag, and applyTheme sets fonts,
 * margins and colours. The stop reason is the one piece of session data kept here, because the
 * state alone does not say why the program stopped.
 */
#include "features/debug/debug_side_panel.h"

#include "core/colors.h"
#include "core/scroll_room.h"
#include "core/theme.h"
#include "features/debug/call_stack_view.h"
#include "features/debug/debug_session.h"
#include "features/debug/variables_model.h"
#include "features/debug/variables_view.h"
#include "features/debug/watch_panel.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString stoppedText(const QString &reason)
{
    if (reason == QLatin1String("entry"))
        return QStringLiteral("पहिलो लाइनअघि रोकिएको");
    if (reason == QLatin1String("breakpoint"))
        return QStringLiteral("ब्रेकपोइन्टमा रोकिएको");
    if (reason == QLatin1String("exception"))
        return QStringLiteral("त्रुटिमा रोकिएको");
    // Also reached for a step or a pause, and for a reason that is still empty.
    return QStringLiteral("रोकिएको");
}

} // namespace

DebugSidePanel::DebugSidePanel(DebugSession &session, Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_theme(theme)
    , m_status(new QLabel(this))
    , m_variablesModel(new VariablesModel(session, VariablesModel::Source::scopes, this))
    , m_variables(new VariablesView(*m_variablesModel, theme))
    , m_watch(new WatchPanel(session, theme))
    , m_callStack(new CallStackView(session, theme))
    , m_sections(new QSplitter(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("debugSidePanel"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute, so
    // the colour set in applyTheme would not show.
    setAttribute(Qt::WA_StyledBackground);
    m_status->setObjectName(QStringLiteral("debugStatus"));
    m_sections->setChildrenCollapsible(false);
    m_sections->addWidget(section(QStringLiteral("चलहरू"), m_variables));
    m_sections->addWidget(section(QStringLiteral("निगरानी सूची"), m_watch));
    m_sections->addWidget(section(QStringLiteral("कल स्ट्याक"), m_callStack));
    // The indexes follow the addWidget order above; the variables get the largest share of spare
    // height, 3 against 1 and 1.
    m_sections->setStretchFactor(0, 3);
    m_sections->setStretchFactor(1, 1);
    m_sections->setStretchFactor(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_status);
    layout->addWidget(m_sections, 1);

    connect(&session, &DebugSession::stateChanged, this, &DebugSidePanel::showState);
    // stateChanged carries no reason, so the status is written again once the reason is stored.
    // Whichever of the two signals comes first, the later one finds both values in place.
    connect(&session, &DebugSession::stopped, this, [this](const QString &reason) {
        m_stopReason = reason;
        showState();
    });
    // Qt calls slots in the order they were connected, so this must stay after the views are
    // constructed.
    connect(&theme, &Theme::changed, this, &DebugSidePanel::applyTheme);
    // Signals report only later changes, so both methods run once here; the titles must already
    // exist.
    applyTheme();
    showState();
}

// The views are constructed without a parent and get their owner here. Each title is remembered so
// that applyTheme can restyle it.
QWidget *DebugSidePanel::section(const QString &title, QWidget *content)
{
    auto *box = new QWidget(m_sections);
    auto *label = new QLabel(title, box);
    m_titles.append(label);
    content->setParent(box);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return box;
}

// Reads the state from the session, so both signals can share it. In the watch section just the
// inner view is disabled, not the whole panel.
void DebugSidePanel::showState()
{
    const DebugState state = m_session.state();
    switch (state) {
    case DebugState::idle:
        m_status->setText(QStringLiteral("डिबग सत्र चलिरहेको छैन"));
        break;
    case DebugState::starting:
        m_status->setText(QStringLiteral("डिबगर सुरु हुँदैछ…"));
        break;
    case DebugState::running:
        m_status->setText(QStringLiteral("प्रोग्राम चलिरहेको छ…"));
        break;
    case DebugState::stopped:
        m_status->setText(stoppedText(m_stopReason));
        break;
    }
    // The last stop's values stay readable, dimmed, until the next stop.
    for (QWidget *view : {static_cast<QWidget *>(m_variables), static_cast<QWidget *>(m_watch->view()),
                          static_cast<QWidget *>(m_callStack)})
        view->setEnabled(state == DebugState::stopped);
}

void DebugSidePanel::applyTheme()
{
    // The selector names this object, which keeps the background from spreading to the child
    // widgets.
    setStyleSheet(QStringLiteral("#debugSidePanel { background: %1; }").arg(colors::css(colors::sidePanel)));
    m_status->setFont(m_theme.uiFont(12, QFont::DemiBold));
    // The views' own fonts follow the theme before this runs: they were
    // connected to it first.
    for (QAbstractScrollArea *view : {static_cast<QAbstractScrollArea *>(m_variables),
                                      static_cast<QAbstractScrollArea *>(m_watch->view()),
                                      static_cast<QAbstractScrollArea *>(m_callStack)})
        shrinkToOneLine(*view);
    m_status->setContentsMargins(m_theme.px(10), m_theme.px(8), m_theme.px(10), m_theme.px(8));
    m_status->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(colors::css(colors::panel)));
    for (QLabel *title : std::as_const(m_titles)) {
        title->setFont(m_theme.uiFont(11, QFont::DemiBold));
        title->setContentsMargins(m_theme.px(10), m_theme.px(6), m_theme.px(10), m_theme.px(4));
        title->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    }
    m_sections->setHandleWidth(m_theme.px(4));
}
