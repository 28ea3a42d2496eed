#pragma once

#include <QStackedWidget>

// The page stack of the main window: the home screen at the bottom, screens
// such as the new project screen pushed above it.
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Navigator(QWidget *parent = nullptr);

    // Shows page above the current one; the navigator takes ownership.
    void push(QWidget *page);
    bool canPop() const;
    // Removes and deletes the top page (later, so a page may pop itself).
    void pop();

    // The navigator that hosts widget, or nullptr.
    static Navigator *of(const QWidget *widget);

    // No page makes the window larger: a page whose content is taller or
    // wider than the window scrolls it.
    QSize minimumSizeHint() const override;

signals:
    void pageChanged();
};
