#include "reports/uKvReportFile.h"
#include "map/uKvEzScene.h"
#include "map/uKvXMLScene.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/gis/Entity.h"
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

const QString KvReportFileNotFoundMessage = QStringLiteral("Файл %s не найден!");

namespace {

const QString kSystem = QStringLiteral("system");
const QString kCaption = QStringLiteral("caption");
const QString kScale = QStringLiteral("scale");
const QString kSceneObject = QStringLiteral("scene_object");

bool HoldsSceneObjects(const forms::XmlElement& E)
{
    return E.firstChild(kSceneObject) != nullptr;
}

} // namespace

EKvReportTypeError::EKvReportTypeError(const QString& ReportName)
    : forms::Error(QStringLiteral("Невозможно загрузить отчет,\rт.к. это не '%1'!").arg(ReportName))
{
}

std::unique_ptr<forms::XmlElement> NewReportDocument(int ReportType, int Version, const QString& Caption, double Scale)
{
    auto document = std::make_unique<forms::XmlElement>(QString());
    forms::XmlElement& system = document->appendElement(kSystem);
    system.setAttribute(QStringLiteral("reptype"), forms::Variant(ReportType));
    system.setAttribute(QStringLiteral("version"), forms::Variant(Version));
    document->appendElement(kCaption).setText(Caption);
    document->appendElement(kScale).setValue(forms::Variant(Scale));
    return document;
}

QByteArray ReportDocumentBytes(const forms::XmlElement& Document) { return forms::writeXmlFragment(Document); }

void WriteReportDocument(QIODevice& Stream, const forms::XmlElement& Document)
{
    const QByteArray bytes = ReportDocumentBytes(Document);
    if (Stream.write(bytes) != bytes.size())
        throw forms::Error(Stream.errorString());
}

std::unique_ptr<forms::XmlElement> ReadReportDocument(QIODevice& Stream, int ReportType, const QString& ReportName)
{
    std::unique_ptr<forms::XmlElement> document = forms::readXmlFragment(Stream.readAll());
    // The type check is the one the lot card routes by.
    if (ReportDocumentType(*document) != ReportType)
        throw EKvReportTypeError(ReportName);
    return document;
}

QString ReportDocumentCaption(const forms::XmlElement& Document, const QString& ReportName)
{
    const forms::XmlElement* caption = Document.firstChild(kCaption);
    return caption ? caption->text() : ReportName;
}

bool ReportDocumentScale(const forms::XmlElement& Document, double& Scale)
{
    const forms::XmlElement* scale = Document.firstChild(kScale);
    if (!scale)
        return false;
    Scale = forms::xmlTextToFloat(scale->text().trimmed());
    return true;
}

void WriteEntityElement(forms::XmlElement& Document, const QString& Name, const gis::Entity* Entity)
{
    if (!Entity)
        return;
    WriteEntityNode(&Document.appendElement(Name), Entity);
}

std::unique_ptr<gis::Entity> ReadEntityElement(const forms::XmlElement& Document, const QString& Name)
{
    const forms::XmlElement* element = Document.firstChild(Name);
    if (!element || !element->hasChildElements())
        return nullptr;
    return ReadEntityNode(element);
}

void CheckReportDocument(const forms::XmlElement& Document)
{
    TKvXMLSceneImporter importer;
    TKvEzScene scratch;
    // The page items at top level, then every element holding scene objects.
    if (HoldsSceneObjects(Document))
        importer.ImportScene(&Document, &scratch);
    for (const forms::XmlElement* element : Document.childElements()) {
        if (element->name() == kSceneObject)
            continue;
        if (HoldsSceneObjects(*element))
            importer.ImportScene(element, &scratch);
        else if (element->firstChild(QStringLiteral("stream")))
            ReadEntityNode(element);
    }
    double scale = 0;
    ReportDocumentScale(Document, scale);
}

void SaveReportDocumentFile(const QString& FileName, const forms::XmlElement& Document)
{
    forms::writeFileSafely(FileName, ReportDocumentBytes(Document));
}

QByteArray ReadReportFileBytes(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        throw forms::Error(QString(KvReportFileNotFoundMessage).replace(QStringLiteral("%s"), FileName));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw forms::Error(file.errorString());
    return file.readAll();
}
