/*
 * Opens dialogs over a window with two fields through openModalDialog and closes them, to check
 * what happens to the result, the focus and the dialog. Before each row init builds a shown,
 * active window with the focus in the second field, and cleanup deletes it.
 */
#include "core/modal_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

class TstModalDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theResultArrivesAndTheFocusGoesBack_data();
    void theResultArrivesAndTheFocusGoesBack();
    void theHandlerMayMoveTheFocusOn();

private:
    QWidget *m_window = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
};

void TstModalDialog::init()
{
    m_window = new QWidget;
    auto *column = new QVBoxLayout(m_window);
    m_first = new QLineEdit(m_window);
    m_second = new QLineEdit(m_window);
    column->addWidget(m_first);
    column->addWidget(m_second);
    m_window->show();
    // A field gets the keyboard focus only in an active window, so the focus is set after this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_second->setFocus();
    QTRY_VERIFY(m_second->hasFocus());
}

void TstModalDialog::cleanup()
{
    // Takes the fields with it, and a dialog that still exists, since the window is its parent.
    delete m_window;
}

void TstModalDialog::theResultArrivesAndTheFocusGoesBack_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

// The handler gets the dialog's result, the focus returns to the field that
// had it and the dialog is deleted.
void TstModalDialog::theResultArrivesAndTheFocusGoesBack()
{
    QFETCH(bool, accept);
    auto *dialog = new QDialog(m_window);
    auto *field = new QLineEdit(dialog);
    QPointer<QDialog> guard(dialog);
    std::optional<int> result;
    openModalDialog(dialog, [&](int code) { result = code; });
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    if (accept)
        dialog->accept();
    else
        dialog->reject();
    // Compared without waiting: the handler must have run before accept() or reject() returns. The
    // focus and the deletion may follow later, so those checks wait.
    QCOMPARE(result, std::optional<int>(accept ? QDialog::Accepted : QDialog::Rejected));
    QTRY_VERIFY(m_second->hasFocus());
    QTRY_VERIFY(!guard);
}

void TstModalDialog::theHandlerMayMoveTheFocusOn()
{
    auto *dialog = new QDialog(m_window);
    // The handler picks the field that did not have the focus before, so its choice must win over
    // the return to m_second.
    openModalDialog(dialog, [this](int) { m_first->setFocus(); });
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->reject();
    QTRY_VERIFY(m_first->hasFocus());
}

QTEST_MAIN(TstModalDialog)
#include "tst_modal_dialog.moc"
