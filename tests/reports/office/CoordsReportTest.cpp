// The coordinates spreadsheet for a demo-town lot in a real office: the address in its cells,
// the six point columns running down from their placeholders, contour by contour with Roman
// headers, texts kept as text.
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvEzUtils.h"
#include "reports/uKvPointsDataSet.h"
#include <QFileInfo>

namespace officereports {

namespace {

// The program template's rows: the address in row 2, the header in row 4, the columns from
// row 5 on.
constexpr int kAddressRow = 1;
constexpr int kFirstPointRow = 4;

// A text cell as the converter writes it: quoted, its quotes doubled.
QString quoted(QString text)
{
    if (text.isEmpty())
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The point table of the lot as the report prints it: rows of the six fields.
std::vector<QStringList> pointRows(const gis::Entity* lot)
{
    TkvPointsDataSet points;
    points.LoadFromEntity(lot);
    std::vector<QStringList> rows;
    for (int row = 1; row < int(points.Rows().size()); ++row) {
        QStringList cells;
        for (int field = TkvPointsDataSet::fnNumber; field <= TkvPointsDataSet::fnToPoint; ++field)
            cells << quoted(points.GetRowField(row, field));
        rows.push_back(cells);
    }
    return rows;
}

class CoordsReport : public OfficeReportTest {
protected:
    // The lot's entity as the host hands it out.
    std::unique_ptr<gis::Entity> lotEntity()
    {
        std::unique_ptr<gis::Entity> lot;
        KvGetReportObject(sources(), QStringLiteral("MAP_OBJECT_LOT"), lot);
        if (lotOverride)
            lotOverride(lot);
        return lot;
    }

    // The saved output path for the host's address, untrimmed.
    QString output() const
    {
        const QString raw = hostText(pkLot, QStringLiteral("ADDRESS"));
        return lotFolder(raw) + QStringLiteral("Координаты - ") + LotFolderName(raw) + QStringLiteral(".xls");
    }

    // The filled rows of the six columns, as many as expected.
    static std::vector<QStringList> columns(const std::vector<QStringList>& sheet, size_t count)
    {
        std::vector<QStringList> rows;
        for (size_t i = 0; i < count && kFirstPointRow + i < sheet.size(); ++i)
            rows.push_back(sheet[kFirstPointRow + i].mid(0, 6));
        return rows;
    }
};

TEST_F(CoordsReport, TheLotsPointsRunDownFromTheirPlaceholders)
{
    ASSERT_EQ(run(9), QString());
    const QString out = output();
    ASSERT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
    const std::vector<QStringList> saved = workbookRows(out);
    ASSERT_GT(saved.size(), size_t(kFirstPointRow));
    EXPECT_EQ(saved[kFirstPointRow].mid(0, 6),
              (QStringList{QStringLiteral("\"[POINT_NAME]\""), QStringLiteral("\"[X]\""), QStringLiteral("\"[Y]\""),
                           QStringLiteral("\"[LENGTH]\""), QStringLiteral("\"[AZIMUTH]\""), QStringLiteral("\"[TO_POINT]\"")}));

    const std::unique_ptr<gis::Entity> lot = lotEntity();
    ASSERT_NE(lot, nullptr);
    const std::vector<QStringList> expected = pointRows(lot.get());
    ASSERT_GE(expected.size(), 3u);
    const std::vector<QStringList> filled = workbookRows(savedWorkbook());
    EXPECT_EQ(filled[kAddressRow].value(1), quoted(hostText(pkLot, QStringLiteral("ADDRESS"))));
    EXPECT_EQ(columns(filled, expected.size() + 1), expected);
    EXPECT_EQ(filled.size(), kFirstPointRow + expected.size());
}

TEST_F(CoordsReport, TwoContoursOfFourAndThreePointsGiveNineRowsWithRomanHeaders)
{
    lotOverride = [](std::unique_ptr<gis::Entity>& lot) {
        auto two = std::make_unique<gis::Polygon>();
        SetEntityParts(*two, {gis::Vector{{1000, 2000}, {1030.5, 2000}, {1030.5, 2040.25}, {1000, 2040.25}},
                              gis::Vector{{1100, 2100}, {1120, 2100}, {1110, 2120}}});
        lot = std::move(two);
    };
    ASSERT_EQ(run(9), QString());
    const std::unique_ptr<gis::Entity> lot = lotEntity();
    const std::vector<QStringList> expected = pointRows(lot.get());
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(expected[0].value(0), QStringLiteral("\"I\""));
    EXPECT_EQ(expected[5].value(0), QStringLiteral("\"II\""));
    const std::vector<QStringList> filled = workbookRows(savedWorkbook());
    const std::vector<QStringList> got = columns(filled, 10);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got, expected);
    for (int header : {0, 5})
        EXPECT_EQ(got[size_t(header)].mid(1), QStringList(5, QString())) << header;
    EXPECT_TRUE(got[1].value(1).startsWith(QStringLiteral("\" 2000.00"))) << got[1].value(1).toStdString();
}

// Templates of the test's own: some column missing, the address twice, no lot object.
TEST_F(CoordsReport, TemplatesWithoutSomePlaceholdersAndLotsWithoutPoints)
{
    const QString folder = office::test::newTestFolder(QStringLiteral("coords-templates"));
    office::test::writeUtf8(folder + QStringLiteral("/partial.fods"),
                            office::test::flatSpreadsheet({{{QStringLiteral("Адрес: [ADDRESS]"), QString(), QStringLiteral("[ADDRESS]")},
                                                            {QStringLiteral("[POINT_NAME]"), QStringLiteral("[X]"), QStringLiteral("[Y]"),
                                                             QStringLiteral("[LENGTH]"), QStringLiteral("[TO_POINT]")}}}));
    const QString partial =
        office::test::convert({folder + QStringLiteral("/partial.fods")}, QStringLiteral("xls:MS Excel 97"), folder).first();
    valueOverrides[QStringLiteral("REPORT_TEMPLATE_EXCEL_COORDS")] = partial;
    valueOverrides[QStringLiteral("ADDRESS")] = QStringLiteral(" ул. «Ωμέγα» 😀 [1] ");
    ASSERT_EQ(run(9), QString());
    const std::unique_ptr<gis::Entity> lot = lotEntity();
    const std::vector<QStringList> expected = pointRows(lot.get());
    const std::vector<QStringList> filled = workbookRows(savedWorkbook());
    ASSERT_EQ(filled.size(), 1 + expected.size());
    EXPECT_EQ(filled[0].mid(0, 3), (QStringList{QStringLiteral("\"Адрес:  ул. «Ωμέγα» 😀 [1] \""), QString(),
                                      QStringLiteral("\" ул. «Ωμέγα» 😀 [1] \"")}));
    for (size_t i = 0; i < expected.size(); ++i) {
        const QStringList& e = expected[i];
        EXPECT_EQ(filled[1 + i].mid(0, 5), (QStringList{e[0], e[1], e[2], e[3], e[5]})) << i;
    }
    EXPECT_TRUE(QFileInfo(reportRoot + QStringLiteral(" ул. «Ωμέγα» 😀 [1] /Координаты -  ул. «Ωμέγα» 😀 [1] .xls")).isFile());

    // Without a lot object the placeholders stay.
    lotOverride = [](std::unique_ptr<gis::Entity>& lot) { lot.reset(); };
    answer = forms::MessageBox::Result::No;
    ASSERT_EQ(run(9), QString());
    const std::vector<QStringList> bare = workbookRows(savedWorkbook());
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[1].mid(0, 5), (QStringList{QStringLiteral("\"[POINT_NAME]\""), QStringLiteral("\"[X]\""), QStringLiteral("\"[Y]\""),
                                              QStringLiteral("\"[LENGTH]\""), QStringLiteral("\"[TO_POINT]\"")}));
}

} // namespace

} // namespace officereports
