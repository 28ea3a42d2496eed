/*
 * Drives the debug side panel on a real debug session, from a program written to disk up to the
 * widgets a user clicks and types in. Before each test a fresh session and panel are made; the
 * test then stops the same short program through startAndStop and checks what the panel shows. The
 * views fill some time after the stop, so checks on their contents poll with a timeout.
 */
#include "features/debug/debug_side_panel.h"

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/debug/call_stack_view.h"
#include "features/debug/debug_session.h"
#include "features/debug/variables_view.h"
#include "features/debug/watch_panel.h"

#include "debug_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace debug_support;

namespace {

const QString program = QStringLiteral("कार्य वर्ग(न)\n"
                                       "    फर्काऊ न * न\n"
                                       "अन्त्य\n"
                                       "राख सूची१ = [1, [2, 3]]\n"
                                       "लेख वर्ग(4)\n");

} // namespace

class TstDebugSidePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickOnACallShowsItsFrame();
    void openedListStaysOpenAtTheNextStop();
    void watchTypedAndDeleted();
    void dimmedWhileRunning();
    void ctrlCCopiesTheCurrentRow_data();
    void ctrlCCopiesTheCurrentRow();

private:
    bool startAndStop(const QList<int> &breakpoints);

    QTemporaryDir m_dir;
    ZoomController m_zoom;
    Theme m_theme{m_zoom};
    DebugSession *m_session = nullptr;
    DebugSidePanel *m_panel = nullptr;
};

void TstDebugSidePanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(realTarvikIsBuilt());
    putRealTarvikFirstOnPath();
}

void TstDebugSidePanel::init()
{
    m_session = new DebugSession(this);
    m_panel = new DebugSidePanel(*m_session, m_theme);
    m_panel->resize(300, 600);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
}

void TstDebugSidePanel::cleanup()
{
    // The panel was built on the session by reference, so it has to go first.
    delete m_panel;
    delete m_session;
}

// Rewrites main.tvk, starts the session on it and waits for the stop; the && chain gives up at the
// first step that fails. With an empty breakpoint list the program still stops, before its first
// line.
bool TstDebugSidePanel::startAndStop(const QList<int> &breakpoints)
{
    const QString path = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("main.tvk")));
    return writeFile(path, program) && m_session->start(path, breakpoints) && waitForStop(*m_session, 0);
}

void TstDebugSidePanel::clickOnACallShowsItsFrame()
{
    QVERIFY(startAndStop({2}));
    CallStackView *stack = m_panel->callStack();
    QTRY_COMPARE_WITH_TIMEOUT(stack->count(), 2, timeoutMs);
    QCOMPARE(stack->item(0)->text(), QStringLiteral("वर्ग  ·  main.tvk:2"));
    QCOMPARE(stack->currentRow(), 0);
    QCOMPARE(m_panel->statusLabel()->text(), QStringLiteral("ब्रेकपोइन्टमा रोकिएको"));
    QTest::mouseClick(stack->viewport(), Qt::LeftButton, {}, stack->visualItemRect(stack->item(1)).center());
    QCOMPARE(m_session->selectedFrameIndex(), 1);
    QCOMPARE(m_session->selectedFrame()->line, 5);
    // Top-level code has no locals, so the globals scope must be there and the locals scope gone.
    // Testing both in one condition keeps the poll going while the old frame's scopes are still
    // shown.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->variablesModel()->indexOfNames({QStringLiteral("विश्वव्यापी चलहरू")}).isValid()
                                 && !m_panel->variablesModel()->indexOfNames({QStringLiteral("स्थानीय चलहरू")}).isValid(),
                             timeoutMs);
}

void TstDebugSidePanel::openedListStaysOpenAtTheNextStop()
{
    QVERIFY(startAndStop({5}));
    const QStringList list{QStringLiteral("विश्वव्यापी चलहरू"), QStringLiteral("सूची१")};
    VariablesModel *model = m_panel->variablesModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->indexOfNames(list).isValid(), timeoutMs);
    m_panel->variablesView()->expand(model->indexOfNames(list));
    QTRY_VERIFY_WITH_TIMEOUT(model->indexOfNames(list + QStringList{QStringLiteral("1")}).isValid(), timeoutMs);
    // Read before stepping, so that the wait below is for a stop after this one.
    const int before = m_session->stopCount();
    m_session->stepIn();
    QVERIFY(waitForStop(*m_session, before + 1));
    m_session->selectFrame(1);
    QTRY_VERIFY_WITH_TIMEOUT(model->indexOfNames(list + QStringList{QStringLiteral("1")}).isValid(), timeoutMs);
    QVERIFY(m_panel->variablesView()->isExpanded(model->indexOfNames(list)));
}

void TstDebugSidePanel::watchTypedAndDeleted()
{
    QVERIFY(startAndStop({2}));
    WatchPanel *watch = m_panel->watchPanel();
    watch->inputField()->setText(QStringLiteral("न + 1"));
    QTest::keyClick(watch->inputField(), Qt::Key_Return);
    QVERIFY(watch->inputField()->text().isEmpty());
    // न is 4 inside the call, so the expression gives 5.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(*watch->model(), {QStringLiteral("न + 1")}), QStringLiteral("5"), timeoutMs);
    watch->view()->setFocus();
    watch->view()->setCurrentIndex(watch->model()->index(0, 0));
    QTest::keyClick(watch->view(), Qt::Key_Delete);
    QVERIFY(m_session->watchExpressions().isEmpty());
}

void TstDebugSidePanel::dimmedWhileRunning()
{
    QVERIFY(startAndStop({}));
    QCOMPARE(m_panel->statusLabel()->text(), QStringLiteral("पहिलो लाइनअघि रोकिएको"));
    QVERIFY(m_panel->variablesView()->isEnabled());
    m_session->continueRun();
    // Checked without a wait: the views must already be disabled when continueRun returns, while
    // the watch input stays usable.
    QVERIFY(!m_panel->variablesView()->isEnabled());
    QVERIFY(!m_panel->callStack()->isEnabled());
    QVERIFY(m_panel->watchPanel()->inputField()->isEnabled());
}

void TstDebugSidePanel::ctrlCCopiesTheCurrentRow_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("copied");
    const QString globals = QStringLiteral("विश्वव्यापी चलहरू");
    QTest::newRow("a variable") << QStringList{globals, QStringLiteral("सूची१")}
                                << QStringLiteral("सूची१ = [1, [2, 3]]");
    QTest::newRow("a scope") << QStringList{globals} << globals;
}

void TstDebugSidePanel::ctrlCCopiesTheCurrentRow()
{
    QFETCH(QStringList, row);
    QFETCH(QString, copied);
    QVERIFY(startAndStop({5}));
    VariablesModel *model = m_panel->variablesModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->indexOfNames(row).isValid(), timeoutMs);
    // Emptied first, so that text left by the previous data row cannot pass for this row's copy.
    QGuiApplication::clipboard()->clear();
    m_panel->variablesView()->setFocus();
    m_panel->variablesView()->setCurrentIndex(model->indexOfNames(row));
    QTest::keyClick(m_panel->variablesView(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

QTEST_MAIN(TstDebugSidePanel)
#include "tst_debug_side_panel.moc"
