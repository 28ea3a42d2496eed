/*
 * Checks the problem list that a model builds from diagnostics set file by file. Each test starts
 * from an empty model, hands it whole lists per path, and compares what the model then shows:
 * rows() flattens place and message into strings, so order and text are checked together.
 */
#include "features/lsp/problems_model.h"

#include <QDir>
#include <QTest>

namespace {

LspDiagnostic problem(int line, int character, const QString &message, int severity = 1)
{
    return {LspRange{{line, character}, {line, character + 1}}, message, severity};
}

QStringList rows(const ProblemsModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        shown.append(index.data(ProblemsModel::placeRole).toString() + u' ' + index.data().toString());
    }
    return shown;
}

} // namespace

class TstProblemsModel : public QObject
{
    Q_OBJECT

private slots:
    void filesKeepTheirPlace();
    void countsErrorsOnly();
};

// A file's new problems replace its old ones where they were; a file without
// problems leaves the list.
void TstProblemsModel::filesKeepTheirPlace()
{
    const QString first = QDir::toNativeSeparators(QStringLiteral("/p/पहिलो.tvk"));
    const QString second = QDir::toNativeSeparators(QStringLiteral("/p/दोस्रो.tvk"));
    ProblemsModel model;
    model.setDiagnostics(first, {problem(0, 4, QStringLiteral("क")), problem(2, 0, QStringLiteral("ख"))});
    model.setDiagnostics(second, {problem(9, 1, QStringLiteral("ग"))});
    QCOMPARE(rows(model), (QStringList{"पहिलो.tvk:1:5 क", "पहिलो.tvk:3:1 ख", "दोस्रो.tvk:10:2 ग"}));

    model.setDiagnostics(first, {problem(4, 2, QStringLiteral("घ"))});
    QCOMPARE(rows(model), (QStringList{"पहिलो.tvk:5:3 घ", "दोस्रो.tvk:10:2 ग"}));
    // location() still gives the full path and the zero-based range.
    QCOMPARE(model.location(1), (LspLocation{second, LspRange{{9, 1}, {9, 2}}}));

    model.removeFile(first);
    QCOMPARE(rows(model), (QStringList{"दोस्रो.tvk:10:2 ग"}));
    // Removal forfeits the place, so the file returns behind the other one.
    model.setDiagnostics(first, {problem(0, 0, QStringLiteral("ङ"))});
    QCOMPARE(rows(model), (QStringList{"दोस्रो.tvk:10:2 ग", "पहिलो.tvk:1:1 ङ"}));
}

void TstProblemsModel::countsErrorsOnly()
{
    ProblemsModel model;
    // Severity 2 gets a row but is left out of errorCount().
    model.setDiagnostics(QStringLiteral("a.tvk"), {problem(0, 0, QStringLiteral("त्रुटि")), problem(1, 0, QStringLiteral("चेतावनी"), 2)});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.errorCount(), 1);
}

QTEST_APPLESS_MAIN(TstProblemsModel)
#include "tst_problems_model.moc"
