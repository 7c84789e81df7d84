// The lot plan's report file: the bytes it writes, reading it back to the same page, elements
// looked up by name, the failures' messages, and the existing-file question.
#include "LotPlanFixture.h"
#include "reports/uKvPointsDataSet.h"
#include "reports/uKvReportFile.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <clocale>
#include <functional>

using namespace lotplantest;

namespace {

QByteArray ReadBytes(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

// The top-level elements of a report file's text, each whole, in file order. Only for files
// the program wrote (no nesting of a name inside itself at top level).
QList<QByteArray> TopElements(const QByteArray& Bytes)
{
    QList<QByteArray> elements;
    int at = 0;
    while (at < Bytes.size()) {
        int nameEnd = at + 1;
        while (nameEnd < Bytes.size() && Bytes[nameEnd] != ' ' && Bytes[nameEnd] != '/' && Bytes[nameEnd] != '>')
            ++nameEnd;
        const QByteArray name = Bytes.mid(at + 1, nameEnd - at - 1);
        const int tagEnd = int(Bytes.indexOf('>', at));
        int end;
        if (Bytes[tagEnd - 1] == '/') {
            end = tagEnd + 1;
        } else {
            // Skip nested elements of the same name.
            const QByteArray open = '<' + name, close = "</" + name + '>';
            int depth = 1, pos = tagEnd + 1;
            while (depth > 0) {
                const int nextClose = int(Bytes.indexOf(close, pos));
                int nextOpen = int(Bytes.indexOf(open, pos));
                while (nextOpen >= 0 && Bytes[nextOpen + open.size()] != ' ' && Bytes[nextOpen + open.size()] != '>'
                    && Bytes[nextOpen + open.size()] != '/')
                    nextOpen = int(Bytes.indexOf(open, nextOpen + 1));
                if (nextOpen >= 0 && nextOpen < nextClose) {
                    const int e = int(Bytes.indexOf('>', nextOpen));
                    if (Bytes[e - 1] != '/')
                        ++depth;
                    pos = e + 1;
                } else {
                    --depth;
                    pos = nextClose + int(close.size());
                }
            }
            end = pos;
        }
        elements << Bytes.mid(at, end - at);
        at = end;
    }
    return elements;
}

QByteArray NameOf(const QByteArray& Element)
{
    const QRegularExpression re(QStringLiteral("^<([A-Za-z_]+)"));
    return re.match(QString::fromLatin1(Element)).captured(1).toLatin1();
}

// Name and page text of each page item on the page, in scene order.
QStringList PageTexts(TKvLotObjectMapReport* Report)
{
    QStringList texts;
    for (const auto& item : Report->PageScene->Items) {
        const TKvEzObject& object = *item.Object;
        QString text = item.Name;
        if (object.Layer) {
            const std::unique_ptr<gis::Entity> entity = object.Layer->loadEntity(object.ID);
            if (const auto* t = dynamic_cast<const gis::TrueTypeText*>(entity.get()))
                text += u'=' + t->text();
            if (entity)
                text += QStringLiteral(" @%1,%2").arg(entity->extent().x1, 0, 'f', 3).arg(entity->extent().y2, 0, 'f', 3);
        }
        texts << text;
    }
    return texts;
}

class LotPlanFileTest : public LotPlanTest {
protected:
    void SetUp() override
    {
        LotPlanTest::SetUp();
        boxes = std::make_unique<forms::MessageBox::ResponderScope>([this](const forms::MessageBox::Request& r) {
            asked.push_back(r);
            return answer;
        });
    }
    void TearDown() override
    {
        boxes.reset();
        LotPlanTest::TearDown();
    }
    std::unique_ptr<forms::MessageBox::ResponderScope> boxes;
    std::vector<forms::MessageBox::Request> asked;
    forms::MessageBox::Result answer = forms::MessageBox::Result::Cancel;
};

} // namespace

TEST_F(LotPlanFileTest, TheFileIsCp1251ElementsOneAfterAnotherInTheirOrder)
{
    TKvLotObjectMapReport* report = Run();
    const QByteArray bytes = ReadBytes(PlanFile());
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith(forms::toCp1251(QStringLiteral(
        "<system reptype=\"3\" version=\"1\"/><caption>План земельного участка - ул. Садовая, 5</caption>"
        "<scale>500</scale><scene_object "))))
        << bytes.left(200).toStdString();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains("<?xml"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // What the program writes is its own bytes again.
    EXPECT_EQ(forms::toCp1251(forms::fromCp1251(bytes)), bytes);

    QList<QByteArray> names;
    for (const QByteArray& element : TopElements(bytes))
        names << NameOf(element);
    const QList<QByteArray> expected{"system", "caption", "scale", "scene_object", "scene_object", "scene_object",
        "scene_object", "scene_object", "scene_object", "layers", "points", "point_labels", "line_labels", "user_text",
        "crosses", "map_object"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(bytes.contains("<layers><layer>REPORT</layer></layers>"));
    EXPECT_TRUE(bytes.contains("<points selected_index=\"-1\" visible=\"1\">"));

    // Saving again gives the same bytes; the window's save writes them under its name.
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    report->SaveToStream(again);
    EXPECT_EQ(again.data(), bytes);
}

TEST_F(LotPlanFileTest, AReopenedFileShowsTheSamePageAndWritesTheSameBytes)
{
    TKvLotObjectMapReport* built = Run();
    const QStringList page = PageTexts(built);
    EXPECT_EQ(built->PointTable->Rows().size(), 5u);
    const QByteArray bytes = ReadBytes(PlanFile());
    CloseWindows();

    TKvLotObjectMapReport* reopened = Open(PlanFile());
    ASSERT_TRUE(asked.empty()) << asked[0].text.toStdString();
    EXPECT_EQ(PageTexts(reopened), page);
    EXPECT_EQ(reopened->Caption, QStringLiteral("План земельного участка - ул. Садовая, 5"));
    EXPECT_EQ(Preview(reopened)->windowTitle(), reopened->Caption);
    EXPECT_EQ(Preview(reopened)->FileName(), PlanFile());
    EXPECT_EQ(reopened->PointTable->Rows().size(), 5u);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    reopened->SaveToStream(again);
    EXPECT_EQ(again.data(), bytes);
}

TEST_F(LotPlanFileTest, CaptionsAreEscapedAndUnsafeCharactersOnlyLeaveTheFileNames)
{
    const QString address = QStringLiteral("А&Б <В> \"Г\" 'Д' $/:\\|");
    params[QStringLiteral("ADDRESS")] = forms::Variant(address);
    TKvLotObjectMapReport* report = Run();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Caption, QStringLiteral("План земельного участка - ") + address);
    const QString safe = QStringLiteral("А&Б <В> _Г_ 'Д' _____");
    const QString file = FolderOf(safe) + QStringLiteral("План земельного участка - ") + safe + QStringLiteral(".kvr");
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains(forms::toCp1251(
        QStringLiteral("<caption>План земельного участка - А&amp;Б &lt;В&gt; &quot;Г&quot; 'Д' $/:\\|</caption>"))));
    CloseWindows();
    EXPECT_EQ(Open(file)->Caption, QStringLiteral("План земельного участка - ") + address);
}

TEST_F(LotPlanFileTest, BlankAndNullAddressesNameTheCaptionAndTheFolder)
{
    params[QStringLiteral("ADDRESS")] = forms::Variant(QString());
    EXPECT_EQ(Run()->Caption, QStringLiteral("План земельного участка"));
    EXPECT_TRUE(QFileInfo(FolderOf(QStringLiteral("Без адреса")) + QStringLiteral("План земельного участка.kvr")).isFile());
    params[QStringLiteral("ADDRESS")] = forms::Variant::null();
    EXPECT_EQ(Run()->Caption, QStringLiteral("План земельного участка - Без адреса"));
    EXPECT_TRUE(QFileInfo(FolderOf(QStringLiteral("Без адреса")) + QStringLiteral("План земельного участка - Без адреса.kvr"))
                    .isFile());
    EXPECT_TRUE(asked.empty());
}

TEST_F(LotPlanFileTest, TheScaleIsWrittenWithAFullStopWhateverTheLocale)
{
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The C library's numbers too, where the machine has a locale with a decimal comma.
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    TKvLotObjectMapReport* report = Run();
    report->SetScale(1234.5);
    Preview(report)->SetMapScale(1234.5);
    const QString file = root.filePath(QStringLiteral("scale.kvr"));
    report->SaveReportFile(file);
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains("<scale>1234.5</scale>")) << bytes.left(200).toStdString();
    CloseWindows();
    TKvLotObjectMapReport* reopened = Open(file);
    EXPECT_EQ(reopened->Scale, 1234.5);
    EXPECT_EQ(Preview(reopened)->MapScale(), 1234.5);
    // The scale text shows no decimals (the half rounded away from zero).
    const auto scale = PageEntity(reopened, QStringLiteral("SCALE"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(static_cast<gis::TrueTypeText&>(*scale).text(), QStringLiteral("Масштаб 1:1235"));
    std::setlocale(LC_ALL, oldLocale.c_str());
    QLocale::setDefault(oldDefault);
}

TEST_F(LotPlanFileTest, ElementsAreLookedUpByNameInAnyOrderAndOthersAreIgnored)
{
    TKvLotObjectMapReport* built = Run();
    const QStringList page = PageTexts(built);
    CloseWindows();
    const QList<QByteArray> elements = TopElements(ReadBytes(PlanFile()));
    ASSERT_GE(elements.size(), 4);

    // Caption and scale last, a second caption after the first, foreign elements between.
    // Page items keep their file order.
    QByteArray items;
    for (const QByteArray& element : elements)
        if (NameOf(element) == "scene_object")
            items += element;
    QByteArray shuffled = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<foreign a=\"1\"><caption>нет</caption></foreign>\n"
        + items;
    for (int i = elements.size() - 1; i >= 0; --i)
        if (NameOf(elements[i]) != "caption" && NameOf(elements[i]) != "scale" && NameOf(elements[i]) != "scene_object")
            shuffled += elements[i] + "\r\n  <other/>";
    shuffled += forms::toCp1251(QStringLiteral("<scale>1000</scale><caption>План &amp; копия</caption><caption>второй</caption>"));
    const QString file = root.filePath(QStringLiteral("shuffled.kvr"));
    WriteBytes(file, shuffled);

    TKvLotObjectMapReport* reopened = Open(file);
    ASSERT_TRUE(asked.empty()) << asked[0].text.toStdString();
    EXPECT_EQ(reopened->Caption, QStringLiteral("План & копия"));
    EXPECT_EQ(reopened->Scale, 1000);
    ASSERT_EQ(PageTexts(reopened).size(), page.size());
    EXPECT_EQ(PageTexts(reopened).first(), page.first());
    EXPECT_EQ(reopened->Decorator->GetExtent().x1, 997); // the crosses' arms about x = 1000
}

TEST_F(LotPlanFileTest, AFileWithoutPageItemsReopensWithAnEmptyPage)
{
    Run();
    CloseWindows();
    QByteArray bytes;
    for (const QByteArray& element : TopElements(ReadBytes(PlanFile())))
        if (NameOf(element) != "scene_object")
            bytes += element;
    const QString file = root.filePath(QStringLiteral("bare.kvr"));
    WriteBytes(file, bytes);
    TKvLotObjectMapReport* reopened = Open(file);
    ASSERT_TRUE(asked.empty()) << asked[0].text.toStdString();
    EXPECT_EQ(reopened->PageScene->GetCount(), 0);
    EXPECT_EQ(reopened->PageBox()->pageLayer()->liveCount(), 0);
    // The decorations are in the map.
    EXPECT_GT(reopened->MapLayer->liveCount(), 1);
}

TEST_F(LotPlanFileTest, HiddenSetsStayHiddenWhilePointSizeAndFillDoNot)
{
    TKvLotObjectMapReport* report = Run();
    TKvLotDecorator* decorator = Decorator(report);
    decorator->DoCommand(dcHidePointLabels);
    decorator->DoCommand(dcHideCrosses);
    decorator->PointSize = 2;
    decorator->PointFill = pfWhite;
    const QString file = root.filePath(QStringLiteral("hidden.kvr"));
    report->SaveReportFile(file);
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains("<point_labels selected_index=\"-1\" visible=\"0\">"));
    EXPECT_TRUE(bytes.contains("<crosses selected_index=\"-1\" visible=\"0\">"));
    EXPECT_FALSE(bytes.contains("point_size"));
    EXPECT_FALSE(bytes.contains("fill_points"));
    CloseWindows();
    TKvLotDecorator* reopened = Decorator(Open(file));
    EXPECT_FALSE(reopened->IsSetShown(dsPointLabels));
    EXPECT_FALSE(reopened->IsSetShown(dsCrosses));
    EXPECT_TRUE(reopened->IsSetShown(dsPoints));
    EXPECT_EQ(reopened->PointSize, 0.75);
    EXPECT_EQ(reopened->PointFill, pfBlack);
    // The hidden numbers are in the layer, unpainted.
    ASSERT_GT(reopened->PointLabels->GetCount(), 0);
    const TKvEzObject& number = *reopened->PointLabels->GetObject(0);
    EXPECT_TRUE(number.Layer && number.Layer->isLive(number.ID));
    EXPECT_FALSE(reopened->ShowsEntity(number.GetLayerName(), number.ID));
}

TEST_F(LotPlanFileTest, FailuresAreShownAndLeaveThePlanTheWindowAndTheFileAsTheyWere)
{
    TKvLotObjectMapReport* report = Run();
    const QStringList page = PageTexts(report);
    const QString caption = report->Caption;
    ASSERT_EQ(Preview(report)->FileName(), PlanFile());
    const QByteArray good = ReadBytes(PlanFile());
    QByteArray foreignType = good;
    foreignType.replace("reptype=\"3\"", "reptype=\"7\"");
    QByteArray noLot = good;
    noLot.replace("<layer>REPORT</layer>", "<layer>OTHER</layer>");

    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"wrong type", foreignType, QStringLiteral("Невозможно загрузить отчет,\rт.к. это не 'План земельного участка'!")},
        {"no system", good.mid(good.indexOf("<caption>")), QStringLiteral("Неверный формат отчета!")},
        {"empty", QByteArray(), QString()},
        {"garbage", QByteArray("\x01\x02<<<\xff", 7), QString()},
        {"truncated", good.left(good.size() / 2), QString()},
        {"broken stream", QByteArray(good).replace("<n>", "<n>x"), QString()},
        {"no report layer", noLot, QStringLiteral("Не задан слой для размещения объекта!")},
        {"missing", QByteArray("missing"), QString()},
    };
    QString answerFile;
    forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request&) -> std::optional<QString> { return answerFile; });
    for (const Case& c : cases) {
        asked.clear();
        answerFile = root.filePath(QStringLiteral("bad-%1.kvr").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
        if (c.bytes != "missing")
            WriteBytes(answerFile, c.bytes);
        const QByteArray before = ReadBytes(answerFile);
        // The window's open command, as the operator gives it.
        Preview(report)->acOpenFile->trigger();
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0].caption, QStringLiteral("Ошибка!")) << c.name;
        EXPECT_EQ(asked[0].icon, forms::MessageBox::Icon::Error) << c.name;
        EXPECT_EQ(asked[0].owner, nullptr) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(asked[0].text, c.message) << c.name;
        }
        if (c.bytes == "missing") {
            EXPECT_EQ(asked[0].text, QStringLiteral("Файл %1 не найден!").arg(answerFile));
        }
        // Nothing changed: the page, the caption, the window's file, the files on disk.
        EXPECT_EQ(PageTexts(report), page) << c.name;
        EXPECT_EQ(report->Caption, caption) << c.name;
        EXPECT_EQ(Preview(report)->FileName(), PlanFile()) << c.name;
        EXPECT_EQ(ReadBytes(answerFile), before) << c.name;
        EXPECT_EQ(ReadBytes(PlanFile()), good) << c.name;
    }
    EXPECT_TRUE(failures.empty());
    // A later save writes the plan's own file, not the one that failed.
    Preview(report)->acSaveFile->trigger();
    EXPECT_EQ(ReadBytes(PlanFile()), good);
}

TEST_F(LotPlanFileTest, TheExistingFileQuestionOpensReplacesOrCancels)
{
    Run();
    CloseWindows();
    const QByteArray first = ReadBytes(PlanFile());
    params[QStringLiteral("NEIGHBOURS")] = forms::Variant(QStringLiteral("земли запаса"));
    const QString question = QStringLiteral("Файл %1 уже существует.\rОткрыть имеющийся файл?\r"
                                            "(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)")
                                 .arg(PlanFile());
    auto neighbours = [](TKvLotObjectMapReport* Report) {
        const auto entity = PageEntity(Report, QStringLiteral("NEIGHBOURS"));
        return entity ? static_cast<gis::TrueTypeText&>(*entity).text() : QString();
    };

    // Cancel: no window, no message, the file as it was.
    answer = forms::MessageBox::Result::Cancel;
    bool aborted = false;
    try {
        Run();
    } catch (const forms::SilentAbort&) {
        aborted = true;
    }
    EXPECT_TRUE(aborted);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(asked[0].icon, forms::MessageBox::Icon::Warning);
    EXPECT_EQ(asked[0].buttons, forms::MessageBox::Buttons::YesNoCancel);
    EXPECT_EQ(ReadBytes(PlanFile()), first);
    CloseWindows();

    // Yes: the saved plan, with its old neighbours.
    answer = forms::MessageBox::Result::Yes;
    TKvLotObjectMapReport* reopened = Run();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(neighbours(reopened), QStringLiteral("Описание смежеств :\r\nот 1 до 2 земли города"));
    EXPECT_EQ(Preview(reopened)->FileName(), PlanFile());
    EXPECT_EQ(ReadBytes(PlanFile()), first);
    CloseWindows();

    // No: built anew and the file replaced at once.
    answer = forms::MessageBox::Result::No;
    TKvLotObjectMapReport* rebuilt = Run();
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(neighbours(rebuilt), QStringLiteral("Описание смежеств :\r\nземли запаса"));
    // The texts lie in the entities' byte streams: the file differs from the first one.
    EXPECT_NE(ReadBytes(PlanFile()), first);
    CloseWindows();
    EXPECT_EQ(neighbours(Open(PlanFile())), QStringLiteral("Описание смежеств :\r\nземли запаса"));
    EXPECT_TRUE(failures.empty());
}

// Failures while a plan is built: a missing header template and a report folder that cannot be
// made fail the print command with their messages, before any window is shown or any file
// written; a file that cannot be written leaves the plan shown unsaved.
TEST_F(LotPlanFileTest, BuildFailuresLeaveNoWindowNorFileAndAFailedSaveShowsThePlanUnsaved)
{
    const QString header = templates + TKvLotObjectMapReport::HeaderTemplate;
    const QString folder = FolderOf(QStringLiteral("ул. Садовая, 5"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"no header template", [&] { ASSERT_TRUE(QFile::remove(header)); },
            QStringLiteral("Невозможно прочитать файл %1: ").arg(header)},
        {"a file in the folder's place", [&] { WriteBytes(folder.chopped(1), "not a folder"); },
            QStringLiteral("Невозможно создать папку %1!").arg(folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(reports).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(reports));
        WriteHeaderTemplate(QStringLiteral("ПЛАН участка [ADDRESS]"));
        c.arrange();
        QString message;
        try {
            Run();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        for (const QPointer<TKvMapPreviewForm>& window : windows)
            EXPECT_TRUE(!window || !window->isVisible());
        QDirIterator files(reports, {QStringLiteral("*.kvr")}, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
        CloseWindows();
    }

    // The plan's file is a folder: No at the question builds the plan anew, its save fails and
    // the plan is shown with no file name.
    QDir(reports).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(PlanFile()));
    answer = forms::MessageBox::Result::No;
    TKvLotObjectMapReport* report = Run();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Preview(report)->isVisible());
    EXPECT_TRUE(Preview(report)->FileName().isEmpty()) << Preview(report)->FileName().toStdString();
    EXPECT_NE(PageEntity(report, QStringLiteral("HEADER")), nullptr);
    EXPECT_TRUE(QFileInfo(PlanFile()).isDir());
    EXPECT_TRUE(failures.empty());
}
