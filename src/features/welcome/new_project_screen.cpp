/*
 * Collects a project name and location, creates the folder on disk and hands it to the project
 * service to open. The constructor builds both halves once and gives their widgets object names;
 * applyTheme finds them by those names and sets fonts, sizes and colours, again on each theme
 * change. create checks the name, makes the folder and holds a flag until the service calls back,
 * when the screen closes itself. Failures on the way are shown in one label of the form. Leaving
 * goes through the navigator, which is popped only while this screen is the current one.
 */
#include "features/welcome/new_project_screen.h"

#include "core/colors.h"
#include "core/elided_label.h"
#include "core/file_dialogs.h"
#include "core/icons.h"
#include "core/navigator.h"
#include "core/paths.h"
#include "core/theme.h"
#include "features/welcome/feature_row.h"
#include "core/logo_view.h"
#include "features/project/project_service.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

constexpr QRgb greyText = 0xFF9E9E9E;
constexpr QRgb lightGreyText = 0xFFBDBDBD;
constexpr QRgb outline = 0xFF4A4A5E;
constexpr QRgb locationBox = 0xFF252535;
// Characters that no folder name may hold on Windows.
constexpr QStringView forbiddenCharacters = u"\\/:*?\"<>|";

// The left half: the logo, what the IDE is and what it offers, on a diagonal
// gradient.
class InfoPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The gradient runs between the corners of the whole panel, not of the part visible in the
        // scroll area, so it moves with the content and stretches when the panel grows.
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, colors::of(colors::panel));
        gradient.setColorAt(1, colors::withOpacity(colors::background, 0.6));
        painter.fillRect(rect(), gradient);
    }
};

// The object name is the label's only handle later: styleLabel looks it up by this string, so a
// name changed here must be changed in applyTheme too.
QLabel *namedLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

// The gaps around a label go into its style sheet: a style sheet of its own
// would otherwise replace margins set on the widget.
void styleLabel(QWidget *root, const QString &objectName, const QFont &font, QRgb color, QMargins padding = {})
{
    // A name that matches no label is passed over silently. QMargins lists left, top, right,
    // bottom while the style sheet wants top, right, bottom, left, hence the reordering: {0, 20,
    // 0, 0} becomes "padding: 20px 0px 0px 0px", a gap above the label.
    if (auto *label = root->findChild<QLabel *>(objectName)) {
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1; padding: %2px %3px %4px %5px;")
                                 .arg(colors::css(color))
                                 .arg(padding.top())
                                 .arg(padding.right())
                                 .arg(padding.bottom())
                                 .arg(padding.left()));
    }
}

// What the user reads first when the folder cannot be created: what is in
// the way and what to do.
QString folderFailureLead(const std::error_code &error)
{
    // An empty error code belongs here as well: createFolder gets this far without one when the
    // call reported success but the path is still not a folder. Comparing with std::errc lets the
    // platform's own codes match the portable conditions.
    if (error == std::errc::not_a_directory || error == std::errc::file_exists || !error)
        return QStringLiteral("त्यहाँ यही नामको फाइल छ, वा स्थानको बाटोमा फोल्डरको सट्टा फाइल छ। "
                              "अर्को नाम वा स्थान छान्नुहोस्।");
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::read_only_file_system)
        return QStringLiteral("यस स्थानमा फोल्डर बनाउने अनुमति छैन। अर्को स्थान छान्नुहोस्।");
    return QStringLiteral("यस स्थानमा फोल्डर बनाउन सकिएन। अर्को स्थान छान्नुहोस्।");
}

// Creates the folder and any missing parents; the failure's text, or nullopt.
std::optional<QString> createFolder(const QString &path)
{
    std::error_code error;
    // The overload taking an error code reports file system failures there instead of throwing.
    // Building the path from UTF-16 keeps names in scripts such as Devanagari intact on Windows,
    // where a narrow string would depend on the system code page.
    std::filesystem::create_directories(std::filesystem::path(path.toStdU16String()), error);
    // A folder that already exists is no error for create_directories, so this function alone
    // cannot tell new from old; create tests for that beforehand.
    if (!error && QFileInfo(path).isDir())
        return std::nullopt;
    // The system's message is in the local encoding, not necessarily UTF-8. The final text reads
    // lead, then reason and path in brackets.
    const QString reason = error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("not a folder");
    return QStringLiteral("%1 (%2: %3)").arg(folderFailureLead(error), reason, path);
}

} // namespace

void openNewProjectScreen(QWidget *context, AppServices services)
{
    // The context may be the navigator itself or a widget belonging to one, so the cast is tried
    // before the lookup. With no navigator found, no screen is created.
    Navigator *navigator = qobject_cast<Navigator *>(context);
    if (!navigator)
        navigator = Navigator::of(context);
    if (navigator)
        navigator->push(new NewProjectScreen(services));
}

NewProjectScreen::NewProjectScreen(AppServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_location(ProjectService::defaultProjectsDir())
{
    setObjectName(QStringLiteral("newProjectScreen"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Both halves scroll when the window is lower than their content, so the
    // screen never makes the window taller.
    auto *info = new QScrollArea(this);
    info->setObjectName(QStringLiteral("infoArea"));
    info->setFrameShape(QFrame::NoFrame);
    info->setWidgetResizable(true);
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel is built without a parent; setWidget makes the scroll area its owner. Resizable
    // mode plus the disabled horizontal bar makes the panel follow the area's width, so its text
    // wraps instead of scrolling sideways.
    info->setWidget(buildInfoPanel());
    row->addWidget(info, 5);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("formCanvas"));
    auto *centreRow = new QHBoxLayout;
    centreRow->addStretch(1);
    // The large stretch gives the form nearly all the width until its maximum from applyTheme
    // stops it; the side stretches then share the rest and centre it. In a canvas 1000 wide with a
    // form limited to 484, about 258 remains on each side, margins aside.
    centreRow->addWidget(buildForm(), 100);
    centreRow->addStretch(1);
    auto *centre = new QVBoxLayout(canvas);
    centre->addStretch(1);
    centre->addLayout(centreRow);
    centre->addStretch(1);
    scroll->setWidget(canvas);
    // The form keeps the room it needs; the information panel, whose text
    // wraps, gives way at high zoom.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_formArea = scroll;
    row->addWidget(scroll, 4);

    // This button is in no layout, so it floats over the halves; applyTheme gives it its position
    // and size.
    auto *back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setCursor(Qt::PointingHandCursor);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &NewProjectScreen::close);
    m_backButton = back;

    // Must come after both halves and the back button exist, because applyTheme uses most of the
    // widgets it looks up without a null check.
    applyTheme();
    connect(&m_services.theme, &Theme::changed, this, &NewProjectScreen::applyTheme);
}

QWidget *NewProjectScreen::buildInfoPanel()
{
    Theme &theme = m_services.theme;
    auto *panel = new InfoPanel;
    panel->setObjectName(QStringLiteral("infoPanel"));
    auto *column = new QVBoxLayout(panel);
    column->addStretch(1);
    column->addWidget(new LogoView(theme, 88, panel), 0, Qt::AlignHCenter);
    column->addWidget(namedLabel(QStringLiteral("तार्विक IDE"), QStringLiteral("infoTitle"), panel), 0, Qt::AlignHCenter);
    column->addWidget(namedLabel(QStringLiteral("Tarvik Programming Language"), QStringLiteral("infoSubtitle"), panel), 0,
                      Qt::AlignHCenter);
    // The line height is set in rich text because Qt style sheets have no property for it.
    auto *description = namedLabel(
        QStringLiteral("<div style=\"line-height: 170%;\">%1</div>")
            .arg(QStringLiteral("तार्विक भाषामा प्रोग्रामिङ गर्ने आधुनिक विकास वातावरण। कोड लेख्नुहोस्, चलाउनुहोस् र सिक्नुहोस्।")),
        QStringLiteral("infoDescription"), panel);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    column->addWidget(description);
    auto *features = new QWidget(panel);
    features->setObjectName(QStringLiteral("featureList"));
    auto *list = new QVBoxLayout(features);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(new detail::FeatureRow(theme, icons::editNote, QStringLiteral("कोड सिन्ट्याक्स हाइलाइटिङ र सम्पादन"), features));
    list->addWidget(new detail::FeatureRow(theme, icons::terminal, QStringLiteral("बिल्ट-इन टर्मिनल र कमाण्ड हिस्ट्री"), features));
    list->addWidget(new detail::FeatureRow(theme, icons::playCircle, QStringLiteral("सिधै चलाउने र कम्पाइल गर्ने"), features));
    list->addWidget(new detail::FeatureRow(theme, icons::science, QStringLiteral("सिक्नका लागि तयार पारिएका नमुना प्रोजेक्ट"), features));
    column->addWidget(features);
    column->addStretch(1);
    return panel;
}

QWidget *NewProjectScreen::buildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    auto *column = new QVBoxLayout(form);
    for (auto [text, name] :
         {std::pair{QStringLiteral("नयाँ प्रोजेक्ट सिर्जना गर्नुहोस्"), QStringLiteral("formHeading")},
          std::pair{QStringLiteral("प्रोजेक्टको नाम र स्थान छान्नुहोस्। खाली फोल्डर खुल्नेछ।"), QStringLiteral("formHint")}}) {
        QLabel *label = namedLabel(text, name, form);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addWidget(namedLabel(QStringLiteral("प्रोजेक्ट नाम"), QStringLiteral("nameLabel"), form));
    m_nameField = new QLineEdit(form);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(QStringLiteral("जस्तै: मेरो प्रोजेक्ट"));
    // Return in the field and the create button lead to the same method. Disabling the button does
    // not stop Return, which is why create tests m_creating itself.
    connect(m_nameField, &QLineEdit::returnPressed, this, &NewProjectScreen::create);
    column->addWidget(m_nameField);
    column->addWidget(namedLabel(QStringLiteral("स्थान"), QStringLiteral("locationHeading"), form));

    auto *locationRowBox = new QWidget(form);
    locationRowBox->setObjectName(QStringLiteral("locationRow"));
    auto *locationRow = new QHBoxLayout(locationRowBox);
    locationRow->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(form);
    box->setObjectName(QStringLiteral("locationBox"));
    // Lets the style sheet's background and border be drawn on this otherwise plain widget.
    box->setAttribute(Qt::WA_StyledBackground);
    auto *boxLayout = new QHBoxLayout(box);
    m_locationLabel = new ElidedLabel(m_location, box);
    m_locationLabel->setObjectName(QStringLiteral("locationText"));
    boxLayout->addWidget(m_locationLabel);
    locationRow->addWidget(box, 1);
    auto *pick = new QPushButton(QStringLiteral("खोल्नुहोस्"), form);
    pick->setObjectName(QStringLiteral("pickLocationButton"));
    pick->setCursor(Qt::PointingHandCursor);
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, &NewProjectScreen::pickLocation);
    locationRow->addWidget(pick);
    column->addWidget(locationRowBox);

    // Hidden until the first failure, so the empty label takes no room in the column; setError
    // fills and shows it.
    m_errorLabel = namedLabel(QString(), QStringLiteral("errorText"), form);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    auto *buttonsBox = new QWidget(form);
    buttonsBox->setObjectName(QStringLiteral("formButtons"));
    auto *buttonRow = new QHBoxLayout(buttonsBox);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto *cancel = new QPushButton(QStringLiteral("रद्द"), form);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_createButton = new QPushButton(QStringLiteral("सिर्जना गर्नुहोस्"), form);
    m_createButton->setObjectName(QStringLiteral("createButton"));
    for (QPushButton *button : {cancel, m_createButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        buttonRow->addWidget(button, 1);
    }
    connect(cancel, &QPushButton::clicked, this, &NewProjectScreen::close);
    connect(m_createButton, &QPushButton::clicked, this, &NewProjectScreen::create);
    column->addWidget(buttonsBox);
    return form;
}

void NewProjectScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is requested once control is back in the event loop, after showing has finished. The
    // field is the timer's context, so the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_nameField, [field = m_nameField] { field->setFocus(Qt::OtherFocusReason); });
}

void NewProjectScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_backButton->raise();
}

void NewProjectScreen::pickLocation()
{
    const std::optional<QString> folder =
        core::pickFolder(this, QStringLiteral("प्रोजेक्ट स्थान चयन गर्नुहोस्"), m_location);
    // A cancelled dialog, or one that gives an empty path, leaves the earlier location in force.
    // The chosen folder becomes both the parent for create and the starting point of the next
    // dialog.
    if (!folder || folder->isEmpty())
        return;
    m_location = *folder;
    m_locationLabel->setText(m_location);
    m_locationLabel->update();
}

void NewProjectScreen::create()
{
    // One project at a time: a second press while the first opens would find its folder.
    if (m_creating)
        return;
    // Outer spaces are cut before all checks, so " app " gives the folder "app" and a name of
    // spaces alone counts as empty.
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty()) {
        setError(QStringLiteral("प्रोजेक्ट नाम लेख्नुहोस्"));
        return;
    }
    // Both slashes are among these characters, so "a/b" is refused instead of creating nested
    // folders below the location. The test runs on every platform, not just Windows.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return forbiddenCharacters.contains(c); })) {
        setError(QStringLiteral("प्रोजेक्ट नाममा अमान्य क्यारेक्टर छ"));
        return;
    }
    const QString projectPath = paths::join(paths::fromTypedSlashes(m_location), name);
    // Only an existing folder is caught here. A file of the same name passes this test and is
    // reported by createFolder, whose message says that a file is in the way.
    if (QFileInfo(projectPath).isDir()) {
        setError(QStringLiteral("निर्देशिका पहिल्यै अवस्थित छ: ") + name);
        return;
    }
    if (const std::optional<QString> failure = createFolder(projectPath)) {
        setError(QStringLiteral("प्रोजेक्ट बनाउन सकिएन: ") + *failure);
        return;
    }
    // Set before the call: if the service ran the callback at once, setting the flag afterwards
    // would leave it stuck on true and block every later attempt.
    m_creating = true;
    m_createButton->setEnabled(false);
    // The cancel and back buttons still work while the project opens, so the screen may be gone
    // when the callback runs. The QPointer is then null and nothing is touched.
    m_services.project.openProject(projectPath, [self = QPointer<NewProjectScreen>(this)] {
        if (!self)
            return;
        self->m_creating = false;
        self->m_createButton->setEnabled(true);
        self->close();
    });
}

void NewProjectScreen::setError(const QString &message)
{
    m_error = message;
    m_errorLabel->setText(message);
    m_errorLabel->show();
}

// Escape leaves the screen as "रद्द" does, unless a project is being made.
void NewProjectScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || m_creating) {
        QWidget::keyPressEvent(event);
        return;
    }
    close();
}

// Hides QWidget::close, which is not virtual: a call through a QWidget pointer reaches Qt's
// version and not this one. The check on the current widget matters when a project finishes
// opening after the user has moved on, since an unconditional pop would remove some other screen.
void NewProjectScreen::close()
{
    Navigator *navigator = Navigator::of(this);
    if (navigator && navigator->canPop() && navigator->currentWidget() == this)
        navigator->pop();
}

void NewProjectScreen::applyTheme()
{
    Theme &theme = m_services.theme;
    const auto px = [&theme](double logical) { return theme.px(logical); };
    // A scaled hairline could round down to 0 and vanish, so it is held at one pixel or more.
    const int line = std::max(1, px(1));
    // Each arg call fills the lowest number still open, so the calls must keep the order of the
    // placeholders: the first fills %1 and %2, then line goes to %3, the outline colour to %4, and
    // so on to %8. Numbers used twice, such as %3, are replaced in both places. The object names
    // in the selectors keep these rules from spreading to child widgets.
    setStyleSheet(QStringLiteral("QWidget#newProjectScreen, QScrollArea#formArea, QWidget#formCanvas,"
                                 "QScrollArea#infoArea { background: %1; }"
                                 "QWidget#locationBox { background: %2; border: %3px solid %4; border-radius: %5px; }"
                                 "QLineEdit#nameField { color: white; border-bottom: %3px solid %4; padding: %6px 0; }"
                                 "QLineEdit#nameField:focus { border-bottom: %7px solid %8; }")
                      .arg(colors::css(colors::background), colors::css(locationBox))
                      .arg(line)
                      .arg(colors::css(outline))
                      .arg(px(8))
                      .arg(px(8))
                      .arg(std::max(1, px(2)))
                      .arg(colors::css(colors::accent)));

    // Information panel.
    auto *panel = findChild<QWidget *>(QStringLiteral("infoPanel"));
    panel->layout()->setContentsMargins(px(48), px(48), px(48), px(48));
    // With the layout's spacing at zero, each gap comes from a label's top padding or a widget's
    // margin, so it can differ from row to row.
    panel->layout()->setSpacing(0);
    styleLabel(this, QStringLiteral("infoTitle"), theme.uiFont(30, QFont::Bold), 0xFFFFFFFF, {0, px(20), 0, 0});
    styleLabel(this, QStringLiteral("infoSubtitle"), theme.uiFont(14), greyText, {0, px(6), 0, 0});
    styleLabel(this, QStringLiteral("infoDescription"), theme.uiFont(15), lightGreyText, {0, px(28), 0, 0});
    auto *features = findChild<QWidget *>(QStringLiteral("featureList"));
    features->setContentsMargins(0, px(32), 0, 0);
    features->layout()->setSpacing(px(14));

    // Form.
    auto *form = findChild<QWidget *>(QStringLiteral("form"));
    // The limit covers 420 for the content plus the 32 margin on either side set just below, 484
    // unscaled. Changing that margin alone would change the width left for the fields.
    form->setMaximumWidth(px(420) + 2 * px(32));
    form->layout()->setContentsMargins(px(32), px(32), px(32), px(32));
    form->layout()->setSpacing(0);
    styleLabel(this, QStringLiteral("formHeading"), theme.uiFont(18, QFont::Bold), 0xFFFFFFFF);
    styleLabel(this, QStringLiteral("formHint"), theme.uiFont(12.5), greyText, {0, px(6), 0, 0});
    styleLabel(this, QStringLiteral("nameLabel"), theme.uiFont(12), greyText, {0, px(28), 0, px(2)});
    styleLabel(this, QStringLiteral("locationHeading"), theme.uiFont(13, QFont::DemiBold), lightGreyText,
               {0, px(24), 0, px(8)});
    styleLabel(this, QStringLiteral("errorText"), theme.uiFont(12), colors::errorText, {0, px(12), 0, 0});
    m_nameField->setFont(theme.uiFont(14));
    m_locationLabel->setFont(theme.codeFont(12));
    m_locationLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(lightGreyText)));
    findChild<QWidget *>(QStringLiteral("locationBox"))->layout()->setContentsMargins(px(12), px(10), px(12), px(10));

    auto *pick = findChild<QPushButton *>(QStringLiteral("pickLocationButton"));
    pick->setIcon(icons::icon(theme, icons::folderOpen, colors::of(colors::accent), 18));
    pick->setIconSize(QSize(px(18), px(18)));
    pick->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: %2px solid %1; border-radius: %3px;"
                                       "  padding: %4px %5px; font-size: %6px; }")
                            .arg(colors::css(colors::accent))
                            .arg(line)
                            .arg(px(8))
                            .arg(px(8))
                            .arg(px(14))
                            .arg(px(13)));
    // Shared by both buttons, filled in the order background, border width, border colour, radius,
    // padding, font size. Cancel gets a transparent background with a grey outline, create the
    // accent colour for both.
    const QString buttonSheet = QStringLiteral("QPushButton { color: white; background: %1; border: %2px solid %3;"
                                               "  border-radius: %4px; padding: %5px; font-size: %6px; font-weight: 600; }"
                                               "QPushButton:disabled { color: #BDBDBD; }");
    findChild<QPushButton *>(QStringLiteral("cancelButton"))
        ->setStyleSheet(buttonSheet.arg(QStringLiteral("transparent"))
                            .arg(line)
                            .arg(colors::css(outline))
                            .arg(px(8))
                            .arg(px(12))
                            .arg(px(13)));
    m_createButton->setStyleSheet(buttonSheet.arg(colors::css(colors::accent))
                                      .arg(line)
                                      .arg(colors::css(colors::accent))
                                      .arg(px(8))
                                      .arg(px(12))
                                      .arg(px(13)));
    m_createButton->setIcon(icons::icon(theme, icons::add, Qt::white, 18));
    m_createButton->setIconSize(QSize(px(18), px(18)));
    auto *buttons = findChild<QWidget *>(QStringLiteral("formButtons"));
    buttons->setContentsMargins(0, px(24), 0, 0);
    buttons->layout()->setSpacing(px(12));
    findChild<QWidget *>(QStringLiteral("locationRow"))->layout()->setSpacing(px(10));

    // The new fonts and margins must be worked into the layout before its minimum is read, or the
    // old size would be used. Adding the vertical bar's width keeps that bar from covering the
    // form: a content minimum of 400 and a bar of 14 give 414.
    m_formArea->widget()->layout()->activate();
    m_formArea->setMinimumWidth(m_formArea->widget()->minimumSizeHint().width()
                                + m_formArea->verticalScrollBar()->sizeHint().width());

    // The cast relies on the constructor, which stores a QToolButton in this member.
    auto *back = static_cast<QToolButton *>(m_backButton);
    back->setIcon(icons::icon(theme, icons::arrowBack, Qt::white, 22));
    back->setIconSize(QSize(px(22), px(22)));
    // The radius of 20 set below is half of this side, which makes the button round; the two must
    // change together.
    back->setFixedSize(px(40), px(40));
    back->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: %2px; }"
                                       "QToolButton:hover { background: %3; }"
                                       "QToolButton:focus { border: %4px solid %5; }")
                            .arg(colors::css(colors::panel))
                            .arg(px(20))
                            .arg(colors::css(colors::divider))
                            .arg(std::max(1, px(2)))
                            .arg(colors::css(colors::accent)));
    // Without a layout the position has to be set again at each scale. Raising it keeps the button
    // above the scroll areas that fill the screen.
    back->move(px(20), px(16));
    back->raise();
}
