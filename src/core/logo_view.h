#pragma once

#include <QWidget>

class QSvgRenderer;
class Theme;

// The application logo, drawn from its SVG at a square logical size that
// follows the zoom factor.
class LogoView : public QWidget
{
    Q_OBJECT

public:
    LogoView(Theme &theme, double logicalSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();

    Theme &m_theme;
    double m_logicalSize;
    QSvgRenderer *m_renderer;
};
