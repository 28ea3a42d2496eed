/*
 * Lays out the start page: a menu bar on top, below it the sidebar, a divider and a scrolling main
 * area with the logo, the two main buttons and the recent projects. Menu commands, sidebar entries
 * and buttons lead to the same private methods, which pass the work on to the project service, a
 * dialog or another screen. The build methods create and nest the widgets once; applyTheme gives
 * them fonts, gaps and widths, and does so again on each theme change. Only the recent tiles are
 * replaced during the page's life, when the recent projects service reports a change.
 */
#include "features/welcome/welcome_screen.h"

#include "core/colors.h"
#include "core/file_dialogs.h"
#include "core/icons.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/commands/command_registry.h"
#include "features/commands/ide_commands.h"
#include "features/commands/ide_menu_bar.h"
#include "core/logo_view.h"
#include "features/welcome/recent_project_tile.h"
#include "features/welcome/sidebar_item.h"
#include "features/welcome/welcome_button.h"
#include "features/welcome/new_project_screen.h"
#include "features/welcome/open_samples.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int shownRecentProjects = 5;
constexpr QRgb sidebarBackground = 0xFF232333;
constexpr QRgb subtitleColor = 0xFF9E9E9E;
constexpr QRgb smallGrey = 0xFF757575;

QLabel *namedLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

// The gaps around a label go into its style sheet, where the sheet cannot
// override them.
void styleLabel(QWidget *root, const QString &objectName, const QFont &font, const QString &color,
                QMargins padding = {})
{
    // The first label of that name anywhere below root is taken, so the names have to be unique in
    // the page. A name without a label is passed over silently.
    if (auto *label = root->findChild<QLabel *>(objectName)) {
        label->setFont(font);
        // QMargins lists left, top, right, bottom, but a style sheet wants top, right, bottom,
        // left. Margins of {0, 20, 0, 0} thus become a padding of 20px 0px 0px 0px, a gap above
        // the text.
        label->setStyleSheet(QStringLiteral("color: %1; padding: %2px %3px %4px %5px;")
                                 .arg(color)
                                 .arg(padding.top())
                                 .arg(padding.right())
                                 .arg(padding.bottom())
                                 .arg(padding.left()));
    }
}

} // namespace

namespace detail {

// The row of the two main buttons, centred; when the main area is narrower
// than the buttons, they are shrunk together until they fit.
class ButtonRow : public QWidget
{
public:
    ButtonRow(Theme &theme, QList<detail::WelcomeButton *> buttons, QWidget *parent)
        : QWidget(parent)
        , m_theme(theme)
        , m_buttons(std::move(buttons))
        , m_row(new QHBoxLayout(this))
    {
        setObjectName(QStringLiteral("welcomeButtons"));
        m_row->addStretch(1);
        for (detail::WelcomeButton *button : std::as_const(m_buttons))
            m_row->addWidget(button);
        m_row->addStretch(1);
    }

    // A minimum width of 0 lets the surrounding layout make the row narrower than its buttons.
    // With the usual hint the row would hold its width, and fit() would not get the smaller room
    // it reacts to.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

    // The width of the two buttons and their gap at full size.
    int naturalWidth() const { return m_natural; }

    // The gap above the row and the full-size width, at the theme's zoom.
    void applyTheme()
    {
        setContentsMargins(0, m_theme.px(32), 0, 0);
        m_row->setContentsMargins(0, 0, 0, 0);
        // The buttons are measured at full size. Without this reset, a row shrunk earlier would
        // record its reduced width as the natural one.
        setScale(1.0);
        m_natural = shownWidth();
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fit();
    }

    // Until it is shown, the row has no width of its own yet.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        fit();
    }

private:
    int shownWidth() const
    {
        // The spacing is counted once, for the single gap between two buttons; a third button
        // would need a second one.
        int width = m_row->spacing();
        for (const detail::WelcomeButton *button : std::as_const(m_buttons))
            width += button->sizeHint().width();
        return width;
    }

    void setScale(double scale)
    {
        for (detail::WelcomeButton *button : std::as_const(m_buttons))
            button->setScale(scale);
        // The gap shrinks with the buttons but stays at least one pixel.
        m_row->setSpacing(std::max(1, m_theme.px(gap * scale)));
    }

    // Not every part of a button shrinks with it (its frame, the gap between
    // icon and label, rounding), so the first guess is corrected until the
    // buttons fit: a button narrower than it needs would cut its label.
    void fit()
    {
        const int room = contentsRect().width();
        // A hidden row or one without width has no real room to fit into, and m_natural is a
        // divisor below.
        if (!isVisible() || room <= 0 || m_natural <= 0)
            return;
        // With a room of 300 and a natural width of 400 the first guess is 0.75; with room to
        // spare it stays at 1.
        double scale = std::min(1.0, double(room) / m_natural);
        // Saves restyling for a tiny change as long as the buttons fit: at a scale of 0.75, a room
        // of 301 for a natural 400 asks for 0.7525 and changes nothing. The list must not be
        // empty, as first() is read here.
        if (std::abs(scale - m_buttons.first()->scale()) < 0.005 && shownWidth() <= room)
            return;
        setScale(scale);
        // Each pass corrects the scale by the remaining overflow and takes 3 percent more off. At
        // 0.75, with a room of 300 and a shown width of 310, the next scale is 0.75 * 0.97 * 300 /
        // 310, about 0.704. The minimum and the limit of eight passes end the loop even where the
        // buttons cannot fit.
        for (int attempt = 0; attempt < 8 && scale > minimumScale && shownWidth() > room; ++attempt) {
            scale = std::max(minimumScale, scale * 0.97 * room / shownWidth());
            setScale(scale);
        }
    }

    static constexpr double minimumScale = 0.1;

    static constexpr double gap = 12;
    Theme &m_theme;
    QList<detail::WelcomeButton *> m_buttons;
    QHBoxLayout *m_row;
    // Zero until applyTheme has measured the buttons; fit() does nothing before that.
    int m_natural = 0;
};

} // namespace detail

WelcomeScreen::WelcomeScreen(AppServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_commands(new CommandRegistry(ide_commands::all(), this))
    , m_menuBar(nullptr)
{
    setObjectName(QStringLiteral("welcomePage"));
    // A click on a part that takes no focus itself, such as a sidebar heading, gives the focus to
    // the page and so keeps the shortcuts working.
    setFocusPolicy(Qt::StrongFocus);

    registerCommands();
    m_menuBar = new IdeMenuBar(m_services.theme, *m_commands, this);

    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("welcomeDivider"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    row->addWidget(m_divider);
    // Built already here because rebuildRecentProjects and applyTheme use the members it sets; it
    // joins the row at the end of the constructor.
    QWidget *mainArea = buildMainArea();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_menuBar);
    column->addLayout(row, 1);

    m_commands->bindKeys(this);
    // Called once directly, as the signal only tells of later changes.
    rebuildRecentProjects();
    connect(&m_services.recent, &RecentProjectsService::changed, this, &WelcomeScreen::rebuildRecentProjects);
    applyTheme();
    connect(&m_services.theme, &Theme::changed, this, &WelcomeScreen::applyTheme);
    // Scrolled only now that its texts have their fonts and gaps: the
    // scrolling area measures what it is given, and would measure them twice.
    row->addWidget(scrolling(mainArea), 1);
}

QWidget *WelcomeScreen::buildSidebar()
{
    Theme &theme = m_services.theme;
    m_sidebar = new QWidget(this);
    m_sidebar->setObjectName(QStringLiteral("welcomeSidebar"));
    m_sidebar->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_sidebar);
    column->addWidget(namedLabel(QStringLiteral("मेनु"), QStringLiteral("sidebarSection"), m_sidebar));
    // The only item built as selected; its tap just records m_nav. The other three start an action
    // and stay unselected, since an item's selection cannot change.
    column->addWidget(new detail::SidebarItem(theme, icons::folder, QStringLiteral("प्रोजेक्टहरू"), true,
                                              [this] { m_nav = WelcomeNav::projects; }, m_sidebar));
    column->addWidget(new detail::SidebarItem(theme, icons::createNewFolder, QStringLiteral("नयाँ प्रोजेक्ट"), false,
                                              [this] { newProject(); }, m_sidebar));
    column->addWidget(new detail::SidebarItem(theme, icons::folderOpen, QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), false,
                                              [this] { openProject(); }, m_sidebar));
    column->addWidget(new detail::SidebarItem(theme, icons::science, QStringLiteral("नमुना प्रोजेक्ट"), false,
                                              [this] { openSamples(); }, m_sidebar));
    column->addStretch(1);
    column->addWidget(namedLabel(QStringLiteral("Tarvik IDE v0.3.0"), QStringLiteral("versionLine"), m_sidebar));
    return m_sidebar;
}

QWidget *WelcomeScreen::buildMainArea()
{
    Theme &theme = m_services.theme;
    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("welcomeCanvas"));

    m_mainColumn = new QWidget(canvas);
    m_mainColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(m_mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new LogoView(theme, 88, m_mainColumn), 0, Qt::AlignHCenter);
    // In a narrow window the titles wrap rather than being cut.
    for (auto [text, name] : {std::pair{QStringLiteral("तार्विक IDE"), QStringLiteral("welcomeTitle")},
                              std::pair{QStringLiteral("Tarvik Programming Language"), QStringLiteral("welcomeSubtitle")}}) {
        QLabel *label = namedLabel(text, name, m_mainColumn);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }

    // Created without a parent: adding them to the layout of the button row makes them its
    // children, and the row then deletes them.
    auto *create = new detail::WelcomeButton(theme, icons::createNewFolder, QStringLiteral("नयाँ प्रोजेक्ट"), true);
    auto *open = new detail::WelcomeButton(theme, icons::folderOpen, QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), false);
    connect(create, &QPushButton::clicked, this, &WelcomeScreen::newProject);
    connect(open, &QPushButton::clicked, this, &WelcomeScreen::openProject);
    m_buttonRow = new detail::ButtonRow(theme, {create, open}, m_mainColumn);
    column->addWidget(m_buttonRow);

    m_recentSection = new QWidget(m_mainColumn);
    m_recentSection->setObjectName(QStringLiteral("recentSection"));
    auto *section = new QVBoxLayout(m_recentSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    section->addWidget(namedLabel(QStringLiteral("भर्खरका प्रोजेक्टहरू"), QStringLiteral("recentHeading"), m_recentSection));
    section->addWidget(namedLabel(QStringLiteral("Recent projects"), QStringLiteral("recentSubheading"), m_recentSection));
    // The tiles have a layout of their own, so rebuildRecentProjects can empty it without touching
    // the headings above.
    m_recentTiles = new QVBoxLayout;
    m_recentTiles->setContentsMargins(0, 0, 0, 0);
    section->addLayout(m_recentTiles);
    column->addWidget(m_recentSection);

    // Centred both ways inside the scrolling area.
    auto *centreRow = new QHBoxLayout;
    centreRow->addStretch(1);
    // The column takes nearly all the width: of 408 pixels to share, 400 go to it and 4 to each
    // side. Once it reaches the maximum width set in applyTheme, the two sides split the rest and
    // keep it centred.
    centreRow->addWidget(m_mainColumn, 100);
    centreRow->addStretch(1);
    auto *centre = new QVBoxLayout(canvas);
    centre->addStretch(1);
    centre->addLayout(centreRow);
    centre->addStretch(1);
    return canvas;
}

QScrollArea *WelcomeScreen::scrolling(QWidget *mainArea)
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcomeMainArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The canvas follows the width of the viewport. This is what narrows the button row and wraps
    // the titles in a small window, where sideways scrolling is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(mainArea);
    // The window's background shows through: one fill for the whole page.
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns this filling on for the widget it receives.
    mainArea->setAutoFillBackground(false);
    return scroll;
}

// Without a project only these commands can act; the others stay disabled.
void WelcomeScreen::registerCommands()
{
    // The lambdas capture the controller itself through this reference, not a local copy, so they
    // stay valid after the method returns, as long as the controller outlives them.
    ZoomController &zoom = m_services.zoom;
    m_commands->setHandler(QStringLiteral("new_project"), [this] { newProject(); });
    m_commands->setHandler(QStringLiteral("open_project"), [this] { openProject(); });
    m_commands->setHandler(QStringLiteral("samples"), [this] { openSamples(); });
    m_commands->setHandler(QStringLiteral("zoom_in"), [&zoom] { zoom.zoomIn(); });
    m_commands->setHandler(QStringLiteral("zoom_out"), [&zoom] { zoom.zoomOut(); });
    m_commands->setHandler(QStringLiteral("zoom_reset"), [&zoom] { zoom.reset(); });
    m_commands->setHandler(QStringLiteral("about"), [this] { showAbout(); });
}

QList<detail::RecentProjectTile *> WelcomeScreen::recentTiles() const
{
    // Read from the layout rather than from the children of m_recentSection: replaced tiles remain
    // children until their delayed deletion, but have already left the layout.
    QList<detail::RecentProjectTile *> tiles;
    for (int i = 0; i < m_recentTiles->count(); ++i) {
        if (auto *tile = qobject_cast<detail::RecentProjectTile *>(m_recentTiles->itemAt(i)->widget()))
            tiles.append(tile);
    }
    return tiles;
}

QList<detail::SidebarItem *> WelcomeScreen::sidebarItems() const
{
    // The items come in the order buildSidebar creates them, which is also their order on screen.
    return m_sidebar->findChildren<detail::SidebarItem *>(QString(), Qt::FindDirectChildrenOnly);
}

void WelcomeScreen::rebuildRecentProjects()
{
    // The old tiles go later: this may run from the click of one of their own remove buttons.
    while (QLayoutItem *item = m_recentTiles->takeAt(0)) {
        if (QWidget *tile = item->widget()) {
            // Out of the layout but not yet deleted, the tile would otherwise stay visible at its
            // old place, under the new ones.
            tile->hide();
            tile->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are
        // deleted separately.
        delete item;
    }
    const QStringList paths = m_services.recent.paths().mid(0, shownRecentProjects);
    for (const QString &path : paths) {
        ProjectService &project = m_services.project;
        RecentProjectsService &recent = m_services.recent;
        // The path is captured by value, because the loop variable refers into a list that is gone
        // when a callback runs. The services are captured by reference and must outlive the tiles.
        auto *tile = new detail::RecentProjectTile(
            m_services.theme, path, [&project, path] { project.openProject(path); },
            [&recent, path] { recent.remove(path); }, m_recentSection);
        m_recentTiles->addWidget(tile);
        // A widget created under an already visible parent starts out hidden.
        tile->show();
    }
    // Without recent projects the headings disappear too, and with them the gap above, which
    // belongs to the section's own margins.
    m_recentSection->setVisible(!paths.isEmpty());
}

void WelcomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The shortcuts act while the focus lies inside the screen, also before anything was clicked.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop, when the focus may have moved or the page been hidden again,
        // so both are checked now. A focus already on a widget inside the page is left there.
        QWidget *focus = QApplication::focusWidget();
        if (isVisible() && (!focus || !isAncestorOf(focus)))
            setFocus(Qt::OtherFocusReason);
    });
}

void WelcomeScreen::applyTheme()
{
    Theme &theme = m_services.theme;
    setStyleSheet(QStringLiteral("QWidget#welcomeSidebar { background: %1; }"
                                 "QWidget#welcomeDivider { background: %2; }")
                      .arg(colors::css(sidebarBackground), colors::css(colors::divider)));
    m_sidebar->setFixedWidth(theme.px(216));
    m_sidebar->layout()->setContentsMargins(theme.px(12), theme.px(16), theme.px(12), theme.px(16));
    m_sidebar->layout()->setSpacing(theme.px(4));
    m_divider->setFixedWidth(std::max(1, theme.px(1)));

    QFont title = theme.uiFont(30, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, theme.pxF(2));
    styleLabel(this, QStringLiteral("welcomeTitle"), title, QStringLiteral("white"), {0, theme.px(20), 0, 0});
    styleLabel(this, QStringLiteral("welcomeSubtitle"), theme.uiFont(13), colors::css(subtitleColor),
               {0, theme.px(6), 0, 0});
    QFont section = theme.uiFont(11, QFont::DemiBold);
    section.setLetterSpacing(QFont::AbsoluteSpacing, theme.pxF(1));
    // The 12 on the left equals the left margin of a sidebar item, so the heading lines up with
    // the icons below it.
    styleLabel(this, QStringLiteral("sidebarSection"), section, colors::css(smallGrey),
               {theme.px(12), 0, 0, theme.px(8)});
    styleLabel(this, QStringLiteral("versionLine"), theme.codeFont(11), colors::css(colors::dimText),
               {theme.px(12), 0, 0, 0});
    styleLabel(this, QStringLiteral("recentHeading"), theme.uiFont(16, QFont::DemiBold), QStringLiteral("white"));
    styleLabel(this, QStringLiteral("recentSubheading"), theme.uiFont(11), colors::css(smallGrey));

    m_mainColumn->layout()->setContentsMargins(theme.px(24), theme.px(32), theme.px(24), theme.px(32));
    // The gaps above the buttons and the recent projects. The column is as
    // wide as the recent projects' 560 or the buttons at full size, whichever is wider.
    m_buttonRow->applyTheme();
    // Needs the natural width just measured by the button row. The side margins are added because
    // a maximum width includes them: where the theme maps sizes one to one and the buttons need
    // 400, the result is 560 + 48 = 608.
    m_mainColumn->setMaximumWidth(std::max(theme.px(560), m_buttonRow->naturalWidth()) + 2 * theme.px(24));
    m_recentSection->setContentsMargins(0, theme.px(40), 0, 0);
    m_recentSection->layout()->setSpacing(theme.px(2));
    m_recentTiles->setSpacing(theme.px(8));
    m_recentTiles->setContentsMargins(0, theme.px(12), 0, 0);
}

void WelcomeScreen::openProject()
{
    // When no folder comes back the optional is empty and the page stays as it is.
    if (const std::optional<QString> folder = core::pickFolder(this))
        m_services.project.openProject(*folder);
}

void WelcomeScreen::openSamples()
{
    openSampleProject(this, m_services.project);
}

void WelcomeScreen::newProject()
{
    openNewProjectScreen(this, m_services);
}

void WelcomeScreen::showAbout()
{
    showIdeAboutDialog(this, m_services.theme);
}
