#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;
class Theme;

// What the tab strip shows for one open file.
struct EditorTabInfo
{
    QString name;
    QString path;
    bool active = false;
    bool dirty = false;
    friend bool operator==(const EditorTabInfo &, const EditorTabInfo &) = default;
};

// The strip of open files above the editor, scrolling horizontally. A click
// selects a tab; a right click or a click on its mark (the unsaved dot or the
// close cross) closes it. It takes no room while no file is open.
class EditorTabBar : public QScrollArea
{
    Q_OBJECT

public:
    explicit EditorTabBar(Theme &theme, QWidget *parent = nullptr);

    void setTabs(const QList<EditorTabInfo> &tabs);
    QList<EditorTabInfo> tabs() const { return m_tabs; }

signals:
    void selectRequested(const QString &path);
    void closeRequested(const QString &path);

private:
    void rebuild();
    void applyTheme();

    Theme &m_theme;
    QList<EditorTabInfo> m_tabs;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
};
