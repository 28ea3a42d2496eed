/*
 * Starts the creation of the sample project and turns its result into at most one snack bar, in
 * the window the request came from.
 */
#include "features/welcome/open_samples.h"

#include "core/toast.h"
#include "features/project/project_service.h"
#include "features/project/sample_project.h"

#include <QPointer>
#include <QWidget>

void openSampleProject(QWidget *context, ProjectService &project)
{
    // The welcome page is replaced once the project opens: the window stays.
    project.createSamples([window = QPointer<QWidget>(context->window())](const SampleWriteResult &result) {
        // The guarded pointer reads null once the window is destroyed, so a late result is
        // dropped.
        if (!window)
            return;
        // A failure outranks kept edits: with both, only the failure is shown.
        if (!result.failed.isEmpty())
            showFloatingSnackBar(window, QStringLiteral("नमुना फाइल लेख्न सकिएन: ") + result.failed, true);
        else if (result.keptEdits > 0)
            showFloatingSnackBar(window, QStringLiteral("तपाईंले परिवर्तन गरेका %1 नमुना फाइल जस्ताको तस्तै राखिए")
                                             .arg(result.keptEdits));
    });
}
