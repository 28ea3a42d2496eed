/*
 * Builds the text shown when a program fails to start or prints unreadable output. startFailure
 * works out the likely cause by looking at the disk after the failure, from the working folder to
 * the program to its permissions, and the first cause that fits decides the sentence. withDetail
 * then adds the system's own words.
 */
#include "core/process_messages.h"

#include "core/platform.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace process_messages {

namespace {

QString withDetail(const QString &lead, const QString &detail)
{
    // The detail is appended after arg() has run, so a "%1" inside it stays as it is.
    return detail.isEmpty() ? lead : lead + QStringLiteral(" (") + detail + u')';
}

bool isFound(const QString &program)
{
    // A name with a slash is only checked for being a file. One that may not be executed still
    // counts as found, which leads startFailure to its permission message.
    if (program.contains(u'/') || program.contains(u'\\'))
        return QFileInfo(program).isFile();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

QString startFailure(const QString &program, const QString &workingFolder, const QString &systemError)
{
    // Tested first, since a missing folder stops even an installed program from starting.
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir()) {
        return withDetail(QStringLiteral("फोल्डर \"%1\" अब छैन वा फोल्डर होइन, त्यसैले त्यहाँ केही चलाउन सकिँदैन। "
                                         "cd लेखेर अर्को फोल्डरमा जानुहोस्।")
                              .arg(workingFolder),
                          systemError);
    }
    if (!isFound(program)) {
        if (program == platform::compilerProgram()) {
            // arg() replaces both "%1" places with the same name.
            return withDetail(QStringLiteral("तार्विक कम्पाइलर \"%1\" भेटिएन। तार्विक टुलचेन स्थापना गर्नुहोस्, वा "
                                             "\"%1\" भएको फोल्डर खोज मार्ग (PATH) मा थपेर IDE फेरि खोल्नुहोस्।")
                                  .arg(program),
                              systemError);
        }
        return withDetail(QStringLiteral("\"%1\" भेटिएन। नाम जाँच्नुहोस्, वा यो भएको फोल्डर खोज मार्ग (PATH) मा "
                                         "थप्नुहोस्।")
                              .arg(program),
                          systemError);
    }
    return withDetail(QStringLiteral("\"%1\" सुरु गर्न सकिएन। यसलाई चलाउने अनुमति छ कि जाँच्नुहोस्।").arg(program),
                      systemError);
}

QString notUtf8(const QString &program)
{
    return withDetail(QStringLiteral("\"%1\" ले छापेको पाठ UTF-8 होइन, त्यसैले यहाँ देखाउन सकिएन।").arg(program),
                      QStringLiteral("%1 printed text that is not valid UTF-8").arg(program));
}

} // namespace process_messages
