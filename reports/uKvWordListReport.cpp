#include "reports/uKvWordListReport.h"
#include "app/uKvCommon.h"
#include "data/uKvModuleIBDB.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Field.h"
#include "reports/uKvParams.h"

namespace {

// Line feeds become blanks.
QString withoutLineFeeds(QString Text)
{
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

} // namespace

void TKvWordListReport::Prepare()
{
    TemplateFile = GetTextParam(pkPath, QString::fromLatin1(ppReportTemplateReceipts));
    QString address = GetTextParam(pkLot, QStringLiteral("ADDRESS"));
    if (KvTrimBlanks(address).isEmpty())
        address = KvNoAddressFolder;
    MakeFileNameSafe(address);
    OutputFile = KvPrepareReportFolder(address) + QStringLiteral("Расписки - ") + address;
}

void TKvWordListReport::Fill()
{
    forms::Variant lotId;
    GetParam(pkLot, QString::fromLatin1(lpLotId), lotId);
    // The operator's existing document would be copied whole once per owner.
    if (lotId.isClear() || OpenedExisting())
        return;
    const std::vector<Owner> owners = ReadOwners(lotId.toInt());
    if (owners.empty())
        return;
    // The lot's values are the same for every copy.
    std::vector<office::Replacement> values;
    KvForEachTemplateParam([&](TKvParamKind kind, const QString& name) {
        values.push_back({ParamPlaceholder(name), withoutLineFeeds(GetTextParam(kind, name))});
    });
    if (owners.size() > 1)
        Word->copyWholeStory();
    for (size_t i = 0; i < owners.size(); ++i) {
        FillCopy(values, owners[i]);
        if (i + 1 < owners.size())
            InsertNextCopy();
    }
}

std::vector<TKvWordListReport::Owner> TKvWordListReport::ReadOwners(int LotId)
{
    if (!KvIBDBModule)
        throw forms::Error(QStringLiteral("Нет соединения с базой данных"));
    db::Query query;
    query.setTransaction(&KvIBDBModule->Transaction());
    query.setSql(QStringLiteral("SELECT NAME, DOCUMENT FROM LOTS_OWNERS WHERE LOT_ID=:LOT_ID"));
    query.paramByName(QStringLiteral("LOT_ID")).setInt(LotId);
    query.open();
    std::vector<Owner> owners;
    for (query.first(); !query.eof(); query.next())
        owners.push_back({query.fieldByName(QStringLiteral("NAME")).asString(),
                          query.fieldByName(QStringLiteral("DOCUMENT")).asString()});
    query.close();
    return owners;
}

void TKvWordListReport::FillCopy(std::vector<office::Replacement> Values, const Owner& Owner)
{
    Values.push_back({ParamPlaceholder(QString::fromLatin1(OwnerParams[0])), withoutLineFeeds(Owner.Name)});
    QString document = withoutLineFeeds(Owner.Document);
    if (!KvTrimBlanks(document).isEmpty())
        document = QStringLiteral("доверенность ") + document;
    Values.push_back({ParamPlaceholder(QString::fromLatin1(OwnerParams[1])), document});
    ReplacePlaceholders(Values);
}

void TKvWordListReport::InsertNextCopy() { Word->insertCopyAfterPageBreak(); }

QString TKvWordListReport::GetTextParam(TKvParamKind Kind, const QString& Name)
{
    forms::Variant value;
    GetParam(Kind, Name, value);
    return KvParamText(value);
}

std::unique_ptr<TKvBaseReport> TKvWordListReportBuilder::CreateReport()
{
    return std::make_unique<TKvWordListReport>();
}

QString TKvWordListReportBuilder::GetCaption() const { return QStringLiteral("Расписки и извещения"); }
