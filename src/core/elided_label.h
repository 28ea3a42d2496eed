#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis when it is narrower
// than the text; text() stays the full text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
