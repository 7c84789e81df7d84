// The demo town's widest values in the lot card's lists and grid (contours, points, owners,
// documents): each shown whole, or cut at its end with "…" and named whole in its tool tip;
// numbers always whole; rows as tall as their font. Measured with the card's own fonts, the program's font rule on.
#include "LotCardFixture.h"
#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/gis/Layer.h"
#include "tests/support/SharedDemoTown.h"
#include "tests/support/TextFit.h"
#include "ui/uKvLotInfoView.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace lotcardtest {
namespace {

QString demoTown()
{
    return testsupport::sharedDemoTown({QStringLiteral("--lots"), QStringLiteral("150")});
}

TEST(LotCardTextFit, TheTownsWidestValuesAreShownWholeOrEndInAnEllipsis)
{
    const QString path = demoTown();
    if (path.isEmpty())
        GTEST_SKIP() << "KvDemoTown is not built";
    forms::installApplicationFont(QStringLiteral("Tahoma"), 8);
    CardFixture f(datatest::DataFixture::ExistingFile{path});
    ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
    const gis::Layer& lots = *f.map.layerByName(QStringLiteral("LOTS"));
    const QFontMetrics metrics(QApplication::font());
    const auto widestOf = [&](const QString& sql) {
        int lotId = 0;
        int width = -1;
        for (const QVariantList& row : f.database.rows(sql)) {
            const int w = metrics.horizontalAdvance(row[1].toString());
            if (w > width) {
                width = w;
                lotId = row[0].toInt();
            }
        }
        return lotId;
    };
    int mostContours = 0;
    int contours = -1;
    for (int recNo = 1; recNo <= lots.recordCount(); ++recNo)
        if (const auto* lot = dynamic_cast<const gis::Polygon*>(lots.entityAt(recNo));
            lot && int(lot->parts().size()) > contours) {
            contours = int(lot->parts().size());
            mostContours = lot->id();
        }
    struct Case {
        const char* what;
        int lotId;
    };
    const Case cases[] = {
        {"the widest owner", widestOf(QStringLiteral("SELECT LOT_ID, NAME FROM LOTS_OWNERS"))},
        {"the widest power of attorney", widestOf(QStringLiteral("SELECT LOT_ID, DOCUMENT FROM LOTS_OWNERS"))},
        {"the widest area", widestOf(QStringLiteral("SELECT LOT_ID, AREA FROM LOTS_SEMANTIC"))},
        {"the most contours", mostContours},
    };
    // Documents with long names in every lot's folder.
    const QStringList documents = {QStringLiteral("Акт согласования границ земельного участка.doc"),
                                   QStringLiteral("Каталог координат поворотных точек.xls"),
                                   QStringLiteral("План.kvr")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.lotId, 0);
        const int recNo = lots.findById(c.lotId);
        ASSERT_GT(recNo, 0);
        const QString address = f.database.rows(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID=%1").arg(c.lotId))
                                    .value(0).value(0).toString();
        const QString folder = f.makeLotFolder(address.trimmed());
        for (const QString& name : documents) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const CardRun run = f.runCard(recNo, [&](TKvLotInfoForm& card) {
            card.show();
            card.pcMain->setCurrentWidget(card.tsData);
            const testsupport::FitCount owners =
                testsupport::expectCellsShownWhole(*card.dbgOwners, "owners");
            EXPECT_GT(owners.whole + owners.cut, 0);
            // Rows as tall as their font: the owners all shown, with room for more.
            const testsupport::RowsShown ownerRows = testsupport::rowsShownWhole(*card.dbgOwners);
            EXPECT_EQ(ownerRows.whole, card.dbgOwners->model()->rowCount());
            EXPECT_GE(ownerRows.whole + ownerRows.room, 3);
            // The two calculation buttons show their "...".
            for (QToolButton* button : {card.btnLotAreaCalc, card.btnLotNomenCalc}) {
                EXPECT_EQ(button->text(), QStringLiteral("..."));
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
            }
            card.pcMain->setCurrentWidget(card.tsContours);
            testsupport::expectTitlesFit(*card.lvContours->header(), "contour titles");
            testsupport::expectTitlesFit(*card.lvPoints->header(), "point titles");
            testsupport::expectCellsShownWhole(*card.lvContours, "contours", {0, 1, 2});
            for (int row = 0; row < card.lvContours->topLevelItemCount(); ++row) {
                clickRow(card.lvContours, row);
                // The number, the coordinates and the length always whole.
                testsupport::expectCellsShownWhole(*card.lvPoints, "points", {0, 1, 2, 3});
            }
            card.pcMain->setCurrentWidget(card.tsFiles);
            testsupport::expectTitlesFit(*card.lvReports->header(), "document titles");
            const testsupport::FitCount files = testsupport::expectCellsShownWhole(*card.lvReports, "documents", {1});
            EXPECT_EQ(files.whole + files.cut, 2 * documents.size());
            EXPECT_GE(files.cut, 1); // the act's name is too long for its column
            QTest::mouseClick(card.btnCancel, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
    }
}

} // namespace
} // namespace lotcardtest
