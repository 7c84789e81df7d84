#include "reports/uKvParams.h"

QString ParamPlaceholder(const QString& Name)
{
    return QLatin1Char('[') + Name + QLatin1Char(']');
}

QString FillPlaceholdersOnce(const QString& Text, const std::map<QString, QString>& Values)
{
    QString result;
    qsizetype done = 0;
    for (qsizetype at = Text.indexOf(QLatin1Char('[')); at >= 0;) {
        const qsizetype close = Text.indexOf(QLatin1Char(']'), at);
        if (close < 0)
            break;
        const auto value = Values.find(Text.mid(at, close - at + 1));
        if (value == Values.end()) {
            at = Text.indexOf(QLatin1Char('['), at + 1);
            continue;
        }
        result += QStringView(Text).mid(done, at - done);
        result += value->second;
        done = close + 1;
        at = Text.indexOf(QLatin1Char('['), done);
    }
    result += QStringView(Text).mid(done);
    return result;
}

namespace {

template <size_t N>
int rowOf(const std::array<TKvParam, N>& params, const QString& caption)
{
    for (size_t i = 0; i < N; ++i)
        if (params[i].caption() == caption)
            return int(i);
    return -1;
}

} // namespace

int FindParamByCaption(const QString& Caption, TKvParamKind& Kind)
{
    if (const int row = rowOf(CommonParams, Caption); row >= 0) {
        Kind = pkCommon;
        return row;
    }
    // "Район" gives row 12, REGION; REGION_NAME at row 14 is not reached.
    if (const int row = rowOf(LotParams, Caption); row >= 0) {
        Kind = pkLot;
        return row;
    }
    return -1;
}
