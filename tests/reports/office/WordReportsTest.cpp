// The case folder, the lot description and the register form 1.1 filled for a demo-town lot in
// a real office: the output saved in the lot's folder as the template's copy, the open document
// filled with the lot's values, the existing-file question, the address rules and values of
// every awkward kind.
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "reports/uKvOfficeReport.h"
#include "reports/uKvParams.h"
#include <QFile>
#include <QFileInfo>

namespace officereports {

namespace {

struct WordCase {
    int type;
    const char* templateName;
    const char* prefix;
};

const WordCase wordCases[] = {
    {2, "Дело.doc", "Координаты - "},
    {5, "Описание.doc", "Описание участка - "},
    {6, "Форма11.doc", "ЕГРЗ. Ф.1.1. - "},
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value as the word reports put it in and the text reader gives it back: trimmed, without
// line feeds, each carriage return a new line.
QString asRead(const QString& value)
{
    QString text = KvTrimBlanks(value);
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class WordReports : public OfficeReportTest, public ::testing::WithParamInterface<WordCase> {
protected:
    QString templatePath() const { return templateFolder + QString::fromUtf8(GetParam().templateName); }
    QString output(const QString& address) const
    {
        return lotFolder(address) + QString::fromUtf8(GetParam().prefix) + LotFolderName(address) + QStringLiteral(".doc");
    }
};

TEST_P(WordReports, TheOutputIsTheTemplatesCopyAndTheOpenDocumentHoldsTheLotsValues)
{
    ASSERT_EQ(run(GetParam().type), QString());
    EXPECT_TRUE(asked.empty());
    const QString out = output(address());
    ASSERT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
    const QString templateText = documentText(templatePath());
    EXPECT_EQ(documentText(out), templateText);

    const QString filled = documentText(savedWordDocument());
    int placed = 0;
    for (const auto& [kind, name] : templateNames()) {
        const QString placeholder = ParamPlaceholder(name);
        EXPECT_FALSE(filled.contains(placeholder)) << name.toStdString();
        const QString value = asRead(hostText(kind, name));
        if (templateText.contains(placeholder) && !value.isEmpty()) {
            EXPECT_TRUE(filled.contains(value)) << name.toStdString() << ": " << value.toStdString();
            ++placed;
        }
    }
    EXPECT_GE(placed, 10);
    EXPECT_TRUE(servers.words.back()->isAlive());
}

// The case folder's template names all 22 values.
TEST_F(OfficeReportTest, TheCaseFolderTemplateHoldsEveryParameter)
{
    const QString text = documentText(templateFolder + QStringLiteral("Дело.doc"));
    for (const auto& [kind, name] : templateNames())
        EXPECT_TRUE(text.contains(ParamPlaceholder(name))) << name.toStdString();
}

TEST_P(WordReports, ExistingOutputYesOpensItNoReplacesItCancelQuits)
{
    const QString old = office::test::newTestFolder(QStringLiteral("old-%1").arg(GetParam().type));
    office::test::writeUtf8(old + QStringLiteral("/old.fodt"),
                            office::test::flatTextDocument({QStringLiteral("Прежний документ: [ADDRESS]")}));
    const QString oldDoc = office::test::convert({old + QStringLiteral("/old.fodt")}, QStringLiteral("doc:MS Word 97"), old).first();
    const QString out = output(address());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(out).absolutePath()));

    struct Case {
        forms::MessageBox::Result answer;
        const char* result;
    };
    const Case cases[] = {{forms::MessageBox::Result::Cancel, "silent"},
                          {forms::MessageBox::Result::Yes, ""},
                          {forms::MessageBox::Result::No, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        QFile::remove(out);
        ASSERT_TRUE(QFile::copy(oldDoc, out));
        const QByteArray before = bytesOf(out);
        asked.clear();
        answer = c.answer;
        const size_t made = servers.words.size();
        EXPECT_EQ(run(GetParam().type), QString::fromLatin1(c.result));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QStringLiteral("Файл %1 уже существует.\rОткрыть имеющийся файл?\r"
                                                "(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)")
                                     .arg(out));
        EXPECT_EQ(asked[0].caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(asked[0].icon, forms::MessageBox::Icon::Warning);
        EXPECT_EQ(asked[0].buttons, forms::MessageBox::Buttons::YesNoCancel);
        ASSERT_EQ(servers.words.size(), made + 1);
        switch (c.answer) {
        case forms::MessageBox::Result::Cancel:
            EXPECT_EQ(bytesOf(out), before);
            EXPECT_FALSE(servers.words.back()->isAlive());
            break;
        case forms::MessageBox::Result::Yes:
            EXPECT_EQ(bytesOf(out), before);
            EXPECT_EQ(documentText(savedWordDocument()),
                      QStringLiteral("Прежний документ: ") + asRead(hostText(pkLot, QStringLiteral("ADDRESS"))));
            break;
        default: {
            EXPECT_EQ(documentText(out), documentText(templatePath()));
            const QString filled = documentText(savedWordDocument());
            EXPECT_FALSE(filled.contains(QStringLiteral("Прежний")));
            EXPECT_TRUE(filled.contains(address()));
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OfficeReports, WordReports, ::testing::ValuesIn(wordCases),
                         [](const ::testing::TestParamInfo<WordCase>& info) { return std::to_string(info.param.type); });

// The folder and file names of the three report kinds' address rules.
TEST_F(OfficeReportTest, AddressesNameTheFolderAndTheFileAsEachReportKindSays)
{
    struct Case {
        const char* address;
        int type;
        const char* file; // below the report root
    };
    const Case cases[] = {
        {"ул. Мира, 5/1:А", 2, "ул. Мира, 5_1_А/Координаты - ул. Мира, 5_1_А.doc"},
        {"  пер. Тихий, 3  ", 2, "пер. Тихий, 3/Координаты - пер. Тихий, 3.doc"},
        {"  пер. Тихий, 3  ", 8, "  пер. Тихий, 3  /Расписки -   пер. Тихий, 3  .doc"},
        {"  пер. Тихий, 3  ", 9, "  пер. Тихий, 3  /Координаты -   пер. Тихий, 3  .xls"},
        {" \t ", 5, "Без адреса/Описание участка - Без адреса.doc"},
        {"", 9, "Без адреса/Координаты - Без адреса.xls"},
        {"..", 6, "__/ЕГРЗ. Ф.1.1. - __.doc"},
        {"a|b\\c\"d$e", 8, "a_b_c_d_e/Расписки - a_b_c_d_e.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        valueOverrides[QStringLiteral("ADDRESS")] = QString::fromUtf8(c.address);
        EXPECT_EQ(run(c.type), QString());
        EXPECT_TRUE(QFileInfo(reportRoot + QString::fromUtf8(c.file)).isFile()) << c.file;
    }
    EXPECT_EQ(QDir(reportRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);
}

// Values holding their own placeholder, quotes, brackets, line breaks, 10,000 characters and
// characters outside code page 1251 are put in exactly as given.
TEST_F(OfficeReportTest, AwkwardValuesGoInExactly)
{
    QString longText;
    for (int i = 1; longText.size() < 10000; ++i)
        longText += QStringLiteral("Смежник №%1; ").arg(i);
    // 10,000 characters that do not end with a blank (the reports trim values).
    longText = longText.left(9999) + QLatin1Char('.');
    valueOverrides[QStringLiteral("CUSTOMER")] = QStringLiteral("ООО «[CUSTOMER]» \"Кавычки\" 'одинарные'");
    valueOverrides[QStringLiteral("DOCS")] = QStringLiteral("[скобки] (круглые) {фигурные} <угловые> & \\ / * ? [DOCS");
    valueOverrides[QStringLiteral("NEIGHBOURS")] = longText;
    valueOverrides[QStringLiteral("TARGET")] = QStringLiteral("Ωμέγα ẞ 中文 😀 ∑");
    valueOverrides[QStringLiteral("PZ")] = QStringLiteral("ПЗ 1\r\nПЗ 2\r\nПЗ 3");
    valueOverrides[QStringLiteral("FIRM_NAME")] = QStringLiteral("   ");
    ASSERT_EQ(run(2), QString());
    const QString filled = documentText(savedWordDocument());
    EXPECT_TRUE(filled.contains(QStringLiteral("ООО «[CUSTOMER]» \"Кавычки\" 'одинарные'")));
    EXPECT_EQ(filled.count(QStringLiteral("[CUSTOMER]")), 1);
    EXPECT_TRUE(filled.contains(QStringLiteral("[скобки] (круглые) {фигурные} <угловые> & \\ / * ? [DOCS")));
    EXPECT_TRUE(filled.contains(QStringLiteral("Смежные землепользователи: ") + longText))
        << filled.mid(filled.indexOf(QStringLiteral("Смежные")), 200).toStdString();
    EXPECT_EQ(filled.count(longText), 1);
    EXPECT_TRUE(filled.contains(QStringLiteral("Ωμέγα ẞ 中文 😀 ∑")));
    EXPECT_TRUE(filled.contains(QStringLiteral("ПЗ 1\nПЗ 2\nПЗ 3")));
    EXPECT_TRUE(filled.startsWith(QStringLiteral("\n"))) << "the blank firm name leaves an empty first line";
}

// Lot values holding the placeholders of names that come before or after them in the tables,
// their own, or brackets alone: each goes in exactly, and no placeholder of the template is left.
TEST_F(OfficeReportTest, ValuesHoldingOtherPlaceholdersGoInExactly)
{
    const QString folder = office::test::newTestFolder(QStringLiteral("cross-template"));
    office::test::writeUtf8(folder + QStringLiteral("/cross.fodt"),
                            office::test::flatTextDocument(
                                {QStringLiteral("Адрес: [ADDRESS]; заказчик: [CUSTOMER]; приборы: [WARES]; дата: [DATE]."),
                                 QStringLiteral("[ADDRESS][CUSTOMER][WARES]")}));
    valueOverrides[QStringLiteral("REPORT_TEMPLATE_LOT_FORM11")] =
        office::test::convert({folder + QStringLiteral("/cross.fodt")}, QStringLiteral("doc:MS Word 97"), folder).first();
    struct Case {
        const char* address;
        const char* customer;
        const char* wares;
        const char* date;
    };
    const Case cases[] = {
        {"ул. [CUSTOMER] 5", "ООО [WARES]", "[DATE] и [ADDRESS]", "[FIRM_NAME]"}, // later and earlier names
        {"ул. [ADDRESS] 7", "[CUSTOMER]", "[WARES]", "[DATE]"},                   // their own
        {"[", "]", "[]", "[ ]"},                                                  // brackets alone
        {"ул. Мира [CUST", "OMER]", "ИЯ]", "31.12.2026"},                         // parts of one
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf8(c.address), customer = QString::fromUtf8(c.customer),
                      wares = QString::fromUtf8(c.wares), date = QString::fromUtf8(c.date);
        SCOPED_TRACE(address.toStdString());
        valueOverrides[QStringLiteral("ADDRESS")] = address;
        valueOverrides[QStringLiteral("CUSTOMER")] = customer;
        valueOverrides[QStringLiteral("WARES")] = wares;
        valueOverrides[QStringLiteral("DATE")] = date;
        ASSERT_EQ(run(6), QString());
        EXPECT_EQ(documentText(savedWordDocument()),
                  QStringLiteral("Адрес: ") + address + QStringLiteral("; заказчик: ") + customer
                      + QStringLiteral("; приборы: ") + wares + QStringLiteral("; дата: ") + date
                      + QStringLiteral(".\n") + address + customer + wares);
    }
}

// A template without some placeholders: they are simply not there; a placeholder of a name
// outside the tables stays; a name the host has no value for is removed.
TEST_F(OfficeReportTest, ATemplateWithoutSomePlaceholdersFillsWhatItHas)
{
    const QString folder = office::test::newTestFolder(QStringLiteral("partial-template"));
    office::test::writeUtf8(folder + QStringLiteral("/part.fodt"),
                            office::test::flatTextDocument({QStringLiteral("Участок [ADDRESS]"),
                                                            QStringLiteral("Чужая метка [OWNER] и [WARES]"),
                                                            QStringLiteral("Без значения: <[FIRM_BOSS_NAME]>")}));
    const QString part = office::test::convert({folder + QStringLiteral("/part.fodt")}, QStringLiteral("doc:MS Word 97"), folder).first();
    valueOverrides[QStringLiteral("REPORT_TEMPLATE_LOT_FORM11")] = part;
    valueOverrides[QStringLiteral("FIRM_BOSS_NAME")] = forms::Variant::null();
    ASSERT_EQ(run(6), QString());
    EXPECT_EQ(documentText(savedWordDocument()),
              QStringLiteral("Участок ") + address() + QStringLiteral("\nЧужая метка [OWNER] и ")
                  + hostText(pkLot, QStringLiteral("WARES")) + QStringLiteral("\nБез значения: <>"));
}

} // namespace

} // namespace officereports
