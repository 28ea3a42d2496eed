#pragma once

#include "core/app_services.h"

#include <QWidget>

#include <optional>

class ElidedLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Pushes the new project screen above the home screen of the window that
// hosts context.
void openNewProjectScreen(QWidget *context, AppServices services);

// A full-window page that creates an empty project folder and opens it: the
// information panel on the left, on the right the form with the project's
// name and the folder it goes into.
class NewProjectScreen : public QWidget
{
    Q_OBJECT

public:
    explicit NewProjectScreen(AppServices services, QWidget *parent = nullptr);

    QString location() const { return m_location; }
    const std::optional<QString> &error() const { return m_error; }
    QLineEdit *nameField() const { return m_nameField; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildInfoPanel();
    QWidget *buildForm();
    void pickLocation();
    void create();
    void setError(const QString &message);
    void close();
    void applyTheme();

    AppServices m_services;
    QString m_location;
    std::optional<QString> m_error;
    bool m_creating = false;
    QLineEdit *m_nameField = nullptr;
    ElidedLabel *m_locationLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_createButton = nullptr;
    QWidget *m_backButton = nullptr;
    QScrollArea *m_formArea = nullptr;
};
