#include "reports/uKvLotReport.h"
#include "app/uKvCommon.h"
#include "app/uKvModuleSettings.h"
#include "map/uCommonUtils.h"
#include "map/uKvClasses.h"
#include "map/uKvEzUtils.h"
#include "map/uKvMapColours.h"
#include "map/uKvXMLScene.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvLotDecoratorEditor.h"
#include "reports/uKvMemoEditorForm.h"
#include "reports/uKvParams.h"
#include "reports/uKvPointsDataSet.h"
#include "reports/uKvReportFile.h"
#include "reports/uKvReportTableEditor.h"
#include "reports/uKvRichEditForm.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/core/XmlNode.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

const QString TKvLotObjectMapReport::ReportName = QStringLiteral("План земельного участка");
const QString TKvLotObjectMapReport::LayerName = QStringLiteral("REPORT");
const QString TKvLotObjectMapReport::HeaderTemplate = QStringLiteral("План_заголовок.rtf");
const QString TKvLotObjectMapReport::FooterTemplate = QStringLiteral("План_подписи.txt");
const QString TKvLotObjectMapReport::SettingsSection = QStringLiteral("plan_report");
const QString TKvLotObjectMapReport::ItemHeader = QStringLiteral("HEADER");
const QString TKvLotObjectMapReport::ItemCoordTable = QStringLiteral("COORD_TABLE");
const QString TKvLotObjectMapReport::ItemNeighbours = QStringLiteral("NEIGHBOURS");
const QString TKvLotObjectMapReport::ItemFooter = QStringLiteral("FOOTER");
const QString TKvLotObjectMapReport::ItemPreview = QStringLiteral("PREVIEW");
const QString TKvLotObjectMapReport::ItemScale = QStringLiteral("SCALE");

namespace {

const QString kMapObject = QStringLiteral("map_object");
const QString kTitleFont = QStringLiteral("title_font");
const QString kCellFont = QStringLiteral("cell_font");
const QString kNeighboursTitle = QStringLiteral("Описание смежеств :\r\n");
const QString kScaleTitle = QStringLiteral("Масштаб 1:");

// Column titles of the coordinate table and the point-table fields that fill them.
struct TableColumnDef {
    const char* Title;
    int Field;
};
constexpr TableColumnDef kTableColumns[6] = {
    {"№ точки", TkvPointsDataSet::fnNumber},
    {"X", TkvPointsDataSet::fnX},
    {"Y", TkvPointsDataSet::fnY},
    {"Меры линий, м", TkvPointsDataSet::fnLength},
    {"Дир. углы", TkvPointsDataSet::fnAzimuth},
    {"На точку", TkvPointsDataSet::fnToPoint},
};

double PointsToMm(double Points) { return Points / 72.0 * 25.4; }

double FontHeightMm(const QFont& Font) { return PointsToMm(Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize()); }

gis::FontTool TableFont(const QFont& Font, int Color)
{
    gis::FontTool tool(Font.family(), FontHeightMm(Font));
    tool.setColour(gis::Colour(Color));
    std::uint8_t style = 0;
    if (Font.bold())
        style |= gis::FontTool::Bold;
    if (Font.italic())
        style |= gis::FontTool::Italic;
    if (Font.underline())
        style |= gis::FontTool::Underline;
    if (Font.strikeOut())
        style |= gis::FontTool::StrikeOut;
    tool.setStyle(style);
    return tool;
}

QString ScaleText(const QString& Pattern, double Scale) { return kScaleTitle + forms::format(Pattern, Scale); }

// The footer template: its lines each ended by CR LF, or "Подписи" without the file.
QString ReadFooterTemplate(const QString& Path)
{
    QFile file(Path);
    if (!QFileInfo(Path).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("Подписи");
    QString text = forms::fromCp1251(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString footer;
    for (const QString& line : lines)
        footer += line + QStringLiteral("\r\n");
    return footer;
}

} // namespace

// --- creation

TKvLotObjectMapReport::TKvLotObjectMapReport()
    : TKvLotPageReport(LotPlanReportType, ReportName, LayerName), PointTable(std::make_unique<TkvPointsDataSet>())
{
}

TKvLotObjectMapReport::~TKvLotObjectMapReport()
{
    // The decorator draws into the map: it goes first.
    Decorator.reset();
    PointTable.reset();
}

void TKvLotObjectMapReport::SetPreviewForm(TKvMapPreviewForm* Form)
{
    TKvLotPageReport::SetPreviewForm(Form);
    if (!Form)
        return;
    if (auto* preview = qobject_cast<TKvMapReportPreviewForm*>(Form)) {
        preview->OnSaveFile = [this](const QString& FileName) { SaveReportFile(FileName); };
        // A file that fails keeps the window's file name (the window names only what it read).
        preview->OnOpenFile = [this](const QString& FileName) {
            if (!LoadReportFile(FileName))
                forms::abortSilently();
        };
    }
    Form->OnMapScaleChanged = [this](QObject*) { UpdateScaleText(); };
}

// --- host values

QString TKvLotObjectMapReport::TemplatePath(const QString& Name)
{
    return ParamText(pkPath, QString::fromLatin1(ppLotMapObjectReportTemplateDir)) + Name;
}

QString TKvLotObjectMapReport::FillPlaceholders(const QString& Text, bool Common)
{
    std::map<QString, QString> values;
    auto add = [&](TKvParamKind Kind, const auto& Params) {
        for (const TKvParam& param : Params)
            values.emplace(ParamPlaceholder(param.name()), ParamText(Kind, param.name()));
    };
    if (Common)
        add(pkCommon, CommonParams);
    add(pkLot, LotParams);
    return FillPlaceholdersOnce(Text, values);
}

void TKvLotObjectMapReport::ReadTableFonts()
{
    if (!KvSettingsModule)
        return;
    KvSettingsModule->ReadFont(SettingsSection, kTitleFont, &TableFonts.TitleFont, &TableFonts.TitleColor);
    KvSettingsModule->ReadFont(SettingsSection, kCellFont, &TableFonts.CellFont, &TableFonts.CellColor);
}

void TKvLotObjectMapReport::WriteTableFonts()
{
    if (!KvSettingsModule)
        return;
    KvSettingsModule->WriteFont(SettingsSection, kTitleFont, &TableFonts.TitleFont, TableFonts.TitleColor);
    KvSettingsModule->WriteFont(SettingsSection, kCellFont, &TableFonts.CellFont, TableFonts.CellColor);
}

// --- building

void TKvLotObjectMapReport::Prepare()
{
    TKvObjectMapReport::Prepare();
    const QString file = CaptionAndReportFile();
    if (ReopensExistingFile(file)) {
        ReadTableFonts();
        LoadReportFile(file);
        return;
    }
    ReadTableFonts();
    SetCaption(Caption);
    std::unique_ptr<gis::Entity> lot;
    GetObject(QString::fromLatin1("MAP_OBJECT_LOT"), lot);
    if (auto* polygon = dynamic_cast<gis::VectorEntity*>(lot.get())) {
        polygon->pen().style = 1;
        polygon->pen().colour = KvColour::Black;
    }
    SetEntity(std::move(lot));
    if (Decorator) {
        Decorator->SetEntity(Entity ? Entity->clone() : nullptr);
        Decorator->Build();
    }
    PointTable->close();
    PointTable->LoadFromEntity(Entity.get());
    PointTable->open();
    BuildPage();
    ShowPage();
    SaveBuiltReport(file);
}

void TKvLotObjectMapReport::LoadFile(const QString& FileName)
{
    ReadTableFonts();
    LoadReportFile(FileName);
}

void TKvLotObjectMapReport::AddItem(const QString& Name, const gis::Entity& AEntity)
{
    PageScene->AddObject(Name, TKvEzObject::CreateFromEntity(nullptr, -1, &AEntity, {}));
}

void TKvLotObjectMapReport::DeleteItem(const QString& Name)
{
    const int index = PageScene->IndexOf(Name);
    if (index < 0)
        return;
    TKvEzObject& object = *PageScene->GetObject(index);
    gis::Layer* page = PageBox() ? PageBox()->pageLayer() : nullptr;
    if (page && object.Layer == page && page->isLive(object.ID))
        page->remove(object.ID);
    PageScene->Delete(index, false);
}

std::unique_ptr<gis::Entity> TKvLotObjectMapReport::ItemEntity(const QString& Name) const
{
    const TKvEzObject* object = PageScene->GetObject(PageScene->IndexOf(Name));
    return object ? object->CopyEntity() : nullptr;
}

void TKvLotObjectMapReport::BuildPage()
{
    ClearPageScene();
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    const double W = page.paperWidthMm, H = page.paperHeightMm;
    const double L = page.marginLeftMm;
    BuildHeader();
    BuildCoordTable();
    AddItem(ItemNeighbours, gis::TrueTypeText({L + 10, -H * 2 / 3}, PageTextHeight, 0,
        kNeighboursTitle + ParamText(pkLot, QStringLiteral("NEIGHBOURS"))));
    BuildFooter();
    AddMapViewport(page.printableWidthMm() / 2, -page.printableHeightMm() / 2);
    AddItem(ItemScale, gis::TrueTypeText({L + 20, -H + 10}, PageTextHeight, 0, ScaleText(QStringLiteral("%0.f"), Scale)));
    Q_UNUSED(W);
}

void TKvLotObjectMapReport::BuildHeader()
{
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    TfrmRichEdit form;
    form.LoadFromFile(TemplatePath(HeaderTemplate));
    // Only the lot's values go into the header.
    std::vector<std::pair<QString, QString>> values;
    for (const TKvParam& param : LotParams)
        values.emplace_back(ParamPlaceholder(param.name()), ParamText(pkLot, param.name()));
    RichEditReplaceAllAtOnce(*form.RichEdit, values);
    gis::RichText header({page.marginLeftMm + 10, -(page.marginTopMm + 10)},
        {page.paperWidthMm - page.marginRightMm - page.marginLeftMm - 10, -(page.paperHeightMm - page.marginBottomMm) + 10});
    header.setRtf(form.SaveToStream());
    AddItem(ItemHeader, header);
}

std::unique_ptr<gis::TableEntity> TKvLotObjectMapReport::MakeCoordTable(const gis::Point& TopLeft)
{
    const int rows = int(PointTable->Rows().size()) - 1;
    const double titleHeight = FontHeightMm(TableFonts.TitleFont) + 4;
    const double rowHeight = FontHeightMm(TableFonts.CellFont);
    const double tableHeight = rows * rowHeight + titleHeight - 1;
    // Column widths: the widest title or cell text of each column on the page view's canvas.
    const gis::PreviewBox* box = PageBox();
    auto widthPx = [box](const QFont& Font, const QString& Text) {
        return box ? box->measureTextPx(Font, Text) : QFontMetricsF(Font).horizontalAdvance(Text);
    };
    for (int c = 0; c < 6; ++c) {
        double widest = widthPx(TableFonts.TitleFont, QString::fromUtf8(kTableColumns[c].Title));
        for (int r = 1; r <= rows; ++r) {
            const QString value = PointTable->GetRowField(r, kTableColumns[c].Field);
            if (!value.isEmpty())
                widest = std::max(widest, widthPx(TableFonts.CellFont, value));
        }
        ColumnWidths[std::size_t(c)] = int(std::ceil(widest));
    }
    const double pixelsPerMm = (PreviewForm ? PreviewForm->logicalDpiX() : 96) / 25.4;
    std::vector<gis::TableColumn> columns(6);
    double tableWidth = 0;
    for (int c = 0; c < 6; ++c) {
        gis::TableColumn& column = columns[std::size_t(c)];
        column.title = QString::fromUtf8(kTableColumns[c].Title);
        column.titleAlign = gis::TableColumn::Centred;
        column.titleFont = TableFont(TableFonts.TitleFont, TableFonts.TitleColor);
        column.titleFill.pattern = 0;
        column.width = ColumnWidths[std::size_t(c)] / pixelsPerMm + 4;
        column.cellAlign = gis::TableColumn::Centred;
        column.cellFont = TableFont(TableFonts.CellFont, TableFonts.CellColor);
        column.cellFill.pattern = 0;
        tableWidth += column.width;
    }
    auto table = std::make_unique<gis::TableEntity>();
    table->setColumns(columns);
    table->setBox(TopLeft, {TopLeft.x + tableWidth, TopLeft.y - tableHeight});
    table->setRowCount(rows);
    table->setTitleHeight(titleHeight);
    table->setRowHeight(rowHeight);
    table->setGridPen(gis::Pen{1, KvColour::Black, 0.1});
    table->setBorderFlags(gis::TableEntity::AllLines);
    table->setMargin(0.1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 6; ++c)
            table->setCell(r - 1, c, PointTable->GetRowField(r, kTableColumns[c].Field));
    return table;
}

void TKvLotObjectMapReport::BuildCoordTable()
{
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    const int index = PageScene->IndexOf(ItemCoordTable);
    const std::unique_ptr<gis::Entity> old = ItemEntity(ItemCoordTable);
    // The corner's x is measured from the top margin: the table stands where it always stood.
    gis::Point topLeft{page.marginTopMm + 10, -page.paperHeightMm / 2};
    if (auto* table = dynamic_cast<gis::TableEntity*>(old.get()))
        topLeft = table->topLeft();
    else if (old)
        topLeft = {old->extent().x1, old->extent().y2};
    const std::unique_ptr<gis::TableEntity> table = MakeCoordTable(topLeft);
    if (index < 0) {
        AddItem(ItemCoordTable, *table);
        return;
    }
    TKvEzObject& object = *PageScene->GetObject(index);
    gis::Layer* pageLayer = PageBox() ? PageBox()->pageLayer() : nullptr;
    if (pageLayer && object.Layer == pageLayer && pageLayer->isLive(object.ID)) {
        pageLayer->replace(object.ID, *table);
        PageScene->ReloadObject(index);
        PageBox()->repaint();
    } else {
        object.Entity = table->clone();
    }
}

void TKvLotObjectMapReport::BuildFooter()
{
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    const QString text = FillPlaceholders(ReadFooterTemplate(TemplatePath(FooterTemplate)), true);
    const std::unique_ptr<gis::Entity> old = ItemEntity(ItemFooter);
    auto* oldText = dynamic_cast<gis::TrueTypeText*>(old.get());
    if (!oldText) {
        DeleteItem(ItemFooter);
        gis::TrueTypeText footer({page.marginLeftMm + 10, 0}, PageTextHeight, 0, text);
        // The block ends PH below the paper's top edge.
        footer.setBasePoint({page.marginLeftMm + 10, -page.printableHeightMm() + footer.blockHeight()});
        AddItem(ItemFooter, footer);
        return;
    }
    oldText->setText(text);
    oldText->updateExtent();
    DeleteItem(ItemFooter);
    AddItem(ItemFooter, *oldText);
    PlacePageItem(ItemFooter);
}

void TKvLotObjectMapReport::AddMapViewport(double X, double Y)
{
    const gis::Box extent = Decorator ? Decorator->GetExtent() : gis::Box();
    gis::PreviewEntity viewport;
    const double k = 1000 / Scale;
    viewport.setPageRect({X, Y}, extent.width() * k, extent.height() * k);
    viewport.setSlot(0);
    viewport.setMapTopLeft(extent.isEmpty() ? gis::Point{} : gis::Point{extent.x1, extent.y2});
    viewport.setScale(Scale);
    viewport.setUnitsPerMapUnit(1000);
    viewport.setCentred(false);
    AddItem(ItemPreview, viewport);
}

void TKvLotObjectMapReport::PlaceMapViewport()
{
    const std::unique_ptr<gis::Entity> old = ItemEntity(ItemPreview);
    gis::PreviewBox* box = PageBox();
    if (!old || !box)
        return;
    const auto* oldViewport = dynamic_cast<const gis::PreviewEntity*>(old.get());
    const gis::Point topLeft = oldViewport ? oldViewport->pageTopLeft() : gis::Point{old->extent().x1, old->extent().y2};
    DeleteItem(ItemPreview);
    const gis::Box extent = Decorator ? Decorator->GetExtent() : gis::Box();
    const double k = 1000 / Scale;
    const int rec = box->addMap(0, topLeft, QSizeF(extent.width() * k, extent.height() * k),
        extent.isEmpty() ? gis::Point{} : gis::Point{extent.x1, extent.y2}, Scale, 1000, false);
    PageScene->AddFromLayer(ItemPreview, rec, *box->pageLayer(), {});
}

void TKvLotObjectMapReport::PlacePageItem(const QString& Name)
{
    const int index = PageScene->IndexOf(Name);
    gis::PreviewBox* box = PageBox();
    if (index < 0 || !box)
        return;
    if (Name.compare(ItemPreview, Qt::CaseInsensitive) == 0) {
        PlaceMapViewport();
        return;
    }
    const std::unique_ptr<gis::Entity> copy = PageScene->GetObject(index)->CopyEntity();
    const QString name = PageScene->GetName(index);
    DeleteItem(name);
    if (!copy)
        return;
    gis::Layer& page = *box->pageLayer();
    PageScene->AddFromLayer(name, page.add(*copy), page, {});
}

void TKvLotObjectMapReport::ShowPage()
{
    if (gis::PreviewBox* box = PageBox()) {
        box->clearPage();
        // The page is empty now: no item is on it any more.
        for (TKvEzScene::TItem& item : PageScene->Items) {
            item.Object->Layer = nullptr;
            item.Object->ID = -1;
        }
    }
    ResetMapLayer();
    if (Decorator)
        Decorator->Rebuild();
    for (const QString& name : {ItemHeader, ItemCoordTable, ItemNeighbours, ItemFooter, ItemPreview, ItemScale})
        PlacePageItem(name);
    UpdatePreview(PreviewForm);
}

void TKvLotObjectMapReport::UpdateScaleText()
{
    const int index = PageScene->IndexOf(ItemScale);
    if (index < 0 || !PreviewForm)
        return;
    TKvEzObject& object = *PageScene->GetObject(index);
    auto* text = dynamic_cast<gis::TrueTypeText*>(object.Entity.get());
    if (!text)
        return;
    text->setText(ScaleText(QStringLiteral("%.0f"), PreviewForm->MapScale()));
    text->updateExtent();
    gis::Layer* page = PageBox()->pageLayer();
    if (object.Layer == page && page->isLive(object.ID))
        page->replace(object.ID, *text);
}

void TKvLotObjectMapReport::UpdatePreview(QObject*)
{
    if (gis::PreviewBox* box = PageBox())
        box->repaint();
}

// --- the window's commands

void TKvLotObjectMapReport::AddCustomActions()
{
    if (!PreviewForm || PreviewForm->property("kvLotPlanActions").toBool())
        return;
    QMenu* menu = PreviewForm->GetCustomActionsMenu();
    const struct {
        const char* Name;
        const char* Caption;
        int Tag;
    } commands[] = {
        {"acEditFooterTemplate", "Редактировать шаблон подписи...", actEditFooterTemplate},
        {"acCoordTableSettings", "Натройка таблицы координат...", actTableFonts},
    };
    TKvMapPreviewForm* form = PreviewForm;
    for (const auto& command : commands) {
        forms::Action* action = PreviewForm->ActionList->create(QString::fromLatin1(command.Name), QString::fromUtf8(command.Caption));
        action->setTag(command.Tag);
        action->onExecute = [form, action] { form->CustomActionExecute(action); };
        if (menu)
            menu->addAction(action);
    }
    PreviewForm->setProperty("kvLotPlanActions", true);
}

void TKvLotObjectMapReport::ActionEnabled(int ActionID, bool& Enabled)
{
    if (ActionID == actMoveSelection)
        Enabled = PageBox() && PageBox()->selectionCount() >= 1;
    else
        TKvLotPageReport::ActionEnabled(ActionID, Enabled);
}

void TKvLotObjectMapReport::ActionExecute(int ActionID, bool& NeedUpdate)
{
    switch (ActionID) {
    case actEditSelection:
        EditSelection(NeedUpdate);
        break;
    case actMoveSelection:
        if (PreviewForm)
            PreviewForm->CmdLine->doCommand(QStringLiteral("MOVE"), TKvBaseLotDecorator::MoveActionId);
        break;
    case actScaleChanged:
        if (!PreviewForm)
            break;
        SetScale(PreviewForm->MapScale());
        PlacePageItem(ItemPreview);
        UpdateScaleText();
        NeedUpdate = true;
        break;
    case actMoveEnded:
        StoreMovedItems();
        break;
    case actEditFooterTemplate:
        EditFooterTemplate();
        BuildFooter();
        UpdatePreview(PreviewForm);
        break;
    case actPrinterSetupChanged:
        PrinterChanged();
        NeedUpdate = true;
        break;
    case actTableFonts:
        if (TableFonts.Edit()) {
            BuildCoordTable();
            WriteTableFonts();
        }
        break;
    default:
        break;
    }
}

void TKvLotObjectMapReport::StoreMovedItems()
{
    gis::PreviewBox* box = PageBox();
    if (!box)
        return;
    const bool one = box->selectionCount() == 1;
    for (int i = 0; i < PageScene->GetCount(); ++i) {
        const TKvEzObject& object = *PageScene->GetObject(i);
        if (!object.Layer || !object.Layer->isLive(object.ID))
            continue;
        if (!one || box->isSelected(object.GetLayerName(), object.ID))
            PageScene->ReloadObject(i);
    }
}

void TKvLotObjectMapReport::PrinterChanged()
{
    if (!PreviewForm)
        return;
    SetPreviewForm(PreviewForm);
    gis::PreviewBox* box = PageBox();
    box->setOrientation(box->orientation());
    box->recomputePaperOutline();
    BuildPage();
    ShowPage();
    box->zoomToPageWidth();
}

void TKvLotObjectMapReport::EditSelection(bool& NeedUpdate)
{
    gis::PreviewBox* box = PageBox();
    if (!box || box->isSelectionEmpty())
        return;
    const gis::MapHit hit = box->selection().front();
    const gis::Layer* layer = box->pageMap().layerByName(hit.layerName);
    const int kind = layer && layer->isLive(hit.recNo) ? layer->recordKind(hit.recNo) : -1;
    if (kind == gis::Kind::Table) {
        EditCoordTable();
        return;
    }
    if (kind == gis::Kind::Preview) {
        EditViewport();
        NeedUpdate = true;
        return;
    }
    const int index = PageScene->IndexOfEntity(hit.layerName, hit.recNo);
    if (index < 0)
        return;
    if (PageScene->EditObjectText(index))
        PageScene->StoreObject(index);
    NeedUpdate = true;
}

void TKvLotObjectMapReport::EditCoordTable()
{
    // The editor works on a copy: OK keeps it (a pending edit posted), Cancel drops it.
    std::unique_ptr<TkvPointsDataSet> copy = PointTable->Clone();
    if (KvEditCoordTable(*copy))
        PointTable = std::move(copy);
    BuildCoordTable();
}

void TKvLotObjectMapReport::EditViewport()
{
    if (Decorator)
        Decorator->Edit();
    const std::unique_ptr<gis::Entity> old = ItemEntity(ItemPreview);
    const gis::PageLayout page = PageBox() ? PageBox()->pageLayout() : gis::PageLayout();
    gis::Point topLeft{page.printableWidthMm() / 2, -page.printableHeightMm() / 2};
    if (auto* viewport = dynamic_cast<gis::PreviewEntity*>(old.get()))
        topLeft = viewport->pageTopLeft();
    DeleteItem(ItemPreview);
    AddMapViewport(topLeft.x, topLeft.y);
    PlacePageItem(ItemPreview);
}

void TKvLotObjectMapReport::EditFooterTemplate() { KvEditSignatureTemplate(TemplatePath(FooterTemplate)); }

// --- report files

void TKvLotObjectMapReport::SaveToStream(QIODevice& Stream)
{
    const std::unique_ptr<forms::XmlElement> document = NewReportDocument(ReportType, Version, Caption, Scale);
    TKvXMLSceneExporter().ExportScene(document.get(), PageScene.get());
    if (Decorator)
        Decorator->SaveXML(document.get());
    WriteEntityElement(*document, kMapObject, Entity.get());
    WriteReportDocument(Stream, *document);
}

void TKvLotObjectMapReport::LoadFromStream(QIODevice& Stream)
{
    // Everything that can fail is read before the plan changes.
    std::optional<double> scale;
    const std::unique_ptr<forms::XmlElement> document = ReadCheckedDocument(Stream, scale);
    std::unique_ptr<gis::Entity> lot = ReadEntityElement(*document, kMapObject);

    TakeDocumentHead(*document, scale);
    TKvXMLSceneImporter().ImportScene(document.get(), PageScene.get());
    PageScene->SelectedIndex = -1;
    PageScene->Visible = true;
    if (Decorator)
        Decorator->LoadXML(document.get());
    SetEntity(std::move(lot));
    if (Decorator)
        Decorator->SetEntity(Entity ? Entity->clone() : nullptr);
    PointTable->close();
    if (Entity)
        PointTable->LoadFromEntity(Entity.get());
    else
        PointTable = std::make_unique<TkvPointsDataSet>();
    PointTable->open();
}

bool TKvLotObjectMapReport::LoadReportFile(const QString& FileName)
{
    try {
        QByteArray bytes = ReadReportFileBytes(FileName);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LoadFromStream(buffer);
        ShowPage();
        if (PreviewForm)
            PreviewForm->SetFileName(FileName);
        return true;
    } catch (const std::exception& e) {
        forms::MessageBox::show(QString::fromUtf8(e.what()), QStringLiteral("Ошибка!"), forms::MessageBox::Icon::Error,
            forms::MessageBox::Buttons::Ok, forms::MessageBox::Result::Default, nullptr);
        return false;
    }
}

// --- the builder

QString TKvLotObjectMapReportBuilder::GetCaption() const { return TKvLotObjectMapReport::ReportName; }
int TKvLotObjectMapReportBuilder::GetReportType() const { return TKvLotObjectMapReport::LotPlanReportType; }
int TKvLotObjectMapReportBuilder::GetImageIndex() const { return 33; }

TKvMapPreviewForm* TKvLotObjectMapReportBuilder::CreatePreviewForm() { return new TKvMapReportPreviewForm(); }

std::unique_ptr<TKvBaseDecorator> TKvLotObjectMapReportBuilder::CreateDecorator()
{
    auto decorator = std::make_unique<TKvLotDecorator>();
    KvJoinNewEditor(*decorator);
    return decorator;
}

std::unique_ptr<TKvBaseReport> TKvLotObjectMapReportBuilder::CreateMapReport() { return std::make_unique<TKvLotObjectMapReport>(); }
