#include "features/lsp/diagnostic_marks.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

class TstDiagnosticMarks : public QObject
{
    Q_OBJECT

private slots:
    void thousandsOfMarksLayOutNoLine();
};

// A check that finds a problem on every line of a long file: placing the
// marks lays out none of the lines (laying out shapes them, which for
// thousands of lines held the window for seconds).
void TstDiagnosticMarks::thousandsOfMarksLayOutNoLine()
{
    QStringList lines;
    QList<LspDiagnostic> diagnostics;
    for (int i = 0; i < 5000; ++i) {
        lines << QStringLiteral("राख क%1 = %1").arg(i);
        diagnostics.append({{{i, 5}, {i, 6}}, QStringLiteral("समस्या %1").arg(i), 1});
    }
    QTextDocument document(lines.join(u'\n'));
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    DiagnosticMarks marks;
    marks.set(document, diagnostics);

    QCOMPARE(marks.ranges().size(), 5000);
    QCOMPARE(marks.ranges().at(4000), (TextRange{document.findBlockByNumber(4000).position() + 5,
                                                 document.findBlockByNumber(4000).position() + 6}));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 0, qPrintable(QString::number(block.blockNumber())));
}

QTEST_MAIN(TstDiagnosticMarks)
#include "tst_diagnostic_marks.moc"
