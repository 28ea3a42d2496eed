#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Theme;

// The find and replace strip above the tab strip. It holds no search state:
// the screen gives it the mode and the counter and answers its signals.
// Enter/F3 go to the next match, Shift+Enter/Shift+F3 to the previous one and
// Escape closes, while the focus is anywhere inside the bar.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(Theme &theme, QWidget *parent = nullptr);

    QString findText() const;
    QString replaceText() const;
    // While counting, the count is of the matches found so far ("1/240…").
    void setState(bool replaceMode, int matchIndex, int matchCount, bool counting = false);
    void focusFindField();

    QLineEdit *findField() const { return m_findField; }
    QLineEdit *replaceField() const { return m_replaceField; }
    QLabel *counter() const { return m_counter; }

signals:
    void queryChanged(const QString &text);
    void nextRequested();
    void previousRequested();
    void replaceRequested();
    void replaceAllRequested();
    void toggleReplaceRequested();
    void closeRequested();

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *addIconButton(char16_t icon, const QString &tooltip);
    QWidget *buildReplaceRow();
    void bindKeys();
    void applyTheme();
    void applyStateColors();
    void setGlyph(QToolButton *button, const QColor &color);
    int oneLineWidth() const;
    void placeReplaceRow();

    Theme &m_theme;
    bool m_replaceMode = false;
    int m_matchCount = 0;
    bool m_counting = false;
    QLabel *m_searchIcon = nullptr;
    QLineEdit *m_findField = nullptr;
    QLabel *m_counter = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_toggleReplace = nullptr;
    QHBoxLayout *m_firstLine = nullptr;
    QHBoxLayout *m_secondLine = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLabel *m_swapIcon = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    QToolButton *m_close = nullptr;
};
