#include "reports/uKvPageExport.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/PreviewBox.h"

namespace {

// The file exports are not built into this program yet.
[[noreturn]] void ExportNotAvailable()
{
    throw forms::Error(QStringLiteral("Внутренняя ошибка приложения!\rОбратитесь к разработчику."));
}

} // namespace

void KvExportPageEmf(gis::PreviewBox&, const QString&) { ExportNotAvailable(); }
void KvExportPageDxf(gis::PreviewBox&, const QString&) { ExportNotAvailable(); }
