/*
 * Shows the command palette in a real window, sends it key presses and clicks, and checks what it
 * lists, which choice it reports and how it looks. Except for the last test, which works on a
 * whole editor screen, the tests share one path: init() builds a zoom controller, a theme and a
 * parent window, the palette is shown over that window, and its callback leaves the outcome in
 * m_result. open() also counts the calls, which tells a palette still open from one closed without
 * a choice. The rows are read back from the list's model, so filtering is checked by label and
 * order.
 */
#include "editor_screen_fixture.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/workspace/command_palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using detail::CommandPaletteDialog;

class TstCommandPalette : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filter_data();
    void filter();
    void enterRunsTheFirstListedCommand();
    void noMatchShowsTheEmptyLineAndEnterStaysOpen();
    void firstRowIsDrawnHighlighted();
    void clickingARowChoosesIt();
    void closingChoosesNothing_data();
    void closingChoosesNothing();
    void shortcutsShownForTheirCommands();
    void choosingTerminalTwiceTogglesThePanelBack();
    void keepsOneSizeInsideTheWindow_data();
    void keepsOneSizeInsideTheWindow();
    void atListsTheDeclarations_data();
    void atListsTheDeclarations();

private:
    // Returns null when no palette became visible or it was not exposed in time, so callers check
    // the pointer before using it.
    CommandPaletteDialog *open();
    // Gives the rows a user would see: a hidden list counts as empty whatever its model holds.
    QStringList listedLabels(CommandPaletteDialog *dialog) const;

    // The theme is built from the zoom controller, so it is declared after it; members are
    // destroyed in reverse order.
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    // Parent of the palettes, which open() finds again among its children.
    std::unique_ptr<QWidget> m_window;
    // Raised only by the callback that open() passes. It is needed beside m_result because that is
    // empty both before a call and after a close without a choice.
    int m_doneCalls = 0;
    std::optional<QString> m_result;
};

// Qt Test runs this before every test function and again before every data row, so no row sees the
// count or result of the one before.
void TstCommandPalette::init()
{
    m_zoom = std::make_unique<ZoomController>();
    m_theme = std::make_unique<Theme>(*m_zoom);
    m_window = std::make_unique<QWidget>();
    // The window is shown before a palette opens over it, and its size limits how high the palette
    // may be.
    m_window->resize(900, 700);
    m_window->show();
    m_doneCalls = 0;
    m_result.reset();
}

// Tears down in the reverse order of init(): the window with its palettes goes first, while the
// theme they were given still exists, then the theme, then the zoom controller it was built from.
void TstCommandPalette::cleanup()
{
    m_window.reset();
    m_theme.reset();
    m_zoom.reset();
}

void TstCommandPalette::keepsOneSizeInsideTheWindow_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("zoom 1.0") << 1.0;
    QTest::newRow("zoom 1.7") << 1.7;
    QTest::newRow("zoom 2.0") << 2.0;
}

// The list shows a fixed number of rows, fewer when the window is too low,
// and scrolls; typing never changes the dialog's size.
void TstCommandPalette::keepsOneSizeInsideTheWindow()
{
    QFETCH(double, factor);
    // Zoom and window size are set before open(), so the dialog is laid out for them from the
    // start.
    m_zoom->setValue(factor);
    m_window->resize(1280, 800);
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    const QSize size = dialog->size();
    // 800 is the window height set above; a margin of px(16) must stay free at the top and at the
    // bottom.
    QVERIFY2(size.height() <= 800 - 2 * m_theme->px(16), qPrintable(QString::number(size.height())));
    // One query with a match, one without, then the empty one. The last also brings back the full
    // list, which the row checks below need, as they measure row 0.
    for (const QString &query : {QStringLiteral("save"), QStringLiteral("xyz"), QString()}) {
        dialog->searchField()->setText(query);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->size(), size);
    }
    QListView *list = dialog->resultList();
    // At least one whole row must fit. Without this check a height of 0 would pass the remainder
    // test below.
    QVERIFY(list->height() >= list->sizeHintForRow(0));
    // No remainder means that no row is cut off at the lower edge.
    QCOMPARE(list->height() % list->sizeHintForRow(0), 0);
    // The exact row count is only expected at zoom 1.0; at the larger factors the window may be
    // too low for all the rows.
    if (factor == 1.0)
        QCOMPARE(list->height() / list->sizeHintForRow(0), int(SearchDialog::shownRows));
}

void TstCommandPalette::atListsTheDeclarations_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("labels");
    // The bare name of the declaration that Enter should choose, while the labels put the class
    // before a member. Empty means that nothing can be chosen.
    QTest::addColumn<QString>("chosen");
    QTest::newRow("all") << "@" << QStringList{"जोड", "कुकुर", "कुकुर.बोल"} << QStringLiteral("जोड");
    // The member's own name lacks the typed text; it is listed because its class, part of its
    // label, contains it.
    QTest::newRow("a class and its member") << QStringLiteral("@कुकु") << QStringList{"कुकुर", "कुकुर.बोल"}
                                            << QStringLiteral("कुकुर");
    QTest::newRow("a member by name") << QStringLiteral("@बोल") << QStringList{"कुकुर.बोल"} << QStringLiteral("बोल");
    QTest::newRow("none") << "@xyz" << QStringList{} << QString();
}

// After '@' the palette lists the declarations it was given, filtered by the
// rest of the query, and Enter chooses the first.
void TstCommandPalette::atListsTheDeclarations()
{
    QFETCH(QString, query);
    QFETCH(QStringList, labels);
    QFETCH(QString, chosen);
    // The labels are expected in the order given here, with the class name and a dot before the
    // third entry.
    const QList<DocumentSymbol> symbols{
        {QStringLiteral("जोड"), QStringLiteral("(पूर्णाङ्क क)"), 12, {}, {{0, 0}, {2, 6}}, {0, 6}},
        {QStringLiteral("कुकुर"), {}, 5, {}, {{3, 0}, {7, 6}}, {3, 8}},
        {QStringLiteral("बोल"), {}, 6, QStringLiteral("कुकुर"), {{4, 4}, {6, 10}}, {4, 10}},
    };
    std::optional<DocumentSymbol> went;
    // The symbol source answers at once by calling the handler. Commands and declarations come
    // back through two separate callbacks, so the test can tell which kind was chosen.
    showCommandPaletteDialog(
        m_window.get(), *m_theme, QStringLiteral("@"),
        [&symbols](QObject *, std::function<void(const QList<DocumentSymbol> &)> handler) { handler(symbols); },
        [this](std::optional<QString> id) { m_result = id; }, [&went](const DocumentSymbol &symbol) { went = symbol; });
    CommandPaletteDialog *dialog = m_window->findChild<CommandPaletteDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->searchField()->text(), QStringLiteral("@"));
    dialog->searchField()->setText(query);
    QCOMPARE(listedLabels(dialog), labels);
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    // With a choice expected this waits for the dialog to close. With none it passes at once, and
    // the branch below checks that Enter left the dialog open.
    QTRY_VERIFY(dialog->isHidden() || chosen.isEmpty());
    if (chosen.isEmpty()) {
        QVERIFY(dialog->isVisible());
        // The callbacks refer to locals of this test, so the dialog is closed before they go out
        // of scope.
        dialog->reject();
        return;
    }
    QVERIFY(went);
    QCOMPARE(went->name, chosen);
    QVERIFY(!m_result);
}

// Shows the palette, then looks for it among the window's children, since the function that shows
// it is not asked for a pointer here.
CommandPaletteDialog *TstCommandPalette::open()
{
    showCommandPaletteDialog(m_window.get(), *m_theme, [this](std::optional<QString> id) {
        ++m_doneCalls;
        m_result = id;
    });
    // A closed palette is deleted later; take the one just opened.
    CommandPaletteDialog *dialog = nullptr;
    // A second open() in one test may still find the earlier palette here, hidden; visibility
    // tells the two apart.
    for (CommandPaletteDialog *candidate : m_window->findChildren<CommandPaletteDialog *>()) {
        if (candidate->isVisible())
            dialog = candidate;
    }
    // Focus, clicks and grabbed pixels are only dependable once the window system has exposed the
    // dialog.
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

QStringList TstCommandPalette::listedLabels(CommandPaletteDialog *dialog) const
{
    QStringList labels;
    const QAbstractItemModel *model = dialog->resultList()->model();
    if (dialog->resultList()->isHidden())
        return labels;
    // data() without a role reads the display text, so the labels come out in row order.
    for (int row = 0; row < model->rowCount(); ++row)
        labels.append(model->index(row, 0).data().toString());
    return labels;
}

void TstCommandPalette::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("ids");

    // Built from the command table itself, so this row keeps up when commands are added or moved.
    QStringList all;
    for (const auto &entry : CommandPaletteDialog::commands())
        all.append(entry.id);
    QTest::newRow("empty lists all in order") << QString() << all;
    QTest::newRow("save") << "save" << QStringList{"save"};
    QTest::newRow("SAVE ignores case") << "SAVE" << QStringList{"save"};
    QTest::newRow("file matches ids only where they contain it") << "file" << QStringList{"new_file"};
    // The expected ids stand in table order. A new command with an underscore in its id has to be
    // added here at its place.
    QTest::newRow("underscore") << "_"
                                << QStringList{"new_project", "open_project", "quick_open", "new_file", "new_folder",
                                               "goto_line", "toggle_comment", "close_tab", "run_in_terminal",
                                               "debug_continue", "step_over", "step_into", "step_out",
                                               "toggle_breakpoint", "goto_definition", "goto_symbol"};
    // Here the labels match: the id "save" does not contain the typed text, yet its command is
    // listed.
    QTest::newRow("devanagari label") << QStringLiteral("फाइल") << QStringList{"quick_open", "new_file", "save"};
    QTest::newRow("no match") << "xyz" << QStringList{};
}

void TstCommandPalette::filter()
{
    QFETCH(QString, query);
    QFETCH(QStringList, ids);

    // The rows name ids but the list shows labels, so each id is translated through the command
    // table, keeping the order of the row.
    QStringList expectedLabels;
    for (const QString &id : ids) {
        for (const auto &entry : CommandPaletteDialog::commands()) {
            if (entry.id == id)
                expectedLabels.append(entry.label);
        }
    }
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    // The search field must have the focus without a click, so that typing can start at once.
    QVERIFY(dialog->searchField()->hasFocus());
    dialog->searchField()->setText(query);
    QCOMPARE(listedLabels(dialog), expectedLabels);
    // The line for an empty result shows exactly when no command is expected.
    QCOMPARE(dialog->emptyLabel()->isVisible(), ids.isEmpty());
}

void TstCommandPalette::enterRunsTheFirstListedCommand()
{
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("_"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QCOMPARE(m_doneCalls, 1);
    QCOMPARE(m_result, std::optional<QString>(QStringLiteral("new_project")));

    dialog = open();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("SAVE"));
    // The keypad's Enter has its own key code, apart from Key_Return, and must choose as well.
    QTest::keyClick(dialog->searchField(), Qt::Key_Enter, Qt::KeypadModifier);
    // The count runs on through the test: one call from the first palette and one from this.
    QCOMPARE(m_doneCalls, 2);
    QCOMPARE(m_result, std::optional<QString>(QStringLiteral("save")));
}

void TstCommandPalette::noMatchShowsTheEmptyLineAndEnterStaysOpen()
{
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("xyz"));
    QVERIFY(dialog->emptyLabel()->isVisible());
    QCOMPARE(dialog->emptyLabel()->text(), QStringLiteral("कुनै कमाण्ड भेटिएन"));
    QVERIFY(!dialog->resultList()->isVisible());
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    // Still 0: Enter without a row must neither close the dialog nor report an empty choice.
    QCOMPARE(m_doneCalls, 0);
}

void TstCommandPalette::firstRowIsDrawnHighlighted()
{
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    // Filtering first shows that the highlight sits on the first row of the new result; the query
    // leaves well over the three rows sampled.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("_"));
    QListView *list = dialog->resultList();
    const QImage image = dialog->grab().toImage();
    const auto backgroundOfRow = [&](int row) {
        // visualRect() is in viewport coordinates, so the point is mapped to the dialog and then
        // scaled to the image's device pixels: at a ratio of 2, (5, 10) becomes (10, 20).
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // Just right of the rounded corner, left of the icon.
        const QPoint inRow(rect.left() + 5, rect.center().y());
        return image.pixelColor(list->viewport()->mapTo(dialog, inRow) * image.devicePixelRatio());
    };
    const QColor panel = QColor::fromRgba(0xFF2B2B3D);
    const QColor accent = QColor::fromRgba(0xFF7C4DFF);
    // Allows 3 steps per channel for rounding in the drawing.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    };
    // 12 % accent over 88 % panel. Panel (43, 43, 61) and accent (124, 77, 255) give (52, 47, 84);
    // blue is 23 away from the plain panel, far beyond the tolerance, so the two cannot be
    // confused.
    const QColor tinted((panel.red() * 88 + accent.red() * 12) / 100, (panel.green() * 88 + accent.green() * 12) / 100,
                        (panel.blue() * 88 + accent.blue() * 12) / 100);
    QVERIFY2(near(backgroundOfRow(0), tinted), qPrintable(backgroundOfRow(0).name()));
    QVERIFY2(near(backgroundOfRow(1), panel), qPrintable(backgroundOfRow(1).name()));
    QVERIFY2(near(backgroundOfRow(2), panel), qPrintable(backgroundOfRow(2).name()));
}

void TstCommandPalette::clickingARowChoosesIt()
{
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    QListView *list = dialog->resultList();
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // An item view takes its mouse events on the viewport, which is also what visualRect() is
    // measured in.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(m_doneCalls, 1);
    QCOMPARE(m_result, std::optional<QString>(QStringLiteral("samples")));
}

void TstCommandPalette::closingChoosesNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("escape with text") << true;
    QTest::newRow("close button") << false;
}

void TstCommandPalette::closingChoosesNothing()
{
    QFETCH(bool, byEscape);
    CommandPaletteDialog *dialog = open();
    QVERIFY(dialog);
    // Leaves a matching first row in the list, so an empty result shows that closing does not
    // choose it.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("save"));
    if (byEscape) {
        QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    } else {
        auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("बन्द (Esc)"));
        QTest::mouseClick(close, Qt::LeftButton);
    }
    // One Escape is enough even with text in the field; it is not spent on clearing the text.
    QCOMPARE(m_doneCalls, 1);
    // m_result starts out empty, so this only says something together with the count of 1 above.
    QCOMPARE(m_result, std::nullopt);
}

void TstCommandPalette::shortcutsShownForTheirCommands()
{
    // A command without a shortcut holds nullopt, which is not the same as an empty string.
    QHash<QString, std::optional<QString>> shortcuts;
    for (const auto &entry : CommandPaletteDialog::commands())
        shortcuts.insert(entry.id, entry.shortcut);
    // Changes with every command added to or taken from the table.
    QCOMPARE(CommandPaletteDialog::commands().size(), 27);
    QCOMPARE(shortcuts.value(QStringLiteral("terminal")), std::optional<QString>(QStringLiteral("Ctrl+`")));
    QCOMPARE(shortcuts.value(QStringLiteral("toggle_comment")), std::optional<QString>(QStringLiteral("Ctrl+/")));
    QCOMPARE(shortcuts.value(QStringLiteral("samples")), std::nullopt);
    QCOMPARE(shortcuts.value(QStringLiteral("about")), std::nullopt);
    QCOMPARE(shortcuts.value(QStringLiteral("stop")), std::optional<QString>(QStringLiteral("Shift+F5")));
    QCOMPARE(shortcuts.value(QStringLiteral("run_in_terminal")), std::optional<QString>(QStringLiteral("Ctrl+F5")));
    QCOMPARE(shortcuts.value(QStringLiteral("debug")), std::optional<QString>(QStringLiteral("F6")));
    QCOMPARE(shortcuts.value(QStringLiteral("step_out")), std::optional<QString>(QStringLiteral("Shift+F11")));
}

void TstCommandPalette::choosingTerminalTwiceTogglesThePanelBack()
{
    // Points the standard locations at test folders before the fixture is built, away from the
    // user's own files.
    QStandardPaths::setTestModeEnabled(true);
    EditorScreenFixture f;
    QVERIFY(f.setUp({{QStringLiteral("a.tvk"), "alpha"}}));
    auto *workspace = f.screen->findChild<QWidget *>(QStringLiteral("workspace"));
    QVERIFY(f.screen->showBottomPanel());
    // The checks inside return from the lambda only; after a failure the test function itself goes
    // on.
    const auto choose = [&](bool byClick) {
        QTest::keyClick(workspace, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        auto *palette = f.openDialog<CommandPaletteDialog>();
        QVERIFY(palette);
        EditorScreenFixture::typeText(palette->searchField(), QStringLiteral("टर्मिनल"));
        QListView *list = palette->resultList();
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("टर्मिनल"));
        if (byClick)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        else
            QTest::keyClick(palette->searchField(), Qt::Key_Return);
        // Waits until the palette is gone, or the next call could pick up the old one.
        QTRY_VERIFY(!f.openDialog<CommandPaletteDialog>());
    };
    // Enter hides the panel and the click then brings it back, so both ways of choosing run the
    // same toggle.
    choose(false);
    QVERIFY(!f.screen->showBottomPanel());
    QVERIFY(!f.screen->findChild<QWidget *>(QStringLiteral("bottomPanel"))->isVisible());
    choose(true);
    QVERIFY(f.screen->showBottomPanel());
    QVERIFY(f.screen->findChild<QWidget *>(QStringLiteral("bottomPanel"))->isVisible());
}

// The Q_OBJECT class lives in a .cpp file, so its moc file has to be included below it.
QTEST_MAIN(TstCommandPalette)
#include "tst_command_palette.moc"
