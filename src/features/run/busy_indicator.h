#pragma once

#include <QWidget>

class QVariantAnimation;
class Theme;

// A small spinning arc shown while a compile or run is under way.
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
