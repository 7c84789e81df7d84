#pragma once
// The lot's report folder and its saved documents, and small conversions shared by the
// program and its reports.
#include "kit/forms/core/Variant.h"
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace office {
class ServerFactory;
}

// The report preview's file events: open or save the report file named.
using TKvOpenReportFile = std::function<void(const QString& FileName)>;
using TKvSaveReportFile = std::function<void(const QString& FileName)>;

extern const QString KvNoAddressFolder;   // "Без адреса"
extern const QString KvWordExtension;     // ".doc"
extern const QString KvExcelExtension;    // ".xls"
extern const QString KvReportExtension;   // ".kvr"

// Replaces each '"', '$', '/', ':', '\' and '|' by '_'; a name then made only of dots ("."
// or "..") has each dot replaced too, so it never names a folder. Every other character stays.
void MakeFileNameSafe(QString& S);
// Path + "/" unless Path ends with "/". An empty path stays empty: no separator is invented
// in front of a name, so a missing root never turns into the file system's root.
QString AddTrailingBackslash(const QString& Path);

// The folder name of a lot's address: "Без адреса" when the address is blank, otherwise the
// address as given (the callers decide about trimming), made safe.
QString LotFolderName(const QString& Address);
// AddTrailingBackslash(AddTrailingBackslash(Root) + LotFolderName(Address)).
QString LotReportFolder(const QString& Root, const QString& Address);
// The report folder of a lot: COMMON/REPORT_PATH and the trimmed address. While the root is
// not set, asks whether to change the settings: Yes shows the settings dialog and reads the
// root again, No throws "Настройки неверны!\rПапка хранения отчетов не задана.". The
// folder is neither tested nor created.
QString GetReportFolder(const QString& Address);
// Creates the folder's last level when it does not exist; throws
// "Невозможно создать папку %s!" when it cannot.
void CreateReportFolder(const QString& Folder);

// "%2d.%2d.%4d %2d:%2d:%2d" of day, month, year, hour, minute and second (blank-padded).
QString SystemTimeToText(const QDateTime& Time);

// A document of the lot's folder as the lot card lists it.
struct TKvReportFileItem {
    QString FileName;   // the name shown
    QString FullPath;
    int ImageIndex;     // in the resource module's ImageList; -1 for no icon
    QString Modified;   // last write in universal time, as SystemTimeToText
};
// The ".doc", then ".xls", then ".kvr" files of the folder (masks without regard to letter
// case, files of any attribute, by name within each mask); none for a missing folder.
QList<TKvReportFileItem> ListReportFiles(const QString& Folder);
// The icon of a listed file, by its extension compared exactly.
int ReportFileImageIndex(const QString& FileName);
// Asks "Удалить файл?"; Yes deletes the file (true), No leaves it (false). A file that cannot
// be deleted throws "Невозможно удалить файл \r%s".
bool DeleteReportFile(const QString& FileName);

// Open a saved document for the operator. A missing file throws "Файл %s не найден!"; an
// office that cannot be reached throws office::Error. Without a factory the program's office.
void OpenWordDocument(const QString& FileName);
void OpenWordDocument(const QString& FileName, office::ServerFactory& Office);
void OpenExcelWorkbook(const QString& FileName);
void OpenExcelWorkbook(const QString& FileName, office::ServerFactory& Office);
// Reopens a saved report file through ReportManager by its stored report type; a type no
// builder has does nothing. A missing file throws "Файл %s не найден!", every other failure
// (the report's own loading and showing included) "Неверный формат отчета!".
void OpenSavedReport(const QString& FileName);
// By the extension, compared without regard to letter case: ".doc" the word processor,
// ".xls" the spreadsheet, ".kvr" the report manager; any other extension does nothing.
void OpenReportFile(const QString& FileName);
void OpenReportFile(const QString& FileName, office::ServerFactory& Office);

// The database's Boolean characters (LOTS_CONTOURS.POSITIVE) and the lot card's signs.
QChar BoolToYN(bool Value);
// 'Y' True, 'N' False; any other character throws "Неверное булевское обозначение %s !".
bool YNToBool(QChar Value);
QChar BoolToSign(bool Value);

// Settings values: unassigned (absent) gives "", Null the default, text the text.
QString VarToStrDefault(const forms::Variant& V, const QString& Default);
// Unassigned and Null give False; text "True"/"False" in any case or a number (0 False);
// other text throws forms::ConvertError.
bool VarToBoolDefault(const forms::Variant& V);
