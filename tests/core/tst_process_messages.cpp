/*
 * Checks the texts shown when a program cannot be started or prints something other than UTF-8. No
 * process is started: the system's words are passed in as a string, and the message has to work
 * out the cause from the program, the working folder and PATH. For that, init points PATH at a
 * temporary folder before each row and cleanup puts the old value back.
 */
#include "core/platform.h"
#include "core/process_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstProcessMessages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startFailure_data();
    void startFailure();
    void notUtf8KeepsTheSystemWords();

private:
    // Lives as long as the test object, so the rows share one folder, which is removed at the end.
    QTemporaryDir m_dir;
    QByteArray m_path;
};

void TstProcessMessages::init()
{
    // The variable belongs to the whole process, so the old value is kept here for cleanup.
    m_path = qgetenv("PATH");
    // Only the test's own folder is searched for programs.
    qputenv("PATH", QFile::encodeName(m_dir.path()));
}

void TstProcessMessages::cleanup()
{
    qputenv("PATH", m_path);
}

void TstProcessMessages::startFailure_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder"); // {dir} is the test's folder
    QTest::addColumn<QString>("lead");

    // The name comes from the platform code, so the expected text follows it; arg fills both
    // places marked %1.
    const QString compiler = platform::compilerProgram();
    QTest::newRow("compiler not on the search path")
        << compiler << QString()
        << QStringLiteral("तार्विक कम्पाइलर \"%1\" भेटिएन। तार्विक टुलचेन स्थापना गर्नुहोस्, वा \"%1\" भएको फोल्डर "
                          "खोज मार्ग (PATH) मा थपेर IDE फेरि खोल्नुहोस्।")
               .arg(compiler);
    QTest::newRow("other program not on the search path")
        << QStringLiteral("no-such-program") << QString()
        << QStringLiteral("\"no-such-program\" भेटिएन। नाम जाँच्नुहोस्, वा यो भएको फोल्डर खोज मार्ग (PATH) मा थप्नुहोस्।");
    // The file exists but is empty and was created without permission to execute, so the message
    // must not say that it was not found.
    QTest::newRow("program found but not startable")
        << QStringLiteral("{dir}/broken") << QString() << QStringLiteral("\"{dir}/broken\" सुरु गर्न सकिएन।");
    // The program is there, so the blame must fall on the folder; the file called broken serves as
    // a path that exists but is no folder.
    QTest::newRow("working folder is a file")
        << QStringLiteral("/bin/sh") << QStringLiteral("{dir}/broken")
        << QStringLiteral("फोल्डर \"{dir}/broken\" अब छैन वा फोल्डर होइन");
    QTest::newRow("working folder is gone")
        << QStringLiteral("/bin/sh") << QStringLiteral("{dir}/gone") << QStringLiteral("फोल्डर \"{dir}/gone\" अब छैन");
}

// Each message leads with what happened and what to do, and keeps the
// system's words in brackets at its end.
void TstProcessMessages::startFailure()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, lead);
    QFile broken(m_dir.filePath(QStringLiteral("broken")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.close();
    const QString dir = m_dir.path();
    // The rows hold {dir} as a placeholder; it is filled in on the fetched copies, in the expected
    // lead too, as the folder's name differs from run to run.
    program.replace(QStringLiteral("{dir}"), dir);
    folder.replace(QStringLiteral("{dir}"), dir);
    lead.replace(QStringLiteral("{dir}"), dir);

    // The system's words are the same for each row, even where the folder is at fault, so they
    // cannot be what tells the causes apart.
    const QString message =
        process_messages::startFailure(program, folder, QStringLiteral("execvp: No such file or directory"));
    QVERIFY2(message.startsWith(lead), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral(" (execvp: No such file or directory)")), qPrintable(message));
}

void TstProcessMessages::notUtf8KeepsTheSystemWords()
{
    const QString message = process_messages::notUtf8(QStringLiteral("tarvik"));
    QVERIFY2(message.startsWith(QStringLiteral("\"tarvik\" ले छापेको पाठ UTF-8 होइन")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("(tarvik printed text that is not valid UTF-8)")), qPrintable(message));
}

QTEST_APPLESS_MAIN(TstProcessMessages)
#include "tst_process_messages.moc"
