#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QVBoxLayout;
class Theme;
class TerminalInputRow;
class TerminalManager;
class TerminalOutputView;
class TerminalSession;

// The built-in terminal: the active session's output and input line on the
// left, the column of session tabs on the right. "cls", "clear" and "cd" are
// handled here; every other line runs through the system shell in the
// session's folder. While a command runs, typed lines are its input, Ctrl+D
// ends that input and Ctrl+C (without a selection to copy) interrupts it. The
// panel keeps nothing of its own: it can be destroyed and rebuilt at any time,
// the sessions live on in the manager.
class TerminalPanel : public QWidget
{
    Q_OBJECT

public:
    // projectRoot gives the open project's folder, where new sessions start.
    TerminalPanel(TerminalManager &manager, Theme &theme,
                  std::function<std::optional<QString>()> projectRoot, QWidget *parent = nullptr);

    // The active session's input field and output view (nullptr without a session).
    QLineEdit *inputField() const;
    TerminalOutputView *outputView() const { return m_outputView; }

    // The folder as the file system resolves it, or nullopt when there is no such folder.
    static std::optional<QString> canonicalDir(const QString &path);

signals:
    // A click on PATH:LINE:COLUMN in the output.
    void locationActivated(const QString &path, int line, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureSession();
    void addTerminal();
    void closeTerminal(int index);
    void keepFocus(TerminalSession *session);
    bool handleTerminalKey(TerminalSession &session, QKeyEvent *event);
    void executeCommand(TerminalSession &session, const QString &text);
    void sendInput(TerminalSession &session, const QString &text);
    void changeDirectory(TerminalSession &session, const QString &argument);
    void completeInput(TerminalSession &session);
    void setInput(TerminalSession &session, const QString &text);
    void copySelectedOutput();
    QString startFolder() const;

    void rebuild();
    void rebuildTabs();
    void showSession(TerminalSession *session);
    void applyTheme();

    TerminalManager &m_manager;
    Theme &m_theme;
    std::function<std::optional<QString>()> m_projectRoot;
    QPointer<TerminalSession> m_shownSession;
    QWidget *m_left = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QWidget *m_tabColumn = nullptr;
    QVBoxLayout *m_tabLayout = nullptr;
    QWidget *m_sessionContent = nullptr;
    TerminalOutputView *m_outputView = nullptr;
    TerminalInputRow *m_inputRow = nullptr;
};
