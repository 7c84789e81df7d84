// The hidden rich-text form filling a header template made by the word processor.
#include "RtfFixtures.h"
#include "kit/rtf/Error.h"
#include "map/uCommonUtils.h"
#include "reports/uKvRichEditForm.h"
#include <QFile>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(RichEditForm, IsAHiddenStayOnTopFormWithOneRichEdit)
{
    TfrmRichEdit form;
    EXPECT_EQ(form.objectName(), QStringLiteral("frmRichEdit"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("frmRichEdit"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.isVisible());
    ASSERT_TRUE(form.RichEdit);
    EXPECT_EQ(form.RichEdit->objectName(), QStringLiteral("RichEdit"));
}

TEST(RichEditForm, FillsTheSeventeenLotPlaceholdersAndGivesTheRichTextBack)
{
    TfrmRichEdit form;
    form.LoadFromFile(rtftest::writerRtfPath(QStringLiteral("header")));
    for (const QString& name : rtftest::lotPlaceholderNames()) {
        // A value may hold RTF's own characters, line breaks and even its placeholder.
        const QString value = name == QLatin1String("ADDRESS") ? QStringLiteral("г. Энск, ул. {Мира} \\ 5")
            : name == QLatin1String("NEIGHBOURS")             ? QStringLiteral("Иванов\r\nПетров [NEIGHBOURS]")
                                                               : QStringLiteral("v-") + name.toLower();
        RichEditReplaceAll(*form.RichEdit, QLatin1Char('[') + name.toLower() + QLatin1Char(']'), value);
    }
    const QByteArray stream = form.SaveToStream();
    EXPECT_TRUE(stream.startsWith("{\\rtf1"));

    const QString path = rtftest::scratchFolder() + QStringLiteral("/header-filled.rtf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream);
    file.close();
    const QString text = rtftest::officeText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Адрес: г. Энск, ул. {Мира} \\ 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА № v-lot_number")));
    EXPECT_TRUE(text.contains(QStringLiteral("Поле neighbours: Иванов\nПетров [NEIGHBOURS]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Поле wares: v-wares")));
    EXPECT_FALSE(text.contains(QStringLiteral("[WARES]")));
}

// The lot plan's header way: every lot placeholder at once, the values holding placeholders of
// names before and after them in the table, their own, and brackets alone.
TEST(RichEditForm, ValuesHoldingOtherPlaceholdersGoInExactly)
{
    TfrmRichEdit form;
    form.LoadFromFile(rtftest::writerRtfPath(QStringLiteral("header")));
    const std::map<QString, QString> special = {
        {QStringLiteral("ADDRESS"), QStringLiteral("ул. [WARES] 5")},
        {QStringLiteral("WARES"), QStringLiteral("[ADDRESS] [wares]")},
        {QStringLiteral("NEIGHBOURS"), QStringLiteral("[")},
        {QStringLiteral("LOT_NUMBER"), QStringLiteral("]")},
    };
    std::vector<std::pair<QString, QString>> values;
    for (const QString& name : rtftest::lotPlaceholderNames()) {
        const auto found = special.find(name);
        values.emplace_back(QLatin1Char('[') + name + QLatin1Char(']'),
                            found != special.end() ? found->second : QStringLiteral("v-") + name.toLower());
    }
    RichEditReplaceAllAtOnce(*form.RichEdit, values);
    const QString path = rtftest::scratchFolder() + QStringLiteral("/header-cross.rtf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(form.SaveToStream());
    file.close();
    const QString text = rtftest::officeText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Адрес: ул. [WARES] 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Поле wares: [ADDRESS] [wares]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Поле neighbours: [")));
    EXPECT_TRUE(text.contains(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА № ]")));
    // The two placeholders the values hold are there only inside those values.
    EXPECT_EQ(text.count(QStringLiteral("[WARES]")), 1);
    EXPECT_EQ(text.count(QStringLiteral("[ADDRESS]")), 1);
    for (const QString& name : rtftest::lotPlaceholderNames())
        if (name != QLatin1String("ADDRESS") && name != QLatin1String("WARES")) {
            EXPECT_FALSE(text.contains(QLatin1Char('[') + name + QLatin1Char(']'))) << name.toStdString();
        }
}

TEST(RichEditForm, AnUnreadableTemplateFailsAndKeepsTheText)
{
    TfrmRichEdit form;
    form.RichEdit->setPlainText(QStringLiteral("прежний"));
    EXPECT_THROW(form.LoadFromFile(rtftest::scratchFolder() + QStringLiteral("/нет.rtf")), rtf::Error);
    EXPECT_EQ(form.RichEdit->toPlainText(), QStringLiteral("прежний"));
}

} // namespace
