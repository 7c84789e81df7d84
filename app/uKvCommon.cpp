/*
 * Works out where a lot's reports are kept, then lists, opens and deletes the documents there,
 * with small value conversions at the end. GetReportFolder joins the root from the settings with
 * the cleaned address and needs KvSettingsModule to exist; it only names the folder, so a caller
 * about to write there runs CreateReportFolder first. OpenReportFile chooses by extension between
 * the office factory and ReportManager. The overloads without a factory pass on the LibreOffice
 * instance.
 */
#include "app/uKvCommon.h"
#include "app/uKvModuleResource.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/office/LibreOffice.h"
#include "reports/uKvReportClasses.h"
#include "reports/uKvReportFileType.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

const QString KvNoAddressFolder = QStringLiteral("Без адреса");
// The extensions keep their leading dot because extensionOf returns it too and the list masks only
// put "*" in front.
const QString KvWordExtension = QStringLiteral(".doc");
const QString KvExcelExtension = QStringLiteral(".xls");
const QString KvReportExtension = QStringLiteral(".kvr");

namespace {

// From the last point of the file name on; empty when the name has none.
QString extensionOf(const QString& FileName)
{
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "/a.b/report" has its dot at 2 and its
    // slash at 4, so it has no extension.
    if (dot < 0 || dot < FileName.lastIndexOf(QLatin1Char('/')))
        return QString();
    return FileName.mid(dot);
}

void requireFile(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        throw forms::Error(QStringLiteral("Файл %1 не найден!").arg(FileName));
}

QString blankPadded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char(' '));
}

} // namespace

void MakeFileNameSafe(QString& S)
{
    static const QString unsafe = QStringLiteral("\"$/:\\|");
    for (QChar& c : S)
        if (unsafe.contains(c))
            c = QLatin1Char('_');
    // Dots are counted after the replacements: ".." becomes "__", while "a..b" keeps its dots.
    if (!S.isEmpty() && S.count(QLatin1Char('.')) == S.size())
        S.fill(QLatin1Char('_'));
}

QString AddTrailingBackslash(const QString& Path)
{
    if (Path.isEmpty() || Path.endsWith(QLatin1Char('/')))
        return Path;
    return Path + QLatin1Char('/');
}

QString LotFolderName(const QString& Address)
{
    QString name = Address.trimmed().isEmpty() ? KvNoAddressFolder : Address;
    MakeFileNameSafe(name);
    return name;
}

QString LotReportFolder(const QString& Root, const QString& Address)
{
    // Root "/r" and address "A/1" give "/r/A_1/": the slash inside the address is replaced before
    // the separators are added, so an address never makes a deeper level.
    return AddTrailingBackslash(AddTrailingBackslash(Root) + LotFolderName(Address));
}

QString GetReportFolder(const QString& Address)
{
    // Read again on each call, so a root entered in the settings dialog is seen at once.
    const auto root = [] {
        return VarToStrDefault(KvSettingsModule->ReadValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH")),
                               QString());
    };
    QString folder = root();
    // Closing the dialog without setting a root brings the question back; only a root or an answer
    // other than Yes ends the loop.
    while (folder.isEmpty()) {
        const auto answer = forms::MessageBox::show(
            QStringLiteral("В настройках не указана папку для хранения отчетов.\rХотите изменить настройки сейчас?"),
            QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::YesNo);
        if (answer != forms::MessageBox::Result::Yes)
            throw forms::Error(QStringLiteral("Настройки неверны!\rПапка хранения отчетов не задана."));
        KvSettingsModule->ShowDialog();
        folder = root();
    }
    return LotReportFolder(folder, Address.trimmed());
}

void CreateReportFolder(const QString& Folder)
{
    if (QFileInfo(Folder).isDir())
        return;
    // mkdir makes one level only, so a missing report root ends in this error instead of a new
    // folder tree.
    if (!QDir().mkdir(Folder))
        throw forms::Error(QStringLiteral("Невозможно создать папку %1!").arg(Folder));
}

QString SystemTimeToText(const QDateTime& Time)
{
    const QDate date = Time.date();
    const QTime time = Time.time();
    // 5 March 2024, 07:04:09 gives " 5. 3.2024  7: 4: 9". The time is written in the zone it
    // arrives in; ListReportFiles converts to universal time beforehand.
    return blankPadded(date.day(), 2) + QLatin1Char('.') + blankPadded(date.month(), 2) + QLatin1Char('.')
        + blankPadded(date.year(), 4) + QLatin1Char(' ') + blankPadded(time.hour(), 2) + QLatin1Char(':')
        + blankPadded(time.minute(), 2) + QLatin1Char(':') + blankPadded(time.second(), 2);
}

int ReportFileImageIndex(const QString& FileName)
{
    const QString extension = extensionOf(FileName);
    if (extension == KvWordExtension)
        return TKvResourceModule::imgOfficeDocument;
    if (extension == KvExcelExtension)
        return TKvResourceModule::imgSpreadsheet;
    if (extension == KvReportExtension)
        return TKvResourceModule::imgMapReport;
    return -1;
}

QList<TKvReportFileItem> ListReportFiles(const QString& Folder)
{
    QList<TKvReportFileItem> items;
    const QDir dir(Folder);
    // An empty path needs its own test because QDir takes it as the current directory, which does
    // exist.
    if (Folder.isEmpty() || !dir.exists())
        return items;
    for (const QString& extension : {KvWordExtension, KvExcelExtension, KvReportExtension}) {
        // Name filters ignore letter case by default, while the icon is chosen by exact extension:
        // "A.DOC" is listed with image index -1. The mask must match the whole name, so "a.docx"
        // is left out.
        const QFileInfoList files = dir.entryInfoList({QLatin1Char('*') + extension},
                                                      QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& file : files)
            items.append({file.fileName(), file.filePath(), ReportFileImageIndex(file.fileName()),
                          SystemTimeToText(file.lastModified().toUTC())});
    }
    return items;
}

bool DeleteReportFile(const QString& FileName)
{
    if (forms::MessageBox::confirm(QStringLiteral("Удалить файл?")) != forms::MessageBox::Result::Yes)
        return false;
    if (!QFile::remove(FileName))
        throw forms::Error(QStringLiteral("Невозможно удалить файл \r%1").arg(FileName));
    return true;
}

void OpenWordDocument(const QString& FileName, office::ServerFactory& Office)
{
    requireFile(FileName);
    office::openWordDocumentForUser(Office, FileName);
}

void OpenWordDocument(const QString& FileName) { OpenWordDocument(FileName, office::LibreOffice::instance()); }

void OpenExcelWorkbook(const QString& FileName, office::ServerFactory& Office)
{
    // Tested before the office is called, so a missing file is reported without it.
    requireFile(FileName);
    office::openCalcWorkbookForUser(Office, FileName);
}

void OpenExcelWorkbook(const QString& FileName) { OpenExcelWorkbook(FileName, office::LibreOffice::instance()); }

void OpenSavedReport(const QString& FileName)
{
    // Stays outside the try block so that a missing file keeps its own message instead of becoming
    // a format error.
    requireFile(FileName);
    try {
        const int type = ReadReportFileType(FileName);
        // The type is read even without a manager, so an unreadable file still throws while a
        // readable one simply does not open.
        if (ReportManager)
            ReportManager->Open(type, FileName);
    } catch (const std::exception&) {
        throw EKvReportFormatError();
    }
}

void OpenReportFile(const QString& FileName, office::ServerFactory& Office)
{
    const QString extension = extensionOf(FileName);
    if (extension.compare(KvWordExtension, Qt::CaseInsensitive) == 0)
        OpenWordDocument(FileName, Office);
    else if (extension.compare(KvExcelExtension, Qt::CaseInsensitive) == 0)
        OpenExcelWorkbook(FileName, Office);
    else if (extension.compare(KvReportExtension, Qt::CaseInsensitive) == 0)
        OpenSavedReport(FileName);
}

void OpenReportFile(const QString& FileName) { OpenReportFile(FileName, office::LibreOffice::instance()); }

QChar BoolToYN(bool Value) { return Value ? QLatin1Char('Y') : QLatin1Char('N'); }

bool YNToBool(QChar Value)
{
    if (Value == QLatin1Char('Y'))
        return true;
    if (Value == QLatin1Char('N'))
        return false;
    throw forms::Error(QStringLiteral("Неверное булевское обозначение %1 !").arg(Value));
}

QChar BoolToSign(bool Value) { return Value ? QLatin1Char('+') : QLatin1Char('-'); }

QString VarToStrDefault(const forms::Variant& V, const QString& Default)
{
    // The default covers only a Null value; an absent one gives empty text whatever Default holds.
    if (V.isUnassigned())
        return QString();
    if (V.isNull())
        return Default;
    return forms::varToStr(V);
}

bool VarToBoolDefault(const forms::Variant& V)
{
    return V.isClear() ? false : V.toBool();
}
