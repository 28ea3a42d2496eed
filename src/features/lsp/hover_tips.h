#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class LanguageService;
class QPlainTextEdit;

// The tooltip over the text of an editor: the problem under the pointer at
// once, then what the language server says about the name there. An answer
// that comes after the pointer has moved on is dropped.
class HoverTips : public QObject
{
    Q_OBJECT

public:
    explicit HoverTips(LanguageService &service, QObject *parent = nullptr);

    // The editor to explain and the file it shows; nullptr stops.
    void attach(QPlainTextEdit *editor, const QString &path);

    // The text shown for a place: the problem's message and the server's
    // text, one paragraph each; empty when there is neither.
    static QString tipText(const QString &problem, const QString &hover);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void explain(const QPoint &viewportPos, const QPoint &globalPos);
    void forgetRequest();

    LanguageService &m_service;
    QPointer<QPlainTextEdit> m_editor;
    QString m_path;
    int m_request = 0;
};
