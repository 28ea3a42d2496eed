#pragma once

#include <QWidget>

class QVariantAnimation;
class Theme;

// A small spinning arc shown while work is under way (a compile or run, a
// project being opened).
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(Theme &theme, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyTheme();

    Theme &m_theme;
    QVariantAnimation *m_rotation;
};
