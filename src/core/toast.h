#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTimer;
class QVariantAnimation;
class Theme;

// Shows a short message in the bottom-right corner of the window that hosts
// context: one toast at a time, dismissed after two seconds or by its cross,
// red for errors and in the accent colour otherwise.
void showFloatingSnackBar(QWidget *context, const QString &message, bool isError = false);

namespace detail {

class AppToast;

// The small white cross of the toast, faded with it.
class ToastCloseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToastCloseButton(AppToast &toast);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppToast &m_toast;
};

// The toast on screen. It fades and slides in (180 ms), and out (140 ms) when
// it is dismissed. It paints its shadow, card, text and cross itself with one
// painter and its own opacity: Qt cannot draw nested graphics effects.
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
    QString shownText() const { return m_shownText; }
    bool isDismissing() const { return m_dismissed; }
    // 0 while hidden, 1 while fully shown.
    double opacity() const { return m_opacity; }
    // The coloured card inside the toast, which leaves room for the shadow.
    QRect cardGeometry() const { return m_card; }

    // Starts hiding; the toast deletes itself when the animation ends.
    void dismiss();

    // The toast currently on screen, if any.
    static AppToast *active();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int px(double logical) const;
    void layoutContent();
    void placeAt(double progress);
    void onHidden();

    QWidget *m_window;
    QString m_message;
    bool m_isError;
    bool m_dismissed = false;
    double m_opacity = 0;
    Theme *m_theme;
    QFont m_font;
    QString m_shownText;
    QRect m_card;
    QRect m_textArea;
    QPixmap m_shadow;
    ToastCloseButton *m_close;
    QVariantAnimation *m_animation;
    QTimer *m_timer;
};

} // namespace detail
