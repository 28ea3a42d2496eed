#pragma once

#include <QFrame>

#include <functional>

class ElidedLabel;
class QLabel;
class QToolButton;
class Theme;

namespace detail {

// One recent project on the welcome screen: a folder icon, the folder's name
// above its full path (a click there opens it), and a remove button.
class RecentProjectTile : public QFrame
{
    Q_OBJECT

public:
    RecentProjectTile(Theme &theme, const QString &path, std::function<void()> onOpen, std::function<void()> onRemove,
                      QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // The last piece of the path split at every backslash and forward slash.
    QString name() const;
    QWidget *openArea() const { return m_openArea; }
    QToolButton *removeButton() const { return m_remove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    Theme &m_theme;
    QString m_path;
    std::function<void()> m_onOpen;
    QWidget *m_openArea;
    QLabel *m_folderIcon;
    ElidedLabel *m_nameLabel;
    ElidedLabel *m_pathLabel;
    QToolButton *m_remove;
    bool m_hovered = false;
};

} // namespace detail
