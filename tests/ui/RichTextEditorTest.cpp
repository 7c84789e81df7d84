// The rich-text editor as the operator meets it: opened through EditRtfText on a word-processor
// text, driven by real key and mouse events, closed through its question.
#include "RtfFixtures.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/rtf/Indents.h"
#include "kit/rtf/Rtf.h"
#include "map/uKvEzScene.h"
#include "TypeText.h"
#include "ui/uKvRichTextEd.h"
#include "ui/uKvRichTextRuler.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using Result = forms::MessageBox::Result;

// Runs steps once the editor's modal loop runs; a watchdog ends that loop should a step fail.
int shownRuns = 0;
void whileShown(const std::function<void(TKvRichTextEditor&)>& steps)
{
    const int run = ++shownRuns;
    QTimer::singleShot(0, [steps] {
        TKvRichTextEditor& e = RichTextEditor();
        QApplication::setActiveWindow(&e);
        steps(e);
    });
    QTimer::singleShot(20000, [run] {
        TKvRichTextEditor& e = RichTextEditor();
        if (run == shownRuns && e.isVisible()) {
            ADD_FAILURE() << "the editor was still open";
            forms::MessageBox::ResponderScope no([](const auto&) { return Result::No; });
            e.close();
        }
    });
}

// Closes the editor answering the closing question; the questions asked are recorded.
void closeAnswering(TKvRichTextEditor& e, Result answer, QStringList* asked = nullptr)
{
    forms::MessageBox::ResponderScope scope([&](const forms::MessageBox::Request& r) {
        if (asked)
            *asked << r.caption + QLatin1Char('|') + r.text;
        return answer;
    });
    QTest::keyClick(&e, Qt::Key_X, Qt::AltModifier);
}

gis::RichText writerEntity()
{
    gis::RichText entity({10, -10}, {190, -60});
    entity.setRtf(rtftest::writerRtf(QStringLiteral("formatted")));
    return entity;
}

std::unique_ptr<QTextDocument> documentOf(const QByteArray& rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    rtf::readRtf(rtf, doc.get());
    return doc;
}

QString firstLine(const QByteArray& rtf)
{
    QTextDocument doc;
    rtf::readRtf(rtf, &doc);
    return doc.begin().text();
}

TEST(RichTextEditor, TheWindowHasItsMenusCommandsToolBarRulerAndStatusBar)
{
    TKvRichTextEditor& e = RichTextEditor();
    EXPECT_EQ(&e, &RichTextEditor()) << "one editor for the whole program";
    EXPECT_EQ(e.FileName(), QStringLiteral("Безымянный"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Безымянный - ") + QCoreApplication::applicationName());
    EXPECT_EQ(e.size(), QSize(724, 209));
    QStringList menus;
    for (QAction* a : e.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Редактировать")}));
    struct Cmd {
        QAction* action;
        const char* caption;
        QKeySequence key;
        bool enabled;
    };
    const Cmd cmds[] = {
        {e.FileNewCmd, "&Новый", QKeySequence(Qt::CTRL | Qt::Key_N), false},
        {e.FileOpenCmd, "&Открыть...", QKeySequence(Qt::CTRL | Qt::Key_O), false},
        {e.FileSaveCmd, "&Сохранть", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {e.FileSaveAsCmd, "Сохранить &как...", QKeySequence(), false},
        {e.FilePrintCmd, "&Печатать", QKeySequence(Qt::CTRL | Qt::Key_P), true},
        {e.FileExitCmd, "З&акрыть", QKeySequence(Qt::ALT | Qt::Key_X), true},
        {e.EditFontCmd, "&Шрифт...", QKeySequence(), true},
    };
    for (const Cmd& c : cmds) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->shortcut(), c.key) << c.caption;
        EXPECT_EQ(c.action->isEnabled(), c.enabled) << c.caption;
    }
    // Three menu items carry captions of their own and run their commands.
    const auto captions = [](const QMenuBar* bar, int menu) {
        QStringList items;
        for (const QAction* a : bar->actions()[menu]->menu()->actions())
            items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return items;
    };
    EXPECT_EQ(captions(e.menuBar(), 0),
              (QStringList{QStringLiteral("&Открыть... (off)"), QStringLiteral("&Сохранить (off)"),
                           QStringLiteral("Сохранить &как... (off)"), QStringLiteral("&Печать"), QString(),
                           QStringLiteral("З&акрыть")}));
    EXPECT_EQ(captions(e.menuBar(), 1).first(), QStringLiteral("&Отмена (off)"));
    EXPECT_EQ(captions(e.menuBar(), 1).mid(1),
              (QStringList{QString(), QStringLiteral("Вырезать (off)"), QStringLiteral("&Копировать (off)"),
                           QStringLiteral("&Вставить") + (e.EditPasteCmd->isEnabled() ? QString() : QStringLiteral(" (off)")),
                           QString(), QStringLiteral("&Шрифт...")}));
    EXPECT_EQ(e.StatusBar->panelCount(), 3);
    EXPECT_EQ(e.StatusBar->panelWidth(0), 120);
    EXPECT_EQ(e.StatusBar->panelWidth(1), 60);
    EXPECT_EQ(e.StatusBar->panelWidth(2), 50);
    EXPECT_EQ(e.BoldButton->toolTip(), QStringLiteral("Жирный"));
    EXPECT_EQ(e.CenterAlign->toolTip(), QStringLiteral("По центру"));
    EXPECT_EQ(e.BulletsButton->toolTip(), QStringLiteral("Формат параграфов"));
    EXPECT_TRUE(e.Ruler->FirstInd && e.Ruler->LeftInd && e.Ruler->RightInd);
}

// The tool bar in its groups, each item with its hint; the file buttons are off, the others on.
TEST(RichTextEditor, TheToolBarHoldsItsCommandsAndControlsInTheirGroups)
{
    TKvRichTextEditor& e = RichTextEditor();
    QStringList items;
    for (QAction* a : e.ToolBar->actions()) {
        if (a->isSeparator()) {
            items << QStringLiteral("|");
            continue;
        }
        QWidget* w = e.ToolBar->widgetForAction(a);
        const auto* button = qobject_cast<QToolButton*>(w);
        const bool enabled = button ? button->isEnabled() && (!button->defaultAction() || button->defaultAction()->isEnabled())
                                    : w->isEnabled();
        const QString name = button && button->defaultAction() ? button->defaultAction()->objectName() : w->objectName();
        items << name + QLatin1Char(':') + w->toolTip() + (enabled ? QString() : QStringLiteral(" (off)"));
    }
    const QString paste = e.EditPasteCmd->isEnabled() ? QString() : QStringLiteral(" (off)");
    EXPECT_EQ(items, (QStringList{
                         QStringLiteral("FileNewCmd:Новый файл (off)"),
                         QStringLiteral("FileOpenCmd:Открыть существующий файл (off)"),
                         QStringLiteral("FileSaveCmd:Сохранть текущий файл (off)"),
                         QStringLiteral("FilePrintCmd:Печатать текущий файл"),
                         QStringLiteral("|"),
                         QStringLiteral("EditCutCmd:Вырезать выделенное (off)"),
                         QStringLiteral("EditCopyCmd:Скопировать вырезанное в буфер обмена (off)"),
                         QStringLiteral("EditPasteCmd:Вставить из буфера обмена") + paste,
                         QStringLiteral("EditUndoCmd:Отменить последнее действие (off)"),
                         QStringLiteral("|"),
                         QStringLiteral("FontName:Шрифт"),
                         QStringLiteral("FontSize:Размер шрифта"),
                         QStringLiteral("|"),
                         QStringLiteral("BoldButton:Жирный"),
                         QStringLiteral("ItalicButton:Курсив"),
                         QStringLiteral("UnderlineButton:Подчеркнутый"),
                         QStringLiteral("|"),
                         QStringLiteral("LeftAlign:По левому краю"),
                         QStringLiteral("CenterAlign:По центру"),
                         QStringLiteral("RightAlign:По правому краю"),
                         QStringLiteral("|"),
                         QStringLiteral("BulletsButton:Формат параграфов"),
                     }));
    EXPECT_EQ(e.FontName->statusTip(), QStringLiteral("Выбрать шрифт"));
    EXPECT_EQ(e.FontSize->statusTip(), QStringLiteral("Установить размер шрифта"));
}

TEST(RichTextEditor, YesHandsTheTypedAndFormattedTextBackToTheEntity)
{
    gis::RichText entity = writerEntity();
    QStringList asked;
    whileShown([&](TKvRichTextEditor& e) {
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.Editor->document()->begin().text(), QStringLiteral("План земельного участка"));
        EXPECT_EQ(e.StatusBar->panelText(0), QStringLiteral("Строка:   1   Столбец:   1"));
        EXPECT_EQ(e.StatusBar->panelText(1), QString());
        QTest::keyClick(e.Editor, Qt::Key_End);
        typeText(e.Editor, QStringLiteral(" №"));
        QTest::mouseClick(e.BoldButton, Qt::LeftButton);
        EXPECT_FALSE(e.BoldButton->isChecked()) << "the heading is bold: the button turns bold off";
        QTest::mouseClick(e.BoldButton, Qt::LeftButton);
        typeText(e.Editor, QStringLiteral("15"));
        EXPECT_EQ(e.StatusBar->panelText(0), QStringLiteral("Строка:   1   Столбец:  28"));
        EXPECT_EQ(e.StatusBar->panelText(1), QStringLiteral("Изменен"));
        // The second paragraph, made right-aligned through its button.
        QTest::keyClick(e.Editor, Qt::Key_Down);
        QTest::mouseClick(e.RightAlign, Qt::LeftButton);
        EXPECT_TRUE(e.RightAlign->isChecked());
        EXPECT_FALSE(e.CenterAlign->isChecked());
        closeAnswering(e, Result::Yes, &asked);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Подтверждение|Сохранить изменения?")});
    const auto owned = documentOf(entity.rtf());
    QTextDocument& doc = *owned;
    const QTextBlock heading = doc.begin();
    EXPECT_EQ(heading.text(), QStringLiteral("План земельного участка №15"));
    QTextCursor c(&doc);
    c.setPosition(heading.position() + heading.length() - 2);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Ячейка 1\tЯчейка 2")));
}

TEST(RichTextEditor, NoLeavesTheEntityAndCancelKeepsTheWindowOpen)
{
    gis::RichText entity = writerEntity();
    const QByteArray before = entity.rtf();
    whileShown([&](TKvRichTextEditor& e) {
        typeText(e.Editor, QStringLiteral("правка"));
        closeAnswering(e, Result::Cancel);
        EXPECT_TRUE(e.isVisible());
        closeAnswering(e, Result::No);
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
    EXPECT_EQ(entity.rtf(), before);
}

TEST(RichTextEditor, YesWithoutEditsWritesTheControlsFormAndThenStaysByteStable)
{
    gis::RichText entity = writerEntity();
    const QString writerText = documentOf(entity.rtf())->toPlainText();
    for (int pass = 0; pass < 2; ++pass) {
        const QByteArray before = entity.rtf();
        whileShown([](TKvRichTextEditor& e) { closeAnswering(e, Result::Yes); });
        ASSERT_TRUE(EditRtfText(entity, QString()));
        EXPECT_EQ(documentOf(entity.rtf())->toPlainText(), writerText);
        if (pass == 1) {
            EXPECT_EQ(entity.rtf(), before) << "the control's RTF of an unchanged text is the same";
        }
    }
}

TEST(RichTextEditor, WithAFileNameTheFileIsEditedAndSavedBeforeTheEntityReadsIt)
{
    const QString path = rtftest::scratchFolder() + QStringLiteral("/объект.rtf");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(rtftest::writerRtfPath(QStringLiteral("plain")), path));
    gis::RichText entity = writerEntity();
    whileShown([](TKvRichTextEditor& e) {
        EXPECT_TRUE(e.Editor->toPlainText().contains(QStringLiteral("Кадастровый квартал")));
        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ControlModifier);
        typeText(e.Editor, QStringLiteral("Новое "));
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(entity.rtf(), file.readAll());
    EXPECT_TRUE(firstLine(entity.rtf()).startsWith(QStringLiteral("Новое ")));
}

TEST(RichTextEditor, AnUnreadableFileEndsTheEditWithFalseAndNoMessage)
{
    gis::RichText entity = writerEntity();
    const QByteArray before = entity.rtf();
    int messages = 0;
    forms::MessageBox::ResponderScope scope([&](const auto&) {
        ++messages;
        return Result::No;
    });
    EXPECT_FALSE(EditRtfText(entity, rtftest::scratchFolder() + QStringLiteral("/нет/такого.rtf")));
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(entity.rtf(), before);
    EXPECT_FALSE(RichTextEditor().isVisible());
}

// The file's folder goes while the editor is open: Yes cannot write it, so the edit ends with
// False and no message, and the entity keeps its text.
TEST(RichTextEditor, AFileThatCannotBeWrittenEndsTheEditWithFalseAndNoMessage)
{
    const QString folder = rtftest::scratchFolder() + QStringLiteral("/уйдёт");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/объект.rtf");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(rtftest::writerRtfPath(QStringLiteral("plain")), path));
    gis::RichText entity = writerEntity();
    const QByteArray before = entity.rtf();
    QStringList asked;
    whileShown([&](TKvRichTextEditor& e) {
        typeText(e.Editor, QStringLiteral("правка"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        closeAnswering(e, Result::Yes, &asked);
    });
    EXPECT_FALSE(EditRtfText(entity, path));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Подтверждение|Сохранить изменения?")}) << "the closing question only";
    EXPECT_EQ(entity.rtf(), before);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(RichTextEditor, FileShortcutsDoNothing)
{
    gis::RichText entity = writerEntity();
    whileShown([](TKvRichTextEditor& e) {
        forms::FileDialog::ResponderScope dialogs([](const auto&) -> std::optional<QString> {
            ADD_FAILURE() << "no file dialog";
            return std::nullopt;
        });
        const QString text = e.Editor->toPlainText();
        for (Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_S})
            QTest::keyClick(e.Editor, key, Qt::ControlModifier);
        EXPECT_EQ(e.Editor->toPlainText(), text);
        EXPECT_EQ(e.FileName(), QStringLiteral("Безымянный"));
        closeAnswering(e, Result::No);
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
}

TEST(RichTextEditor, TheRulerShowsAndSetsTheParagraphsIndents)
{
    gis::RichText entity;
    entity.setRtf("{\\rtf1 \\li720\\fi-360\\ri400 first paragraph\\par\\pard second}");
    whileShown([](TKvRichTextEditor& e) {
        TKvRichTextRuler* r = e.Ruler;
        // first 18 pt, other lines 18 pt further, right 20 pt.
        EXPECT_EQ(r->FirstInd->x(), 24 + 2);
        EXPECT_EQ(r->LeftInd->x(), 48 + 2);
        EXPECT_EQ(r->RightInd->x(), r->width() - 34 - 6);

        // Drag the left marker 40 px to the right.
        const int half = r->LeftInd->width() / 2;
        QTest::mousePress(r->LeftInd, Qt::LeftButton, {}, QPoint(half, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(half + 40, 3), r->LeftInd->mapToGlobal(QPointF(half + 40, 3)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r->LeftInd, &move);
        QTest::mouseRelease(r->LeftInd, Qt::LeftButton, {}, QPoint(half, 3));
        const int leftMarker = 50 + 40;
        const rtf::ParaIndents after = rtf::fromBlockFormat(e.Editor->textCursor().blockFormat());
        EXPECT_DOUBLE_EQ(after.first, 18);
        EXPECT_DOUBLE_EQ(after.left, std::trunc((leftMarker + half - 6) / (4.0 / 3.0)) - 18);
        EXPECT_EQ(r->LeftInd->x(), static_cast<int>((after.first + after.left) * 4 / 3) + 2) << "refreshed";

        // The first-line marker to x = 6 - half: first line at 0, other lines stay.
        QTest::mousePress(r->FirstInd, Qt::LeftButton, {}, QPoint(half, 3));
        QMouseEvent back(QEvent::MouseMove, QPointF(half - 26 + 6 - 2, 3), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r->FirstInd, &back);
        QTest::mouseRelease(r->FirstInd, Qt::LeftButton, {}, QPoint(half, 3));
        const rtf::ParaIndents first = rtf::fromBlockFormat(e.Editor->textCursor().blockFormat());
        EXPECT_DOUBLE_EQ(first.first + first.left, after.first + after.left);
        EXPECT_LT(first.first, 18);

        // The second paragraph has no indents: the markers follow the caret.
        QTest::keyClick(e.Editor, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(r->FirstInd->x(), 2);
        EXPECT_EQ(r->LeftInd->x(), 2);
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    QTextDocument doc;
    rtf::readRtf(entity.rtf(), &doc);
    EXPECT_GT(doc.begin().blockFormat().leftMargin(), 48);
}

TEST(RichTextEditor, TheRightMarkerFollowsTheRightEdgeAndSetsTheRightIndent)
{
    gis::RichText entity;
    entity.setRtf("{\\rtf1 \\ri400 first paragraph\\par\\pard second}");
    const QSize before = RichTextEditor().size();
    whileShown([&](TKvRichTextEditor& e) {
        TKvRichTextRuler* r = e.Ruler;
        // The text rectangle lies 6 pixels inside the text area's left and right edges.
        const QRect viewport = e.Editor->viewport()->geometry();
        EXPECT_EQ(viewport.left() - e.Editor->frameWidth(), 6);
        EXPECT_EQ(e.Editor->width() - e.Editor->frameWidth() - e.Editor->verticalScrollBar()->width() - 1 - viewport.right(), 6);

        // A wider window: the ruler's line stretches and the right marker keeps its distance.
        e.resize(before.width() + 200, before.height());
        QApplication::processEvents();
        EXPECT_EQ(r->Bevel->width(), r->width() - 2 * r->Bevel->x());
        EXPECT_EQ(r->RightInd->x(), r->width() - 34 - 6);

        // The right marker dragged 40 pixels to the left.
        const int half = r->RightInd->width() / 2;
        QTest::mousePress(r->RightInd, Qt::LeftButton, {}, QPoint(half, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(half - 40, 3), r->RightInd->mapToGlobal(QPointF(half - 40, 3)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r->RightInd, &move);
        QTest::mouseRelease(r->RightInd, Qt::LeftButton, {}, QPoint(half, 3));
        const int marker = r->width() - 40 - 40;
        const rtf::ParaIndents after = rtf::fromBlockFormat(e.Editor->textCursor().blockFormat());
        EXPECT_DOUBLE_EQ(after.right, std::trunc((r->width() + half - marker - 2) / (4.0 / 3.0)) - 12);
        EXPECT_EQ(r->RightInd->x(), r->width() - static_cast<int>((after.right + 6) * 4 / 3) - 6) << "refreshed";
        e.resize(before);
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    QTextDocument doc;
    rtf::readRtf(entity.rtf(), &doc);
    EXPECT_GT(doc.begin().blockFormat().rightMargin(), 20 * 4 / 3.0);
    EXPECT_EQ(doc.lastBlock().blockFormat().rightMargin(), 0);
}

// Run again by the test below with a file as the program's first argument.
TEST(RichTextEditorChild, TheProgramsFirstArgumentIsOpenedOnShowing)
{
    if (!qEnvironmentVariableIsSet("KV_RTF_CHILD"))
        GTEST_SKIP() << "run by RichTextEditor.AFileGivenToTheProgramIsOpenedWhenTheEditorShows";
    const QString file = QCoreApplication::arguments().value(1);
    gis::RichText entity;
    entity.setRtf("{\\rtf1 entity text}");
    whileShown([&](TKvRichTextEditor& e) {
        EXPECT_EQ(e.Editor->toPlainText(), QStringLiteral("План земельного участка")) << "the file replaced the entity's text";
        EXPECT_EQ(e.FileName(), file);
        EXPECT_EQ(e.windowTitle(), QFileInfo(file).fileName() + QStringLiteral(" - ") + QCoreApplication::applicationName());
        EXPECT_EQ(e.StatusBar->panelText(1), QString()) << "not modified";
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    EXPECT_EQ(firstLine(entity.rtf()), QStringLiteral("План земельного участка"));
}

TEST(RichTextEditor, AFileGivenToTheProgramIsOpenedWhenTheEditorShows)
{
    const QString file = rtftest::scratchFolder() + QStringLiteral("/аргумент.rtf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'eb\\'e0\\'ed \\'e7\\'e5\\'ec\\'e5\\'eb\\'fc\\'ed\\'ee\\'e3\\'ee \\'f3\\'f7\\'e0\\'f1\\'f2\\'ea\\'e0}");
    out.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_RTF_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {file, QStringLiteral("--gtest_filter=RichTextEditorChild.TheProgramsFirstArgumentIsOpenedOnShowing")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(RichTextEditor, BulletsAndTheFontSizeBoxActOnTheText)
{
    gis::RichText entity;
    entity.setRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\fs20 один\\par два}");
    whileShown([](TKvRichTextEditor& e) {
        EXPECT_EQ(e.FontSize->value(), 10);
        QTest::mouseClick(e.BulletsButton, Qt::LeftButton);
        EXPECT_TRUE(e.Editor->textCursor().currentList());
        QTest::keyClick(e.Editor, Qt::Key_End, Qt::ShiftModifier);
        e.FontSize->setValue(14);
        QTest::keyClick(e.Editor, Qt::Key_Down);
        EXPECT_FALSE(e.BulletsButton->isChecked());
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    EXPECT_TRUE(entity.rtf().contains("\\pnlvlblt"));
    QTextDocument doc;
    rtf::readRtf(entity.rtf(), &doc);
    ASSERT_TRUE(doc.begin().textList());
    EXPECT_FALSE(doc.begin().next().textList());
    QTextCursor c(&doc);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 14);
}

// A file dragged onto the editor and dropped there.
void dropFile(TKvRichTextEditor& e, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &event);
}

TEST(RichTextEditor, ADroppedFileOpensAtOnceOrAfterTheQuestionWhenChanged)
{
    const QString dropped = rtftest::writerRtfPath(QStringLiteral("plain"));
    const auto drop = [&](TKvRichTextEditor& e) { dropFile(e, dropped); };
    gis::RichText entity;
    entity.setRtf("{\\rtf1 прежний}");
    whileShown([&](TKvRichTextEditor& e) {
        drop(e);
        EXPECT_TRUE(e.Editor->toPlainText().contains(QStringLiteral("Кадастровый квартал")));
        EXPECT_EQ(e.FileName(), dropped);
        EXPECT_TRUE(e.windowTitle().startsWith(QStringLiteral("plain.rtf - ")));

        typeText(e.Editor, QStringLiteral("изменено "));
        QStringList asked;
        {
            forms::MessageBox::ResponderScope cancel([&](const forms::MessageBox::Request& r) {
                asked << r.caption + QLatin1Char('|') + r.text;
                EXPECT_EQ(r.icon, forms::MessageBox::Icon::Question);
                return Result::Cancel;
            });
            e.Editor->document()->setPlainText(QStringLiteral("правка"));
            drop(e);
        }
        EXPECT_EQ(asked, QStringList{QStringLiteral("Подтверждение|Сохранить изменения в ") + dropped + QLatin1Char('?')});
        EXPECT_EQ(e.Editor->toPlainText(), QStringLiteral("правка")) << "Cancel opens nothing";
        {
            forms::MessageBox::ResponderScope no([](const auto&) { return Result::No; });
            drop(e);
        }
        EXPECT_TRUE(e.Editor->toPlainText().contains(QStringLiteral("Кадастровый квартал")));
        closeAnswering(e, Result::No);
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
}

// Yes to the question before a drop saves the changed text first: an untitled text through the
// save dialog, over an existing file only after "Заменить"; a named text into its file.
TEST(RichTextEditor, YesBeforeADropSavesTheChangedTextFirst)
{
    const QString folder = rtftest::scratchFolder() + QStringLiteral("/drops");
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/первый.rtf"), second = folder + QStringLiteral("/второй.rtf"),
                  target = folder + QStringLiteral("/сохранённый.rtf");
    for (const QString& path : {first, second}) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(rtftest::writerRtfPath(QStringLiteral("plain")), path));
    }
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("{\\rtf1 old}");
    old.close();
    const auto fileText = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? documentOf(file.readAll())->toPlainText() : QString();
    };

    gis::RichText entity;
    entity.setRtf("{\\rtf1 прежний}");
    whileShown([&](TKvRichTextEditor& e) {
        // Each test runs in a process of its own: the one editor is still untitled.
        if (e.FileName() != QStringLiteral("Безымянный")) {
            ADD_FAILURE() << "the editor already names " << e.FileName().toStdString();
            closeAnswering(e, Result::No);
            return;
        }
        QTest::keyClick(e.Editor, Qt::Key_End, Qt::ControlModifier);
        typeText(e.Editor, QStringLiteral(" текст"));
        const QString edited = e.Editor->toPlainText();
        QStringList asked, dialogs;
        {
            forms::MessageBox::ResponderScope yes([&](const forms::MessageBox::Request& r) {
                asked << r.text;
                return Result::Yes;
            });
            forms::FileDialog::ResponderScope save([&](const forms::FileDialog::Request& r) -> std::optional<QString> {
                dialogs << QStringLiteral("%1 %2 %3")
                               .arg(r.kind == forms::FileDialog::Kind::Save ? QStringLiteral("save") : QStringLiteral("other"),
                                    r.folder, r.filter);
                return target;
            });
            dropFile(e, first);
        }
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Сохранить изменения в Безымянный?"), QStringLiteral("Заменить ") + target}));
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("save ") + QCoreApplication::applicationDirPath() +
                                       QStringLiteral(" Файлы RTF (*.RTF)|*.RTF|Текстовые файлы (*.TXT)|*.TXT")});
        EXPECT_EQ(fileText(target), edited);
        EXPECT_TRUE(edited.endsWith(QStringLiteral(" текст")));
        EXPECT_EQ(e.FileName(), first) << "the dropped file opens after the save";
        EXPECT_TRUE(e.Editor->toPlainText().contains(QStringLiteral("Кадастровый квартал")));

        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ControlModifier);
        typeText(e.Editor, QStringLiteral("Правка "));
        {
            forms::MessageBox::ResponderScope yes([](const auto&) { return Result::Yes; });
            forms::FileDialog::ResponderScope none([](const auto&) -> std::optional<QString> {
                ADD_FAILURE() << "a named text is saved without the dialog";
                return std::nullopt;
            });
            dropFile(e, second);
        }
        EXPECT_TRUE(fileText(first).startsWith(QStringLiteral("Правка "))) << fileText(first).toStdString();
        EXPECT_EQ(e.FileName(), second);
        EXPECT_FALSE(e.Editor->toPlainText().startsWith(QStringLiteral("Правка ")));
        closeAnswering(e, Result::No);
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
}

QAction* menuItem(TKvRichTextEditor& e, const char* name)
{
    return e.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
}

TEST(RichTextEditor, TheEditCommandsFollowTheSelectionTheUndoAndTheClipboard)
{
    gis::RichText entity;
    entity.setRtf("{\\rtf1 }");
    QApplication::clipboard()->clear();
    whileShown([](TKvRichTextEditor& e) {
        EXPECT_FALSE(e.EditUndoCmd->isEnabled());
        EXPECT_FALSE(e.EditPasteCmd->isEnabled());
        typeText(e.Editor, QStringLiteral("межа"));
        EXPECT_TRUE(e.EditUndoCmd->isEnabled());
        EXPECT_TRUE(menuItem(e, "EditUndoCmdItem")->isEnabled()) << "the menu item follows its command";
        EXPECT_FALSE(e.EditCopyCmd->isEnabled());
        EXPECT_FALSE(e.EditCutCmd->isEnabled());
        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_TRUE(e.EditCopyCmd->isEnabled());
        EXPECT_TRUE(e.EditCutCmd->isEnabled());
        QTest::keyClick(e.Editor, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("межа"));
        EXPECT_TRUE(e.EditPasteCmd->isEnabled());
        QTest::keyClick(e.Editor, Qt::Key_End);
        QTest::keyClick(e.Editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e.Editor->toPlainText(), QStringLiteral("межамежа"));
        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(e.Editor, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(e.Editor->toPlainText(), QString());
        EXPECT_FALSE(e.EditCutCmd->isEnabled());
        menuItem(e, "EditUndoCmdItem")->trigger(); // "&Отмена" undoes the cut
        EXPECT_EQ(e.Editor->toPlainText(), QStringLiteral("межамежа"));
        closeAnswering(e, Result::No);
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
}

TEST(RichTextEditor, TheFontCommandAndTheFontBoxSetTheSelectionsFont)
{
    gis::RichText entity;
    entity.setRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}\\f0\\fs24\\b Граница\\b0  участка}");
    QStringList asked;
    whileShown([&](TKvRichTextEditor& e) {
        // A font the system lacks still shows its name.
        EXPECT_EQ(e.FontName->currentText(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(e.FontSize->value(), 12);
        QTest::keyClick(e.Editor, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        forms::FontDialog::ResponderScope fonts([&](const forms::FontDialog::Request& r) -> std::optional<forms::FontChoice> {
            asked << QStringLiteral("%1 %2 %3").arg(r.initial.font.family()).arg(r.initial.font.pointSize()).arg(r.initial.font.bold());
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSize(16);
            f.setItalic(true);
            return forms::FontChoice{f, QColor(0, 0, 255)};
        });
        e.EditFontCmd->trigger();
        EXPECT_EQ(e.FontSize->value(), 16) << "the tool bar is refreshed";
        EXPECT_TRUE(e.ItalicButton->isChecked());
        EXPECT_EQ(e.FontName->currentText(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(e.Editor->hasFocus());

        // The name box: the next word takes a listed family chosen with the keyboard.
        QTest::keyClick(e.Editor, Qt::Key_End);
        QTest::keyClick(e.Editor, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        const int listed = e.FontName->findText(QStringLiteral("DejaVu Sans Mono"));
        ASSERT_GE(listed, 0);
        e.FontName->setCurrentIndex(listed - 1);
        e.FontName->setFocus();
        QTest::keyClick(e.FontName, Qt::Key_Down);
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(EditRtfText(entity, QString()));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Times New Roman 12 1")});
    QTextDocument doc;
    rtf::readRtf(entity.rtf(), &doc);
    QTextCursor c(&doc);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(c.charFormat().fontPointSize(), 16);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(c.charFormat().fontPointSize(), 12);
}

TEST(RichTextEditor, PrintingPrintsTheTextUnderTheFileName)
{
    const QString pdf = rtftest::scratchFolder() + QStringLiteral("/editor-print.pdf");
    QFile::remove(pdf);
    gis::RichText entity = writerEntity();
    int setups = 0;
    forms::PrinterService::setSetupResponder([&](QPrinter& printer) {
        ++setups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QString fileName;
    whileShown([&](TKvRichTextEditor& e) {
        fileName = e.FileName(); // the name carries over from the edits before
        QTest::keyClick(e.Editor, Qt::Key_P, Qt::ControlModifier);
        closeAnswering(e, Result::No);
    });
    EXPECT_FALSE(EditRtfText(entity, QString()));
    forms::PrinterService::setSetupResponder({});
    forms::PrinterService::instance().printer().setOutputFileName(QString());
    EXPECT_EQ(setups, 1);
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("План земельного участка")));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           ") + fileName)) << "the job's title\n" << info.toStdString();
}

TEST(RichTextEditor, TheScenesTextObjectsOpenTheEditor)
{
    SetEditRtfText(EditRtfText);
    TKvEzScene scene;
    const gis::RichText entity = writerEntity();
    scene.AddObject(QStringLiteral("header"), TKvEzObject::CreateFromEntity(nullptr, 0, &entity, {}));
    const int index = 0;
    whileShown([](TKvRichTextEditor& e) {
        EXPECT_EQ(e.Editor->document()->begin().text(), QStringLiteral("План земельного участка"));
        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ControlModifier);
        typeText(e.Editor, QStringLiteral("Новый "));
        closeAnswering(e, Result::Yes);
    });
    ASSERT_TRUE(scene.EditObjectText(index));
    EXPECT_EQ(firstLine(static_cast<gis::RichText&>(*scene.GetObject(index)->Entity).rtf()),
              QStringLiteral("Новый План земельного участка"));
    SetEditRtfText(nullptr);
}

} // namespace
