// Receipts and notices for a demo-town lot in a real office: one filled copy per owner, page
// after page, each with its owner's name and document; the lot's values untrimmed with line
// feeds made blanks; the operator's clipboard untouched.
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "reports/uKvParams.h"
#include <QClipboard>
#include <QGuiApplication>

namespace officereports {

namespace {

using Owners = std::vector<std::pair<QString, QString>>;


TEST_F(OfficeReportTest, ReceiptsGiveOneCopyPerOwnerInTheDatabasesOrder)
{
    struct Case {
        Owners owners;
    };
    const Case cases[] = {
        {{}},
        {{{QStringLiteral("Иванов Иван Иванович"), QStringLiteral("№ 12 от 01.02.2003")}}},
        {{{QStringLiteral("Петров Пётр Петрович"), QStringLiteral("№ 7 от 05.03.2006")},
          {QStringLiteral("Сидорова Анна Павловна"), QString()},
          {QStringLiteral("ООО \"Луч\""), QStringLiteral("   ")}}},
    };
    const QString templateText = documentText(templateFolder + QStringLiteral("Расписки_Извещения.doc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owners.size());
        setOwners(c.owners);
        answer = forms::MessageBox::Result::No;
        ASSERT_EQ(run(8), QString());
        const QString filled = savedWordDocument();
        if (c.owners.empty()) {
            EXPECT_EQ(documentText(filled), templateText);
            continue;
        }
        EXPECT_EQ(office::test::documentPageCount(filled), int(c.owners.size()));
        const QStringList pages = office::test::documentPagesText(filled).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), qsizetype(c.owners.size()));
        for (size_t i = 0; i < c.owners.size(); ++i) {
            const QString page = pages[qsizetype(i)];
            const auto& [name, document] = c.owners[i];
            EXPECT_TRUE(page.contains(QStringLiteral("Я, ") + name + QLatin1Char(','))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Уважаемый(ая) ") + name + QLatin1Char('!'))) << page.toStdString();
            if (KvTrimBlanks(document).isEmpty()) {
                EXPECT_FALSE(page.contains(QStringLiteral("доверенность"))) << page.toStdString();
            } else {
                EXPECT_TRUE(page.contains(QStringLiteral("доверенность ") + document)) << page.toStdString();
            }
            for (const QString& other : {QStringLiteral("[NAME]"), QStringLiteral("[DOCUMENT]"), QStringLiteral("[ADDRESS]"),
                                         QStringLiteral("[FIRM_NAME]"), QStringLiteral("[DATE]")})
                EXPECT_FALSE(page.contains(other)) << other.toStdString();
            EXPECT_TRUE(page.contains(hostText(pkCommon, QStringLiteral("FIRM_NAME"))));
            for (size_t j = 0; j < c.owners.size(); ++j) {
                if (j != i) {
                    EXPECT_FALSE(page.contains(c.owners[j].first)) << j;
                }
            }
        }
    }
}

TEST_F(OfficeReportTest, ReceiptsKeepValuesUntrimmedWithLineFeedsAsBlanksAndNeverTouchTheClipboard)
{
    setOwners({{QStringLiteral("Кузнецов\nК. К."), QStringLiteral("№ 1\r\nот 2")}, {QStringLiteral("Орлова О. О."), QString()}});
    valueOverrides[QStringLiteral("CUSTOMER")] = QStringLiteral("  Заказчик\r\nвторой строкой  ");
    valueOverrides[QStringLiteral("EXECUTOR")] = QStringLiteral("Ωμέγα [EXECUTOR] «кавычки»");
    QGuiApplication::clipboard()->setText(QStringLiteral("буфер оператора"));
    ASSERT_EQ(run(8), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("буфер оператора"));
    const QString filled = documentText(savedWordDocument());
    EXPECT_TRUE(filled.contains(QStringLiteral("Я, Кузнецов К. К., доверенность № 1\n от 2, получил(а)"))) << filled.toStdString();
    EXPECT_TRUE(filled.contains(QStringLiteral("по заказу   Заказчик\n второй строкой   проводятся"))) << filled.toStdString();
    EXPECT_EQ(filled.count(QStringLiteral("Исполнитель работ: Ωμέγα [EXECUTOR] «кавычки»")), 2);
    EXPECT_TRUE(filled.contains(QStringLiteral("Я, Орлова О. О., , получил(а)")));
}

// Lot and owner values holding each other's placeholders go into every copy exactly; a copy's
// values are never searched again when the next copy is filled.
TEST_F(OfficeReportTest, ReceiptsPutValuesHoldingOtherPlaceholdersInExactly)
{
    setOwners({{QStringLiteral("[DOCUMENT] Иванов"), QStringLiteral("[NAME]")},
               {QStringLiteral("[ADDRESS]"), QStringLiteral("№ [DOCUMENT] [")}});
    const QString address = QStringLiteral("ул. [NAME], [CUSTOMER] ]");
    valueOverrides[QStringLiteral("ADDRESS")] = address;
    valueOverrides[QStringLiteral("CUSTOMER")] = QStringLiteral("[DATE] [EXECUTOR]");
    valueOverrides[QStringLiteral("EXECUTOR")] = QStringLiteral("[FIRM_NAME]");
    ASSERT_EQ(run(8), QString());
    // The pages' text with the lines the page layout broke joined again.
    const QStringList pages = office::test::documentPagesText(savedWordDocument())
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QString names[] = {QStringLiteral("[DOCUMENT] Иванов"), QStringLiteral("[ADDRESS]")};
    const QString documents[] = {QStringLiteral("доверенность [NAME]"), QStringLiteral("доверенность № [DOCUMENT] [")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Я, ") + names[i] + QStringLiteral(", ") + documents[i]
                                      + QStringLiteral(", получил(а) извещение о проведении работ по установлению границ "
                                                       "земельного участка по адресу: ")
                                      + address + QStringLiteral(" (кадастровый")))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Уважаемый(ая) ") + names[i] + QStringLiteral("!")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("по заказу [DATE] [EXECUTOR] проводятся")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Исполнитель работ: [FIRM_NAME]")));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("[KADASTR_PLAN_NUMBER]")));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("[REGION_NAME]")));
    }
}

TEST_F(OfficeReportTest, ReceiptsWithoutALotIdOrOnAnExistingDocumentFillNothing)
{
    const QString templateText = documentText(templateFolder + QStringLiteral("Расписки_Извещения.doc"));
    setOwners({{QStringLiteral("Иванов И. И."), QString()}, {QStringLiteral("Петров П. П."), QString()}});
    valueOverrides[QStringLiteral("LOT_ID")] = forms::Variant();
    ASSERT_EQ(run(8), QString());
    EXPECT_EQ(documentText(savedWordDocument()), templateText);

    valueOverrides.erase(QStringLiteral("LOT_ID"));
    answer = forms::MessageBox::Result::Yes;
    ASSERT_EQ(run(8), QString());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(documentText(savedWordDocument()), templateText);
}

} // namespace

} // namespace officereports
