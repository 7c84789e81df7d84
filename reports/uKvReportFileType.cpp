/*
 * Extracts a report's type number from its XML, with the file reader passing all bytes to the text
 * parser.
 */
#include "reports/uKvReportFileType.h"
#include "kit/forms/core/XmlFragment.h"
#include <QFile>
#include <limits>

const QString EKvReportFormatError::kMessage = QStringLiteral("Неверный формат отчета!");

int ReadReportType(const QByteArray& Text)
{
    const std::unique_ptr<forms::XmlElement> document = forms::readXmlFragment(Text);
    const forms::XmlElement* system = document->firstChild(QStringLiteral("system"));
    if (!system)
        throw EKvReportFormatError();
    qint64 type = 0;
    // Turns a malformed number into the format error; XML errors from the parser above pass
    // through.
    try {
        type = system->attributeInt(QStringLiteral("reptype"), 0);
    } catch (const forms::ConvertError&) {
        throw EKvReportFormatError();
    }
    // Checked before narrowing, so 2147483648 is refused instead of changing value in the cast.
    if (type < std::numeric_limits<int>::min() || type > std::numeric_limits<int>::max())
        throw EKvReportFormatError();
    return int(type);
}

int ReadReportFileType(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw forms::Error(file.errorString());
    return ReadReportType(file.readAll());
}
