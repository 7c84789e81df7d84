#pragma once
// The report type stored in a report file: attribute `reptype` of its top-level element
// `system`.
#include "kit/forms/core/Errors.h"
#include <QByteArray>
#include <QString>

namespace forms {
class XmlElement;
}

// A report file that is not one.
class EKvReportFormatError : public forms::Error {
public:
    static const QString kMessage; // "Неверный формат отчета!"
    EKvReportFormatError() : forms::Error(kMessage) {}
};

// The type in the text of a report file (several top-level elements, code page 1251, no
// declaration needed); 0 when `system` has no `reptype`. Throws forms::XmlError for text
// that is no XML and EKvReportFormatError when there is no top-level `system` or its
// `reptype` is no 32-bit integer.
int ReadReportType(const QByteArray& Text);
// The `reptype` of a read document (0 without one); EKvReportFormatError when it has no
// top-level `system` or the attribute is no integer.
qint64 ReportDocumentType(const forms::XmlElement& Document);
// The same for a file; a file that cannot be read throws forms::Error.
int ReadReportFileType(const QString& FileName);
