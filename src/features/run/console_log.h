#pragma once

#include "features/run/console_text.h"

#include <QObject>
#include <QString>
#include <QStringView>

// What one compile or run printed so far, as the console shows it: standard
// output and standard error, each trimmed as a whole and bounded (see
// ConsoleText). The compiler job writes into it as the output arrives; the
// console view follows it.
class ConsoleLog : public QObject
{
    Q_OBJECT

public:
    // Each stream keeps its last 10,000 lines or 4 Mi characters (8 MB of
    // text): the console lays its text out in a text document, which costs far
    // more per line than a terminal's rows do.
    static constexpr Scrollback::Limits defaultLimits{10000, qsizetype(1) << 22,
                                                      Scrollback::defaultLimits.lineLength};

    explicit ConsoleLog(QObject *parent = nullptr, Scrollback::Limits limits = defaultLimits);

    const ConsoleText &output() const { return m_output; }
    const ConsoleText &error() const { return m_error; }
    bool isEmpty() const { return m_output.isEmpty() && m_error.isEmpty(); }
    QString outputText() const { return m_output.text(); }
    QString errorText() const { return m_error.text(); }

    void appendOutput(QStringView text);
    void appendError(QStringView text);
    // Both streams have ended: white space held at their ends is dropped.
    void finish();
    void clear();
    // A whole result at once, for instance the text of a failure.
    void setText(const QString &output, const QString &error);

signals:
    void appended();
    void cleared();

private:
    ConsoleText m_output;
    ConsoleText m_error;
};
