#include "reports/uKvLotReport.h"

const QString TKvCoordTableSettings::DefaultFontName = QStringLiteral("Tahoma");

namespace {

QFont DefaultTableFont()
{
    QFont font(TKvCoordTableSettings::DefaultFontName);
    font.setPointSize(TKvCoordTableSettings::DefaultFontSize);
    return font;
}

} // namespace

TKvCoordTableSettings::TKvCoordTableSettings()
    : TitleFont(DefaultTableFont()), ContourFont(DefaultTableFont()), CellFont(DefaultTableFont())
{
}

TKvCoordTableSettings::~TKvCoordTableSettings() = default;

bool TKvCoordTableSettings::Edit() { return false; }
