#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;
class Theme;

// The frame shared by the workspace's modal dialogs: a title, a content column
// and a row of text buttons at the trailing edge, on the panel colour.
class IdeDialog : public QDialog
{
    Q_OBJECT

public:
    IdeDialog(Theme &theme, const QString &title, QWidget *parent = nullptr);

protected:
    QVBoxLayout *content() const { return m_content; }
    // A flat text button in the given colour, appended to the button row.
    QPushButton *addTextButton(const QString &text, QRgb color);
    Theme &theme() const { return m_theme; }

private:
    void applyTheme();

    Theme &m_theme;
    QVBoxLayout *m_content;
    QWidget *m_buttons;
};
