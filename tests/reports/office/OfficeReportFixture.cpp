#include "OfficeReportFixture.h"
#include "OfficeEnvironment.h"
#include "OfficeTestFiles.h"
#include "kit/office/LibreOffice.h"
#include "reports/uKvExcelReportCoords.h"
#include "reports/uKvFolderWordReport.h"
#include "reports/uKvOfficeReport.h"
#include "reports/uKvParams.h"
#include "reports/uKvWordListReport.h"
#include <QDir>

namespace officereports {

namespace {

// Forwards every call to a server the test keeps a share of, telling the test's hook the
// operation first (isAlive and quit excepted: they are the failure path's own).
template <class Base> class Forwarding : public Base {
public:
    Forwarding(std::shared_ptr<Base> real, const std::function<void(const QString&)>& hook)
        : m_real(std::move(real)), m_hook(hook)
    { }
    void open(const QString& path) override
    {
        call("open");
        m_real->open(path);
    }
    void saveAs(const QString& path) override
    {
        call("saveAs");
        m_real->saveAs(path);
    }
    bool isVisible() override
    {
        call("isVisible");
        return m_real->isVisible();
    }
    void setVisible(bool visible) override
    {
        call("setVisible");
        m_real->setVisible(visible);
    }
    void activate() override
    {
        call("activate");
        m_real->activate();
    }
    bool isAlive() noexcept override { return m_real->isAlive(); }
    void quit() noexcept override { m_real->quit(); }

protected:
    void call(const char* operation) const
    {
        if (m_hook)
            m_hook(QString::fromLatin1(operation));
    }

    std::shared_ptr<Base> m_real;
    const std::function<void(const QString&)>& m_hook;
};

class ForwardingWord final : public Forwarding<office::WordServer> {
public:
    using Forwarding::Forwarding;
    bool replaceFirst(const QString& find, const QString& replace) override
    {
        call("replaceFirst");
        return m_real->replaceFirst(find, replace);
    }
    int replaceAll(const QString& find, const QString& replace) override
    {
        call("replaceAll");
        return m_real->replaceAll(find, replace);
    }
    int replaceAllAtOnce(const std::vector<office::Replacement>& replacements) override
    {
        call("replaceAllAtOnce");
        return m_real->replaceAllAtOnce(replacements);
    }
    void copyWholeStory() override
    {
        call("copyWholeStory");
        m_real->copyWholeStory();
    }
    void insertCopyAfterPageBreak() override
    {
        call("insertCopyAfterPageBreak");
        m_real->insertCopyAfterPageBreak();
    }
};

class ForwardingCalc final : public Forwarding<office::CalcServer> {
public:
    using Forwarding::Forwarding;
    int replaceAll(const QString& what, const QString& replacement) override
    {
        call("replaceAll");
        return m_real->replaceAll(what, replacement);
    }
    std::optional<office::CellPosition> find(const QString& what) override
    {
        call("find");
        return m_real->find(what);
    }
    bool setCellText(int row, int column, const QString& text) override
    {
        call("setCellText");
        return m_real->setCellText(row, column, text);
    }
    int setColumnTexts(int row, int column, const QStringList& texts) override
    {
        call("setColumnTexts");
        return m_real->setColumnTexts(row, column, texts);
    }
    QString cellText(int row, int column) override
    {
        call("cellText");
        return m_real->cellText(row, column);
    }
};

QString templatesFolder;

} // namespace

std::unique_ptr<office::WordServer> KeptServers::createWordServer()
{
    std::shared_ptr<office::WordServer> real = office::LibreOffice::instance().createWordServer();
    words.push_back(real);
    return std::make_unique<ForwardingWord>(real, onCall);
}

std::unique_ptr<office::CalcServer> KeptServers::createCalcServer()
{
    std::shared_ptr<office::CalcServer> real = office::LibreOffice::instance().createCalcServer();
    calcs.push_back(real);
    return std::make_unique<ForwardingCalc>(real, onCall);
}

OfficeReportTest::OfficeReportTest()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    testFolder = office::test::newTestFolder(name);
    reportRoot = testFolder + QStringLiteral("/Отчеты/");
    QDir().mkpath(reportRoot);
    templateFolder = templates() + QLatin1Char('/');
}

void OfficeReportTest::SetUpTestSuite()
{
    if (!templatesFolder.isEmpty())
        return;
    templatesFolder = office::test::newTestFolder(QStringLiteral("program-templates"));
    const QDir sources(QStringLiteral(KV_TEMPLATE_SOURCES));
    QStringList texts;
    QStringList sheets;
    for (const QString& name : sources.entryList({QStringLiteral("*.fodt")}, QDir::Files))
        texts << sources.filePath(name);
    for (const QString& name : sources.entryList({QStringLiteral("*.fods")}, QDir::Files))
        sheets << sources.filePath(name);
    office::test::convert(texts, QStringLiteral("doc:MS Word 97"), templatesFolder);
    office::test::convert(sheets, QStringLiteral("xls:MS Excel 97"), templatesFolder);
}

QString OfficeReportTest::templates() { return templatesFolder; }

void OfficeReportTest::SetUp()
{
    DemoLot::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    SetKvOfficeServers(&servers);
    m_boxes = std::make_unique<forms::MessageBox::ResponderScope>([this](const forms::MessageBox::Request& request) {
        asked.push_back(request);
        return answer;
    });
}

void OfficeReportTest::TearDown()
{
    m_boxes.reset();
    SetKvOfficeServers(nullptr);
    for (const auto& word : servers.words)
        word->quit();
    for (const auto& calc : servers.calcs)
        calc->quit();
}

QString OfficeReportTest::SettingsBody() const
{
    QString body = demolot::settingsBody(reportRoot);
    body.replace(QStringLiteral("/opt/kv/Шаблоны/"), templateFolder.toHtmlEscaped());
    return body;
}

QString OfficeReportTest::run(int Type)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<TKvFolderWordReportBuilder>);
    manager.Register(ReportBuilderClass<TKvLotDescriptionWordReportBuilder>);
    manager.Register(ReportBuilderClass<TKvForm11WordReportBuilder>);
    manager.Register(ReportBuilderClass<TKvWordListReportBuilder>);
    manager.Register(ReportBuilderClass<TKvExcelReportCoordsBuilder>);
    const auto answerParam = [this](TKvParamKind kind, const QString& name, forms::Variant& value) {
        const auto over = valueOverrides.find(name);
        if (over != valueOverrides.end())
            value = over->second;
        else
            KvGetReportParam(sources(), kind, name, value);
        if (onParam)
            onParam(name);
    };
    const auto onObject = [this](const QString& name, std::unique_ptr<gis::Entity>& entity) {
        KvGetReportObject(sources(), name, entity);
        if (lotOverride && name == QLatin1String(MapObjectLot))
            lotOverride(entity);
    };
    try {
        EXPECT_GE(manager.Run(Type, answerParam, onObject), 0);
    } catch (const forms::SilentAbort&) {
        return QStringLiteral("silent");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

QString OfficeReportTest::hostText(TKvParamKind Kind, const QString& Name) const
{
    forms::Variant value;
    KvGetReportParam(sources(), Kind, Name, value);
    return value.toString();
}

QString OfficeReportTest::address() const { return KvTrimBlanks(hostText(pkLot, QStringLiteral("ADDRESS"))); }

QString OfficeReportTest::lotFolder(const QString& Address) const
{
    return reportRoot + LotFolderName(Address) + QLatin1Char('/');
}

namespace {

// The document the last of the servers holds, saved under a new name in the folder.
template <class Server>
QString saveLast(const std::vector<std::shared_ptr<Server>>& servers, const QString& folder, int number,
                 const char* extension)
{
    if (servers.empty())
        return QString();
    const QString path = folder + QStringLiteral("/filled-%1.").arg(number) + QLatin1String(extension);
    servers.back()->saveAs(path);
    return path;
}

} // namespace

QString OfficeReportTest::savedWordDocument() { return saveLast(servers.words, testFolder, ++m_saved, "doc"); }

QString OfficeReportTest::savedWorkbook() { return saveLast(servers.calcs, testFolder, ++m_saved, "xls"); }

void OfficeReportTest::setOwners(const std::vector<std::pair<QString, QString>>& Owners)
{
    m_data->exec(QStringLiteral("DELETE FROM LOTS_OWNERS WHERE LOT_ID = :LOT_ID"), {m_lotID});
    int id = 900000;
    for (const auto& [name, document] : Owners)
        m_data->exec(
            QStringLiteral(
                "INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME, DOCUMENT) VALUES (:ID, :LOT_ID, :NAME, :DOCUMENT)"),
            {++id, m_lotID, name, document.isNull() ? QVariant() : QVariant(document)});
}

QString documentText(const QString& Doc) { return office::test::documentText(Doc); }

std::vector<QStringList> workbookRows(const QString& Xls) { return office::test::workbookRows(Xls, 1); }

std::vector<std::pair<TKvParamKind, QString>> templateNames()
{
    std::vector<std::pair<TKvParamKind, QString>> names;
    KvForEachTemplateParam([&](TKvParamKind kind, const QString& name) { names.emplace_back(kind, name); });
    return names;
}

} // namespace officereports
