#include "app/uKvModuleApp.h"
#include "app/uKvErrorLog.h"
#include "app/uKvModuleResource.h"
#include "app/uKvModuleSettings.h"
#include "app/uKvProgressModule.h"
#include "app/uKvWorkFolder.h"
#include "data/uKvDbErrors.h"
#include "data/uKvIB.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleLots.h"
#include "data/uKvModuleStreets.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "data/uKvModuleSemantic.h"
#include "kit/gis/Map.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvLayerNames.h"
#include "map/uKvModuleGIS.h"
#include "reports/uKvExcelReportCoords.h"
#include "reports/uKvFolderWordReport.h"
#include "reports/uKvCadastralPlanReport.h"
#include "reports/uKvLotReport.h"
#include "reports/uKvReportManager.h"
#include "reports/uKvWordListReport.h"
#include "ui/uKvGISView.h"
#include "ui/uKvLotInfoView.h"
#include "ui/uKvPrintMenu.h"
#include "ui/uKvReportValues.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "map/uKvEzScene.h"
#include "ui/uKvLayerSideBar.h"
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/Variant.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

TKvAppModule* KvAppModule = nullptr;

namespace {

const QString kCannotContinue = QStringLiteral("Продолжение работы невозможно.");
const QString kCannotConnect = QStringLiteral("Невозможно соединиться с базой данных!");

// The binding expects both editable layers in the layer list.
gis::Layer& requiredLayer(gis::Map& map, const QString& name)
{
    gis::Layer* layer = map.layerByName(name);
    if (!layer)
        throw forms::Error(QStringLiteral("Слой %1 не найден!").arg(name));
    return *layer;
}

// A login value read strictly: a missing key is empty text, a key without text fails.
QString strictText(const QString& section, const QString& key)
{
    const forms::Variant value = KvSettingsModule->ReadValue(section, key);
    if (value.isNull())
        throw forms::ConvertError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    return value.toString();
}

} // namespace

TKvAppModule::TKvAppModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("KvAppModule"));
    // The destructor clears this pointer only while it still names this module, so a later source
    // is left alone.
    KvDbObjectSource = this;
}

TKvAppModule::~TKvAppModule()
{
    // Teardown order matters: the report manager goes while the modules still exist, and the map
    // is closed before the work folder is cleared because its file lies in that folder.
    // KvGISModule is tested since Start may have failed before step 6.
    FreeReportManager();
    if (KvGISModule)
        KvGISModule->GetGIS().close();
    try {
        ClearWorkFolder();
    } catch (const std::exception&) {
        // Nothing to clean when the work folder cannot be had.
    }
    // The list holds bare pointers to modules kept in m_owned, so it is emptied before they are
    // destroyed.
    m_moduleList.clear();
    // Removing from the back destroys the newest module first; the layers module, built over the
    // map, thus goes before the GIS module that holds the map.
    while (!m_owned.empty())
        m_owned.pop_back();
    if (KvDbObjectSource == this)
        KvDbObjectSource = nullptr;
}

bool TKvAppModule::Start(const QString& folder)
{
    m_programFolder = folder;
    try {
        CreateProgressModule();  // 1
        CreateResourceModule();  // 2
        CreateSettingsModule();  // 3
        ClearWorkFolder();       // 4
        CreateIBDBModule();      // 5
        CreateGISModule();       // 6
        CreateSemanticModule();  // 7
        CreateLayersModule();    // 8
        CreateStreetsModule();   // 9
        CreateCadastralBlocksModule(); // 10
        CreateLotsModule();      // 11
        // 12: the report manager with the builders in menu order.
        InstallReportManager({ReportBuilderClass<TKvFolderWordReportBuilder>,
                              ReportBuilderClass<TKvLotObjectMapReportBuilder>,
                              ReportBuilderClass<TKvCadastralPlanReportBuilder>,
                              ReportBuilderClass<TKvLotDescriptionWordReportBuilder>,
                              ReportBuilderClass<TKvForm11WordReportBuilder>,
                              ReportBuilderClass<TKvWordListReportBuilder>,
                              ReportBuilderClass<TKvExcelReportCoordsBuilder>});
        return true;
    } catch (const std::exception& error) {
        const QString text = forms::errorText(error);
        // A space between the failure's sentence and the closing one.
        const QString separator = text.isEmpty() || text.back().isSpace() ? QString() : QStringLiteral(" ");
        forms::MessageBox::show(text + separator + kCannotContinue, QStringLiteral("Ошибка!"),
                                forms::MessageBox::Icon::None, forms::MessageBox::Buttons::Ok);
        return false;
    }
}

void TKvAppModule::AfterMainForm(bool fillLayerBar)
{
    // Steps 1-3 bind the main window made by the program body.
    if (KvGISView) {
        KvGISView->FillPrintMenu = [this] { FillPrintMenu(*KvGISView); };
        KvGISView->BindMap();
        // The side bar takes its entries in the layers module's own order.
        if (fillLayerBar)
            for (int i = 0; i < KvLayersModule->LayerCount(); ++i)
                KvGISView->LayerSideBar->AddLayer(KvLayersModule->LayerNameAt(i), KvLayersModule->LayerCaptionAt(i));
        KvGISView->OnGetLayerLabel = [](const QString& LayerName, int RecNo, forms::Variant& Value) {
            KvLayersModule->GetLayerLabel(LayerName, RecNo, Value);
        };
        // The lots module opens the lot card over the main map and its command line.
        KvLotsModule->SetLotCardHook(LotCardHook(*KvGISView->GIS(), *KvGISView->CmdLineMain, HasRegions(), KvGISView));
    }
    // Nothing is caught here: a missing layer or a failed load reaches the program body, which
    // shows the error and ends the program.
    LoadBlocksAndLots();
}

void TKvAppModule::FillPrintMenu(TKvGISView& view)
{
    if (!ReportManager)
        return;
    // The report values and map objects of the lot current at the moment the report runs.
    const auto sources = [this, &view] {
        TKvReportSources result;
        result.Settings = KvSettingsModule;
        result.Lots = KvLotsModule;
        result.GIS = view.GIS();
        result.CurrentLot = view.LotsScene().GetSelected();
        result.HasRegions = HasRegions();
        return result;
    };
    // Both callbacks hold copies of sources, which still refers to this module and to the view, so
    // they must not be called after either is gone.
    KvFillPrintMenu(
        *ReportManager, *view.ActionList, {view.miPrint, view.PopupMenuPrint}, view,
        [sources](TKvParamKind kind, const QString& name, forms::Variant& value) {
            KvGetReportParam(sources(), kind, name, value);
        },
        [sources](const QString& name, std::unique_ptr<gis::Entity>& entity) { KvGetReportObject(sources(), name, entity); });
}

void TKvAppModule::LoadBlocksAndLots()
{
    gis::Map& map = KvGISModule->GetGIS();
    KvCadastralBlocksModule->LoadLayer(requiredLayer(map, KvLayer::CadastralBlocks));
    KvLotsModule->GetStorage().LoadLayer(KvLayer::Lots, requiredLayer(map, KvLayer::Lots));
}

void TKvAppModule::CreateProgressModule()
{
    // Kept in the module list because LayersProgress finds it there by type, not through a global
    // pointer.
    m_moduleList << own(std::make_unique<TKvProgressModule>());
}

void TKvAppModule::CreateResourceModule()
{
    KvResourceModule = own(std::make_unique<TKvResourceModule>());
    m_moduleList << KvResourceModule;
}

void TKvAppModule::CreateSettingsModule()
{
    KvSettingsModule = own(std::make_unique<TKvSettingsModule>());
    KvSettingsModule->LoadFromFile(m_programFolder + QLatin1String(kSettingsFileName));
}

void TKvAppModule::CreateIBDBModule()
{
    KvIBDBModule = own(std::make_unique<TKvIBDBModule>());
    // Login returns only with a connection and throws otherwise, so the transaction never starts
    // on a closed database.
    Login(KvIBDBModule->Database());
    KvIBDBModule->Transaction().start();
}

void TKvAppModule::CreateGISModule()
{
    // The entity kinds are registered before the map file is opened, so they are known by the time
    // it is read.
    RegisterKvEntityKinds();
    KvGISModule = own(std::make_unique<TKvGISModule>());
    KvGISModule->OpenMapFile(KvWorkFolder() + QLatin1String(kMapFileName));
}

void TKvAppModule::CreateLayersModule()
{
    KvLayersModule = own(std::make_unique<TKvLayersModule>(KvGISModule->GetGIS(), KvWorkFolder()));
    KvLayersModule->OnProgress = [this](const QString& text, int position, int max) {
        LayersProgress(text, position, max);
    };
    KvLayersModule->LoadLayers();
    // A damaged layer is left out; the operator is told which, and the start goes on.
    for (const QString& damaged : KvLayersModule->DamagedLayers())
        forms::MessageBox::show(damaged + QStringLiteral(" Программа продолжит работу без него."),
                                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning,
                                forms::MessageBox::Buttons::Ok);
    m_hasRegions = KvLayersModule->HasLayer(KvLayer::CityWards);
}

void TKvAppModule::CreateStreetsModule()
{
    KvStreetsModule = own(std::make_unique<TKvStreetsModule>());
    KvStreetsModule->OpenStreets();
}

void TKvAppModule::CreateCadastralBlocksModule()
{
    KvCadastralBlocksModule = own(std::make_unique<TKvCadastralBlocksModule>());
    KvCadastralBlocksModule->OnProgress = [this](const QString& name, int position, int max) {
        StorageProgress(name, position, max);
    };
}

void TKvAppModule::CreateLotsModule()
{
    KvLotsModule = own(std::make_unique<TKvLotsModule>());
    TKvIBStorage& storage = KvLotsModule->GetStorage();
    // The lots storage works on the database that step 5 connected, so this step must follow it.
    storage.SetDatabase(&KvIBDBModule->Database());
    storage.OnProgress = [this](const QString& name, int position, int max) { StorageProgress(name, position, max); };
}

void TKvAppModule::CreateSemanticModule()
{
    auto* semantic = own(std::make_unique<TKvSemanticModule>());
    m_moduleList << semantic;
    // This module's own database is logged in with the same settings, so the operator may be asked
    // a second time during the start. A refusal throws and ends it.
    Login(semantic->Database());
}

bool TKvAppModule::LoginAttempt(db::Database& database, QString& reason)
{
    reason.clear();
    try {
        QStringList& params = database.params();
        params.clear();
        database.setDatabaseName(KvSettingsModule->GetDatabaseName());
        params << QStringLiteral("user_name=") + strictText(QStringLiteral("DATABASE"), QStringLiteral("USER"));
        // A password key without text is an empty password: an in-process database needs none.
        params << QStringLiteral("password=")
                + KvSettingsModule->ReadValue(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")).toString();
        params << QStringLiteral("lc_ctype=") + strictText(QStringLiteral("DATABASE"), QStringLiteral("CHARSET"));
        database.setSqlDialect(3);
        database.connect();
        return true;
    } catch (const db::Error& error) {
        reason = error.message().trimmed();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void TKvAppModule::Login(db::Database& database)
{
    database.disconnect();
    while (!database.isConnected()) {
        QString reason;
        if (LoginAttempt(database, reason))
            break;
        // The engine's reason (a missing file, a refused password, no server) goes with the
        // question, so the operator knows what to change.
        const QString because = reason.isEmpty() ? QString() : QStringLiteral("Причина: ") + reason + u'\r';
        const auto answer = forms::MessageBox::show(
            QStringLiteral("Невозможно соединиться с базой данных!\r") + because
                + QStringLiteral("Возможно, настройки указаны ошибочно.\rИзменить настройки?"),
            QStringLiteral("Ошибка!"), forms::MessageBox::Icon::Error, forms::MessageBox::Buttons::YesNo);
        if (answer != forms::MessageBox::Result::Yes)
            throw forms::Error(kCannotConnect);
        KvSettingsModule->ShowDialog();
    }
}

TKvDbObject TKvAppModule::GetDbObject(TKvDbObjectKind kind)
{
    auto* semantic = FindModule<TKvSemanticModule>();
    return semantic ? semantic->GetDbObject(kind) : TKvDbObject();
}

void TKvAppModule::LayersProgress(const QString& text, int position, int max)
{
    auto* progress = FindModule<TKvProgressModule>();
    if (!progress)
        return;
    // The last step closes the display: 3 of 10 shows it and updates it, 10 of 10 hides it. An
    // empty load reported as 0 of 0 hides it too, without ever dividing by or showing a zero
    // range.
    if (position == max) {
        progress->Hide();
        return;
    }
    if (!progress->IsVisible())
        progress->Show();
    // The range goes first, so the position is not set against the maximum of the previous load.
    progress->SetMax(max);
    progress->SetPosition(position);
    progress->SetText(text);
}

void TKvAppModule::StorageProgress(const QString& name, int position, int max)
{
    const bool lotsOrBlocks = name == KvLayer::Lots || name == KvLayer::CadastralBlocks;
    LayersProgress(lotsOrBlocks ? QStringLiteral("Загрузка земельных участков") : QString(), position, max);
}

void TKvAppModule::ClearWorkFolder()
{
    QDir dir(KvWorkFolder());
    // Removes hidden and system files as well but leaves subfolders. The result of remove is
    // ignored, so a file that cannot be deleted does not stop the start or the shutdown.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

void TKvAppModule::AppEventsException(const std::exception& error)
{
    // A file that could not be saved (a full disk, a protected folder): the operator is told
    // which one and why; the old file is kept. A known failure (another workstation, a value
    // the database cannot hold) is told in words; the unexpected gets the internal-error
    // message. Every one goes to the log.
    const QString known = KvKnownErrorMessage(error);
    if (const auto* file = dynamic_cast<const forms::FileWriteError*>(&error)) {
        forms::MessageBox::show(file->message(), QStringLiteral("Ошибка!"), forms::MessageBox::Icon::Error,
                                forms::MessageBox::Buttons::Ok);
    } else {
        forms::MessageBox::show(known.isEmpty() ? QStringLiteral("Произошла внутренняя ошибка!\rОбратитесь к разработчику.")
                                                : known,
                                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning,
                                forms::MessageBox::Buttons::Ok);
    }
    WriteErrorLog(forms::errorText(error));
}

void TKvAppModule::WriteErrorLog(const QString& message)
{
    // The program folder is the executable's folder; before Start it is not known yet.
    const QString folder = m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                     : m_programFolder;
    const QString failure = kverrorlog::appendEntry(folder + QLatin1String(kverrorlog::kFileName), message);
    if (!failure.isEmpty())
        forms::MessageBox::show(QStringLiteral("Журнал ошибок не записан. ") + failure, QStringLiteral("Ошибка!"),
                                forms::MessageBox::Icon::Error, forms::MessageBox::Buttons::Ok);
}
