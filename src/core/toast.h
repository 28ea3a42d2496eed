#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;
class QGraphicsOpacityEffect;
class Theme;

// Shows a short message in the bottom-right corner of the window that hosts
// context: one toast at a time, dismissed after two seconds or by its cross,
// red for errors and in the accent colour otherwise.
void showFloatingSnackBar(QWidget *context, const QString &message, bool isError = false);

namespace detail {

// The toast on screen. It fades and slides in (180 ms), and out (140 ms) when
// it is dismissed.
class AppToast : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lifetimeMs = 2000;
    static constexpr int showMs = 180;
    static constexpr int hideMs = 140;

    AppToast(QWidget *window, const QString &message, bool isError);

    QString message() const { return m_message; }
    bool isError() const { return m_isError; }
    QColor background() const;
    // The text as shown, cut with an ellipsis when it does not fit.
    QString shownText() const;
    bool isDismissing() const { return m_dismissed; }

    // Starts hiding; the toast deletes itself when the animation ends.
    void dismiss();

    // The toast currently on screen, if any.
    static AppToast *active();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutContent();
    void placeAt(double progress);
    void onHidden();

    QWidget *m_window;
    QString m_message;
    bool m_isError;
    bool m_dismissed = false;
    Theme *m_theme;
    QWidget *m_card;
    QLabel *m_label;
    QToolButton *m_close;
    QGraphicsOpacityEffect *m_opacity;
    QVariantAnimation *m_animation;
    QTimer *m_timer;
};

} // namespace detail
