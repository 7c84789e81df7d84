#pragma once
// The document of a map report's file (".kvr"): top-level elements one after another, code
// page 1251, no declaration. The map reports build it in memory and write it whole; reading
// takes the whole file, checks its `system` element and looks every other element up by
// name (the first of a name counts, other names are ignored).
#include "reports/uKvReportFileType.h"
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace forms {
class XmlElement;
}
namespace gis {
class Entity;
}

// "Файл %s не найден!"
extern const QString KvReportFileNotFoundMessage;

// A file of another report type: "Невозможно загрузить отчет,\rт.к. это не 'Name'!".
class EKvReportTypeError : public forms::Error {
public:
    explicit EKvReportTypeError(const QString& ReportName);
};

// A new document holding `system` (reptype, version), `caption` and `scale`.
std::unique_ptr<forms::XmlElement> NewReportDocument(int ReportType, int Version, const QString& Caption, double Scale);
// The document's bytes exactly as the file holds them (forms::ConvertError for a text that
// code page 1251 cannot hold).
QByteArray ReportDocumentBytes(const forms::XmlElement& Document);
void WriteReportDocument(QIODevice& Stream, const forms::XmlElement& Document);
// The whole stream parsed (forms::XmlError for text that is no XML); then the `system` check:
// none throws EKvReportFormatError, a `reptype` other than ReportType EKvReportTypeError.
std::unique_ptr<forms::XmlElement> ReadReportDocument(QIODevice& Stream, int ReportType, const QString& ReportName);

// `caption` text, or the report's name without one.
QString ReportDocumentCaption(const forms::XmlElement& Document, const QString& ReportName);
// `scale` read as a number with "."; false (Scale untouched) without one.
bool ReportDocumentScale(const forms::XmlElement& Document, double& Scale);

// Appends an element Name holding the entity node; nothing for no entity.
void WriteEntityElement(forms::XmlElement& Document, const QString& Name, const gis::Entity* Entity);
// The entity of the first top-level element Name; null when absent or empty.
std::unique_ptr<gis::Entity> ReadEntityElement(const forms::XmlElement& Document, const QString& Name);

// Every scene and entity node of the document decoded once into scratch objects, so a file
// that would fail half way fails here, before a report changes anything (the scene and
// stream readers' own errors).
void CheckReportDocument(const forms::XmlElement& Document);

// The report file written through the one safe write: an old file is replaced only by a
// complete new one (forms::FileWriteError otherwise, the old bytes kept).
void SaveReportDocumentFile(const QString& FileName, const forms::XmlElement& Document);
// The file's bytes; a missing file throws KvReportFileNotFoundMessage with its name, an
// unreadable one forms::Error.
QByteArray ReadReportFileBytes(const QString& FileName);
