#include "reports/uKvLotReport.h"
#include "app/uKvModal.h"
#include "reports/uKvCoordTableSettingsEditor.h"

const QString TKvCoordTableSettings::DefaultFontName = QStringLiteral("Tahoma");

namespace {

QFont DefaultTableFont()
{
    QFont font(TKvCoordTableSettings::DefaultFontName);
    font.setPointSize(TKvCoordTableSettings::DefaultFontSize);
    return font;
}

// Colours as the settings keep them ($00BBGGRR) and as the dialog shows them.
QColor colourOf(int Code) { return QColor(Code & 0xFF, (Code >> 8) & 0xFF, (Code >> 16) & 0xFF); }
int codeOf(const QColor& Colour) { return Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16); }

} // namespace

TKvCoordTableSettings::TKvCoordTableSettings()
    : TitleFont(DefaultTableFont()), ContourFont(DefaultTableFont()), CellFont(DefaultTableFont())
{
}

TKvCoordTableSettings::~TKvCoordTableSettings() = default;

bool TKvCoordTableSettings::Edit()
{
    TKvCoordTableSettingsEditor editor;
    editor.LoadTitleFont({TitleFont, colourOf(TitleColor)});
    editor.LoadContourFont({ContourFont, colourOf(ContourColor)});
    editor.LoadCellFont({CellFont, colourOf(CellColor)});
    if (KvShowModal(editor) != QDialog::Accepted)
        return false;
    TitleFont = editor.TitleFont().font;
    TitleColor = codeOf(editor.TitleFont().color);
    ContourFont = editor.ContourFont().font;
    ContourColor = codeOf(editor.ContourFont().color);
    CellFont = editor.CellFont().font;
    CellColor = codeOf(editor.CellFont().color);
    return true;
}
