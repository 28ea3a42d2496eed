#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// A request to open the explorer's inline creation row.
struct ProjectExplorerCreateRequest
{
    QString directory; // full path of the folder to create in
    bool isFile = true;
};

// The channel through which the editor screen asks the explorer to open an
// inline creation of a file or folder. The explorer consumes each request once.
class ProjectExplorerController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void createFileIn(const QString &directory) { post({directory, true}); }
    void createFolderIn(const QString &directory) { post({directory, false}); }

    // The pending request, which is cleared by taking it.
    std::optional<ProjectExplorerCreateRequest> takeRequest()
    {
        return std::exchange(m_request, std::nullopt);
    }

signals:
    void changed();

private:
    void post(ProjectExplorerCreateRequest request)
    {
        m_request = std::move(request);
        emit changed();
    }

    std::optional<ProjectExplorerCreateRequest> m_request;
};
