/*
 * Maps parameter names to template placeholders, and captions back to a row and kind, so a row
 * index means something only together with the returned kind.
 */
#include "reports/uKvParams.h"

QString ParamPlaceholder(const QString& Name)
{
    return QLatin1Char('[') + Name + QLatin1Char(']');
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
