#pragma once

#include <QProxyStyle>

// The application's style: the platform's own, except that the overflow
// button of a menu bar or tool bar shows a glyph of our icon font. The
// platform's image for it would be read through the image plugins while the
// first window is being built.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
