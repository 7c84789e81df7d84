#include "reports/uKvReportFileType.h"
#include "kit/forms/core/XmlFragment.h"
#include <QFile>
#include <limits>

const QString EKvReportFormatError::kMessage = QStringLiteral("Неверный формат отчета!");

qint64 ReportDocumentType(const forms::XmlElement& Document)
{
    const forms::XmlElement* system = Document.firstChild(QStringLiteral("system"));
    if (!system)
        throw EKvReportFormatError();
    try {
        return system->attributeInt(QStringLiteral("reptype"), 0);
    } catch (const forms::ConvertError&) {
        throw EKvReportFormatError();
    }
}

int ReadReportType(const QByteArray& Text)
{
    const qint64 type = ReportDocumentType(*forms::readXmlFragment(Text));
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
