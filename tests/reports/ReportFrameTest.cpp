// The report registry with builders of the test's own, the parameter tables and the report
// type of saved report files.
#include "kit/forms/core/Cp1251.h"
#include "kit/gis/PolyEntities.h"
#include "reports/uKvParams.h"
#include "reports/uKvReportFileType.h"
#include "reports/uKvReportManager.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the test builders and reports did, in order.
std::vector<std::string> journal;
// Builder's constructor and destructor move these counters, while reports write to the journal.
// That keeps the two lifetimes apart: a builder lives as long as its manager, a report usually for
// one run.
int buildersMade = 0;
int buildersFreed = 0;

// Where a test report fails, when it is told to.
enum class FailAt { Nowhere, Prepare, Execute, LoadFile };
// The manager creates the reports itself, so a test has no object to configure and steers them
// through these two globals. They must be set before Run or Open is called.
FailAt failAt = FailAt::Nowhere;
bool throwSilently = false;

// Both ways out have to throw for the noreturn promise to hold. The step name opens the message,
// as in "Prepare отказал", and the failure test checks only the ending.
[[noreturn]] void fail(const char* step)
{
    if (throwSilently)
        forms::abortSilently();
    throw forms::Error(QString::fromLatin1(step) + QStringLiteral(" отказал"));
}

// toStdString gives UTF-8, which is what the Cyrillic literals in the expected journals are
// compared with.
std::string text(const QString& value) { return value.toStdString(); }

// A map report: asks for the address and the lot in Prepare, reads a file in LoadFile.
class MapReport : public TKvBaseReport {
public:
    explicit MapReport(int type) : m_type(type) { journal.push_back("create " + std::to_string(type)); }
    ~MapReport() override { journal.push_back("free " + std::to_string(m_type)); }

    // The failure check comes first, so a failed Prepare leaves no entry. With the host's
    // callbacks the entry reads "prepare ул. Мира, 5 unknown-unassigned lot-kind 4". With null
    // callbacks the address is empty and the kind is -1, which gives "prepare  unknown-unassigned
    // lot-kind -1" with two spaces.
    void Prepare() override
    {
        if (failAt == FailAt::Prepare)
            fail("Prepare");
        forms::Variant address;
        GetParam(pkLot, QStringLiteral("ADDRESS"), address);
        forms::Variant unknown;
        GetParam(pkLot, QStringLiteral("NOT_A_NAME"), unknown);
        std::unique_ptr<gis::Entity> lot;
        GetObject(QString::fromLatin1(MapObjectLot), lot);
        journal.push_back("prepare " + text(forms::varToStr(address)) + (unknown.isUnassigned() ? " unknown-unassigned" : "")
                          + " lot-kind " + std::to_string(lot ? lot->kind() : -1));
    }

    void Execute() override
    {
        if (failAt == FailAt::Execute)
            fail("Execute");
        // Only OnGetParam is looked at. That is enough to tell a Run with the host's callbacks
        // from an Open, which passes none.
        journal.push_back(std::string("execute") + (OnGetParam ? " with-callbacks" : " without-callbacks"));
    }

    void LoadFile(const QString& FileName) override
    {
        if (failAt == FailAt::LoadFile)
            fail("LoadFile");
        forms::Variant address;
        GetParam(pkLot, QStringLiteral("ADDRESS"), address);
        // A non-null pointer goes in, because a null one could not show whether GetObject left it
        // alone or reset it to null.
        gis::Polygon passed;
        std::unique_ptr<gis::Entity> lot(&passed);
        GetObject(QString::fromLatin1(MapObjectLot), lot);
        // The polygon lives on the stack, so lot only borrows it. release() must take the pointer
        // back before lot goes out of scope, or its destructor would delete a stack object.
        const bool untouched = lot.release() == &passed;
        // Only the base name is recorded, so the expected journal does not depend on the folder,
        // which is a temporary one in the last test.
        journal.push_back("load " + text(QFileInfo(FileName).fileName()) + (address.isUnassigned() ? " address-unassigned" : "")
                          + (untouched ? " lot-untouched" : ""));
    }

private:
    int m_type;
};

// An office report: no file form.
class OfficeReport : public TKvBaseReport {
public:
    // The entries carry no type number because the type belongs to the builder: FolderBuilder (2)
    // and CoordsBuilder (9) both make this class.
    OfficeReport() { journal.push_back("create office"); }
    ~OfficeReport() override { journal.push_back("free office"); }
    void Prepare() override { journal.push_back("prepare office"); }
    void Execute() override { journal.push_back("execute office"); }
};

// A report that stays alive after Execute, as a map report does while its window is open.
std::unique_ptr<TKvBaseReport> openWindowReport;

class WindowReport : public MapReport {
public:
    // The type is fixed here because Builder default-constructs every report class other than
    // MapReport. It has to match the 3 in WindowBuilder for the journal to make sense.
    WindowReport() : MapReport(3) {}
    // Ownership arrives in Self. Moving it into the global keeps the report alive after Run
    // returns, so "free 3" appears only when openWindowReport is reset.
    void AfterExecute(std::unique_ptr<TKvBaseReport> Self) override { openWindowReport = std::move(Self); }
};

// Each combination of arguments is a class of its own with its own caption(). PlanBuilder and
// WindowBuilder share type 3 and image 33 but differ in Report, so they can have different
// captions.
template <int Type, int Image, class Report = MapReport>
class Builder : public TKvReportBuilder {
public:
    Builder() { ++buildersMade; }
    ~Builder() override { ++buildersFreed; }
    std::unique_ptr<TKvBaseReport> CreateReport() override
    {
        // This must be if constexpr: MapReport has no default constructor, so the other branch
        // would not compile for it if it were instantiated.
        if constexpr (std::is_same_v<Report, MapReport>)
            return std::make_unique<MapReport>(Type);
        else
            return std::make_unique<Report>();
    }
    // Forwarding to a static function lets an alias supply its text with one specialisation,
    // without overriding a virtual method in a derived class.
    QString GetCaption() const override { return caption(); }
    int GetReportType() const override { return Type; }
    int GetImageIndex() const override { return Image; }
    static QString caption();
};

using FolderBuilder = Builder<2, 23, OfficeReport>;
using PlanBuilder = Builder<3, 33>;
using DrawingBuilder = Builder<7, 33>;
using SecondPlanBuilder = Builder<3, 99>;
using CoordsBuilder = Builder<9, 39, OfficeReport>;
using WindowBuilder = Builder<3, 33, WindowReport>;

// The primary template declares caption() without a body, so every alias in use needs a
// specialisation like these. A new alias without one fails at link time.
template <>
QString FolderBuilder::caption() { return QStringLiteral("Землеустроительное дело"); }
template <>
QString PlanBuilder::caption() { return QStringLiteral("План земельного участка"); }
template <>
QString DrawingBuilder::caption() { return QStringLiteral("Описание. Раздел1. \"Чертеж земельных участков\""); }
// Type 3 repeats PlanBuilder's on purpose. The caption and image 99 are what tell the two apart in
// the duplicate test.
template <>
QString SecondPlanBuilder::caption() { return QStringLiteral("Второй план"); }
template <>
QString CoordsBuilder::caption() { return QStringLiteral("Координаты участка"); }
template <>
QString WindowBuilder::caption() { return QStringLiteral("План в окне"); }

// The host's two callbacks: an address and a polygon for the lot.
void hostParam(TKvParamKind kind, const QString& name, forms::Variant& value)
{
    // Any other request leaves value as it came, which is how NOT_A_NAME ends up as
    // "unknown-unassigned" in the journal.
    if (kind == pkLot && name == QLatin1String("ADDRESS"))
        value = QStringLiteral("ул. Мира, 5");
}

void hostObject(const QString& name, std::unique_ptr<gis::Entity>& entity)
{
    // Unlike hostParam, this assigns for every name: an unknown one replaces the caller's entity
    // with null. The new polygon belongs to the caller.
    entity = name == QLatin1String(MapObjectLot) ? std::make_unique<gis::Polygon>() : nullptr;
}

class ReportManagerTest : public ::testing::Test {
protected:
    // The journal, counters and failure switches are globals shared by all tests in the program,
    // so each test has to start from a clean state.
    void SetUp() override
    {
        journal.clear();
        buildersMade = buildersFreed = 0;
        failAt = FailAt::Nowhere;
        throwSilently = false;
    }
    void TearDown() override
    {
        // This also runs after an ASSERT has stopped a test early, so a window report or an
        // installed manager cannot leak into the next test. The "free" entry it may write is
        // cleared by the next SetUp.
        openWindowReport.reset();
        FreeReportManager();
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> result;
        // Swapping empties the journal, so each check sees only what happened since the previous
        // take().
        result.swap(journal);
        return result;
    }
};

using Journal = std::vector<std::string>;

TEST_F(ReportManagerTest, AnEmptyRegistryRunsNothing)
{
    TKvReportManager manager;
    EXPECT_EQ(manager.Count(), 0);
    for (int type : {-1, 0, 2, 3, 7, 9}) {
        EXPECT_EQ(manager.IndexOfType(type), -1);
        EXPECT_EQ(manager.Run(type, hostParam, hostObject), -1);
        // The file does not exist, yet the result is -1 and not an error: without a builder for
        // the type there is no report to load it.
        EXPECT_EQ(manager.Open(type, QStringLiteral("/нет/файла.kvr")), -1);
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(ReportManagerTest, KeepsRegistrationOrderAndGivesThePrintMenuData)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<FolderBuilder>);
    // A null entry is skipped and takes no index, so five Register calls give four builders and
    // PlanBuilder sits at index 1.
    manager.Register(nullptr);
    manager.Register(ReportBuilderClass<PlanBuilder>);
    manager.Register(ReportBuilderClass<DrawingBuilder>);
    manager.Register(ReportBuilderClass<CoordsBuilder>);
    // The builders already exist here, before any run, so Register makes them at once.
    EXPECT_EQ(buildersMade, 4);

    struct Case {
        int type;
        const char* caption;
        int image;
    };
    const Case cases[] = {
        {2, "Землеустроительное дело", 23},
        {3, "План земельного участка", 33},
        {7, "Описание. Раздел1. \"Чертеж земельных участков\"", 33},
        {9, "Координаты участка", 39},
    };
    // ASSERT rather than EXPECT, because the loop indexes cases by the manager's count and would
    // read past the array if that were larger.
    ASSERT_EQ(manager.Count(), int(std::size(cases)));
    for (int i = 0; i < manager.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.TypeAt(i), cases[i].type);
        EXPECT_EQ(manager.CaptionAt(i), QString::fromUtf8(cases[i].caption));
        EXPECT_EQ(manager.ImageAt(i), cases[i].image);
        EXPECT_EQ(manager.IndexOfType(cases[i].type), i);
    }
    // With four builders the valid indices are 0 to 3, so 4 is the first one past the end and -1
    // lies just below the start.
    EXPECT_THROW(manager.TypeAt(4), std::out_of_range);
    EXPECT_THROW(manager.CaptionAt(-1), std::out_of_range);
}

TEST_F(ReportManagerTest, RunPreparesThenExecutesWithTheHostsCallbacks)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<FolderBuilder>);
    manager.Register(ReportBuilderClass<PlanBuilder>);
    // Run returns the builder's index, not its type: type 3 was registered second, so the answer
    // is 1.
    EXPECT_EQ(manager.Run(3, hostParam, hostObject), 1);
    EXPECT_EQ(take(), (Journal{"create 3", "prepare ул. Мира, 5 unknown-unassigned lot-kind 4", "execute with-callbacks", "free 3"}));
    EXPECT_EQ(manager.Run(2, hostParam, hostObject), 0);
    EXPECT_EQ(take(), (Journal{"create office", "prepare office", "execute office", "free office"}));

    // The builder made at registration serves every run.
    EXPECT_EQ(manager.Run(3, nullptr, nullptr), 1);
    // Null callbacks are allowed. The two spaces after "prepare" are where the empty address text
    // goes.
    EXPECT_EQ(take(), (Journal{"create 3", "prepare  unknown-unassigned lot-kind -1", "execute without-callbacks", "free 3"}));
    EXPECT_EQ(buildersMade, 2);
}

TEST_F(ReportManagerTest, OpenLoadsTheFileThenExecutesWithoutCallbacks)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<PlanBuilder>);
    manager.Register(ReportBuilderClass<DrawingBuilder>);
    // No file is needed at this path, since MapReport records only its name. The journal has a
    // "load" entry where Run would give "prepare".
    EXPECT_EQ(manager.Open(7, QStringLiteral("/отчеты/Чертеж.kvr")), 1);
    EXPECT_EQ(take(), (Journal{"create 7", "load Чертеж.kvr address-unassigned lot-untouched", "execute without-callbacks", "free 7"}));
}

TEST_F(ReportManagerTest, TheFirstBuilderOfATypeWins)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<PlanBuilder>);
    manager.Register(ReportBuilderClass<SecondPlanBuilder>);
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.TypeAt(1), 3);
    // A duplicate type is not dropped: it keeps its own row with image 99, but lookup by type
    // stops at index 0, so Run and Open never reach it.
    EXPECT_EQ(manager.ImageAt(1), 99);
    EXPECT_EQ(manager.IndexOfType(3), 0);
    EXPECT_EQ(manager.Run(3, hostParam, hostObject), 0);
    EXPECT_EQ(manager.Open(3, QStringLiteral("a.kvr")), 0);
}

TEST_F(ReportManagerTest, AFailurePassesOutUnchangedAndTheReportIsFreed)
{
    struct Case {
        FailAt at;
        bool silent;
        bool open; // Open instead of Run
        Journal journal;
    };
    // A failing step throws before it writes its entry, so a journal shows only the steps that
    // finished. In the last row LoadFile succeeds and Execute aborts, which gives create, load,
    // free. Every row must end in "free 7".
    const Case cases[] = {
        {FailAt::Prepare, false, false, {"create 7", "free 7"}},
        {FailAt::Execute, false, false, {"create 7", "prepare ул. Мира, 5 unknown-unassigned lot-kind 4", "free 7"}},
        {FailAt::Prepare, true, false, {"create 7", "free 7"}},
        {FailAt::LoadFile, false, true, {"create 7", "free 7"}},
        {FailAt::Execute, true, true, {"create 7", "load x.kvr address-unassigned lot-untouched", "free 7"}},
    };
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<DrawingBuilder>);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        failAt = c.at;
        throwSilently = c.silent;
        try {
            if (c.open)
                manager.Open(7, QStringLiteral("x.kvr"));
            else
                manager.Run(7, hostParam, hostObject);
            // ADD_FAILURE does not throw, so the journal below is still compared for this row.
            ADD_FAILURE() << "no failure";
        } catch (const forms::SilentAbort&) {
            // Both handlers check the flag, so an exception of the wrong kind fails the row even
            // though it was caught.
            EXPECT_TRUE(c.silent);
        } catch (const forms::Error& error) {
            EXPECT_FALSE(c.silent);
            EXPECT_TRUE(error.message().endsWith(QStringLiteral(" отказал"))) << error.what();
        }
        // Taking the journal also clears it for the next row. One manager serves all rows, which
        // shows that a failed run does not spoil later ones.
        EXPECT_EQ(take(), c.journal);
    }
}

TEST_F(ReportManagerTest, AReportWithoutFileFormCannotBeOpened)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<FolderBuilder>);
    // OfficeReport does not override LoadFile, so the base class answers with EKvAbstractError.
    // The report is already created by then and must still be freed, without reaching Execute.
    EXPECT_THROW(manager.Open(2, QStringLiteral("Дело.doc")), EKvAbstractError);
    EXPECT_EQ(take(), (Journal{"create office", "free office"}));
}

TEST_F(ReportManagerTest, AReportServingAWindowOutlivesTheRun)
{
    TKvReportManager manager;
    manager.Register(ReportBuilderClass<WindowBuilder>);
    EXPECT_EQ(manager.Run(3, hostParam, hostObject), 0);
    // There is no "free 3" here, because AfterExecute has taken the report over. The entry follows
    // once the test drops the pointer, while the manager is still alive.
    EXPECT_EQ(take(), (Journal{"create 3", "prepare ул. Мира, 5 unknown-unassigned lot-kind 4", "execute with-callbacks"}));
    ASSERT_TRUE(openWindowReport);
    openWindowReport.reset();
    EXPECT_EQ(take(), (Journal{"free 3"}));
}

TEST_F(ReportManagerTest, TheProgramsManagerIsInstalledAndFreed)
{
    TKvReportManager& manager =
        InstallReportManager({ReportBuilderClass<PlanBuilder>, nullptr, ReportBuilderClass<CoordsBuilder>});
    ASSERT_EQ(ReportManager, &manager);
    ASSERT_EQ(ReportManager->Count(), 2);
    EXPECT_EQ(ReportManager->TypeAt(0), 3);
    EXPECT_EQ(ReportManager->TypeAt(1), 9);

    // Installing again destroys the earlier manager, so the reference above must not be used from
    // here on; the checks go through the global pointer.
    InstallReportManager({ReportBuilderClass<DrawingBuilder>});
    EXPECT_EQ(buildersFreed, 2); // the earlier manager went with its builders
    EXPECT_EQ(ReportManager->Count(), 1);

    FreeReportManager();
    EXPECT_EQ(ReportManager, nullptr);
    // Two builders went with the first manager and one with the second.
    EXPECT_EQ(buildersFreed, 3);
    FreeReportManager(); // twice is harmless
}

TEST(ReportParams, TablesKeepTheirOrderNamesAndCaptions)
{
    struct Row {
        const char* name;
        const char* caption;
    };
    const Row common[] = {
        {"DATE", "Текущая дата"},
        {"FIRM_NAME", "Название организации"},
        {"FIRM_ADDRESS", "Адрес организации"},
        {"FIRM_BOSS_NAME", "Ф.И.О. руководителя организации"},
        {"FIRM_BOSS_POST", "Должность руководителя организации"},
    };
    // The row order is part of the contract, since FindParamByCaption returns a row number. Rows
    // 12 and 14, REGION and REGION_NAME, share the caption "Район".
    const Row lot[] = {
        {"ADDRESS", "Адрес"},
        {"AREA", "Площадь"},
        {"CUSTOMER", "Заказчик"},
        {"DOCS", "Документы"},
        {"EXECUTOR", "Геодезист"},
        {"KADASTR_PLAN_NUMBER", "Номер кадастрового квартала"},
        {"LOT_DATE", "Дата"},
        {"LOT_KADASTR_NUMBER", "Кадастровый номер"},
        {"LOT_NUMBER", "Номер участка"},
        {"NEIGHBOURS", "Смежные землепользователи"},
        {"NOMENCLATURE", "Номенклатура"},
        {"PZ", "Ближайшие ПЗ"},
        {"REGION", "Район"},
        {"REGION_1", "Район (род.падеж)"},
        {"REGION_NAME", "Район"},
        {"TARGET", "Целевое назначение"},
        {"WARES", "Приборы"},
    };
    ASSERT_EQ(CommonParams.size(), std::size(common));
    for (size_t i = 0; i < CommonParams.size(); ++i) {
        EXPECT_EQ(CommonParams[i].name(), QString::fromUtf8(common[i].name)) << i;
        EXPECT_EQ(CommonParams[i].caption(), QString::fromUtf8(common[i].caption)) << i;
    }
    ASSERT_EQ(LotParams.size(), std::size(lot));
    for (size_t i = 0; i < LotParams.size(); ++i) {
        EXPECT_EQ(LotParams[i].name(), QString::fromUtf8(lot[i].name)) << i;
        EXPECT_EQ(LotParams[i].caption(), QString::fromUtf8(lot[i].caption)) << i;
    }
    // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare the pointers.
    EXPECT_STREQ(OwnerParams[0], "NAME");
    EXPECT_STREQ(OwnerParams[1], "DOCUMENT");
    EXPECT_EQ(ParamPlaceholder(QStringLiteral("ADDRESS")), QStringLiteral("[ADDRESS]"));
}

// Placeholders filled in one pass over the text as given: values holding placeholders of
// names before or after them, their own, or brackets alone go in exactly.
TEST(ReportParams, PlaceholdersAreFilledOnceEachValueExactly)
{
    const std::map<QString, QString> values = {
        {QStringLiteral("[ADDRESS]"), QStringLiteral("ул. [OWNER] 5")},
        {QStringLiteral("[DATE]"), QStringLiteral("[ADDRESS][")},
        {QStringLiteral("[OWNER]"), QStringLiteral("[OWNER] ]")},
        {QStringLiteral("[EMPTY]"), QString()},
    };
    struct Case {
        const char* text;
        const char* filled;
    };
    const Case cases[] = {
        {"[ADDRESS], [DATE], [OWNER].", "ул. [OWNER] 5, [ADDRESS][, [OWNER] ]."},
        {"[OWNER][DATE][ADDRESS]", "[OWNER] ][ADDRESS][ул. [OWNER] 5"},
        {"[[ADDRESS]] [NONE] [ADDRESS", "[ул. [OWNER] 5] [NONE] [ADDRESS"},
        {"[AD[EMPTY]DRESS]", "[ADDRESS]"},
        {"", ""},
        {"без меток ] [", "без меток ] ["},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillPlaceholdersOnce(QString::fromUtf8(c.text), values), QString::fromUtf8(c.filled)) << c.text;
}

TEST(ReportParams, FindsAParameterByItsExactCaption)
{
    struct Case {
        const char* caption;
        int row;
        TKvParamKind kind; // pkPath: Kind left as it was
    };
    // The shared caption "Район" must give the first row, 12 and not 14. A different case, a
    // trailing space, an empty text or a parameter name in place of a caption finds nothing.
    const Case cases[] = {
        {"Текущая дата", 0, pkCommon},
        {"Должность руководителя организации", 4, pkCommon},
        {"Адрес", 0, pkLot},
        {"Адрес организации", 2, pkCommon},
        {"Дата", 6, pkLot},
        {"Район", 12, pkLot},
        {"Район (род.падеж)", 13, pkLot},
        {"Приборы", 16, pkLot},
        {"текущая дата", -1, pkPath},
        {"Район ", -1, pkPath},
        {"", -1, pkPath},
        {"ADDRESS", -1, pkPath},
    };
    for (const Case& c : cases) {
        // The kind is set afresh for each case to a value no match in the list yields, so an
        // unwanted write on a failed search would show.
        TKvParamKind kind = pkPath;
        EXPECT_EQ(FindParamByCaption(QString::fromUtf8(c.caption), kind), c.row) << c.caption;
        EXPECT_EQ(kind, c.kind) << c.caption;
    }
}

TEST(ReportFileType, ReadsTheTypeOfTheSystemElement)
{
    // NotAReport means the text could be parsed but gives no usable type; NoXml means the markup
    // itself is broken. The type field counts only for the first outcome.
    enum Outcome { Type, NotAReport, NoXml };
    struct Case {
        const char* text; // UTF-8, stored in code page 1251
        Outcome outcome;
        int type = 0;
    };
    // A saved report may have several top-level elements, with system at any place among them. The
    // first system wins (5, not 3), a missing reptype reads as 0, and a system nested in another
    // element does not count. 99999999999 does not fit a 32-bit int and is refused like a word.
    const Case cases[] = {
        {"<system reptype=\"3\" version=\"1\"/><caption>План земельного участка - ул. Мира</caption><scale>500</scale>", Type, 3},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<system version=\"1\" reptype=\"7\"/>\r\n<caption/>", Type, 7},
        {"<caption>а &amp; б</caption><scale>500</scale><system reptype=\"7\"/>", Type, 7},
        {"<system reptype=\"5\"/><system reptype=\"3\"/>", Type, 5},
        {"<system version=\"1\"/>", Type, 0},
        {"<system reptype=\"-2\"></system>", Type, -2},
        {"<caption>без системы</caption>", NotAReport},
        {"<report><system reptype=\"3\"/></report>", NotAReport},
        {"", NotAReport},
        {"<system reptype=\"три\"/>", NotAReport},
        {"<system reptype=\"99999999999\"/>", NotAReport},
        {"<system reptype=\"3\"", NoXml},
        {"<system reptype=\"3\"/><caption>", NoXml},
        {"просто текст", NotAReport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes = forms::toCp1251(QString::fromUtf8(c.text));
        switch (c.outcome) {
        case Type:
            EXPECT_EQ(ReadReportType(bytes), c.type);
            break;
        case NotAReport:
            // The message is checked as well as the type, which EXPECT_THROW alone would not do.
            try {
                ReadReportType(bytes);
                ADD_FAILURE() << "read";
            } catch (const EKvReportFormatError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Неверный формат отчета!"));
            }
            break;
        case NoXml:
            EXPECT_THROW(ReadReportType(bytes), forms::XmlError);
            break;
        }
    }
}

TEST_F(ReportManagerTest, ASavedFileReopensThroughTheBuilderOfItsStoredType)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Чертеж - ул. Мира.kvr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forms::toCp1251(QStringLiteral("<system reptype=\"7\" version=\"1\"/><caption>Чертеж</caption>")));
    // Closing flushes the bytes to disk before ReadReportFileType opens the same path.
    file.close();

    TKvReportManager manager;
    manager.Register(ReportBuilderClass<PlanBuilder>);
    manager.Register(ReportBuilderClass<DrawingBuilder>);
    const int type = ReadReportFileType(path);
    EXPECT_EQ(type, 7);
    // The stored type 7 leads to DrawingBuilder at index 1, so a file finds its builder with no
    // other hint than its own contents.
    EXPECT_EQ(manager.Open(type, path), 1);
    EXPECT_EQ(take(), (Journal{"create 7", "load Чертеж - ул. Мира.kvr address-unassigned lot-untouched", "execute without-callbacks", "free 7"}));
    EXPECT_THROW(ReadReportFileType(folder.filePath(QStringLiteral("нет.kvr"))), forms::Error);
}

} // namespace
