// The signature template editor driven by real events: its window, the question on closing,
// the parameter menu, loading a text file and writing the template back.
#include "ModalDriver.h"
#include "TypeText.h"
#include "reports/uKvMemoEditorForm.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

std::unique_ptr<QApplication> kvCreateTestApplication(int& argc, char** argv)
{
    return std::make_unique<forms::Application>(argc, argv);
}

using lotplantest::driveModal;
using Box = forms::MessageBox;

namespace {

const QByteArray kTemplate = forms::toCp1251(QStringLiteral("Исполнитель: [EXECUTOR]\r\nДата: [DATE]\r\n"));

class TemplateEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dir = folder.path() + QLatin1Char('/');
        path = dir + QStringLiteral("План_подписи.txt");
        write(path, kTemplate);
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& e) { failures.push_back(QString::fromUtf8(e.what())); });
    }
    void TearDown() override { forms::Application::setUnhandledExceptionHandler(nullptr); }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Runs the editor on the template; answers holds the answers to its questions in turn.
    bool edit(std::vector<Box::Result> answers, const std::function<void(TKvMemoEditorForm&)>& steps)
    {
        const Box::ResponderScope scope([this, answers](const Box::Request& r) mutable {
            boxes.push_back(r);
            if (answers.empty())
                return Box::Result::No;
            const Box::Result a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        bool result = false;
        EXPECT_TRUE(driveModal<TKvMemoEditorForm>([&] { result = KvEditSignatureTemplate(path); }, steps));
        return result;
    }

    QTemporaryDir folder;
    QString dir, path;
    std::vector<Box::Request> boxes;
    std::vector<QString> failures;
};

QAction* menuItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST_F(TemplateEditor, AMissingTemplateFailsBeforeTheEditorOpens)
{
    QFile::remove(path);
    try {
        KvEditSignatureTemplate(path);
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Невозможно открыть файл-шаблон %1!").arg(path));
    }
    EXPECT_EQ(lotplantest::shownWindow<TKvMemoEditorForm>(), nullptr);
}

TEST_F(TemplateEditor, ClosingUnchangedStillAsksAndYesRewritesTheSameText)
{
    const bool saved = edit({Box::Result::Yes}, [](TKvMemoEditorForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Шаблон подписи"));
        EXPECT_EQ(form.size(), QSize(466, 349));
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Исполнитель: [EXECUTOR]\nДата: [DATE]\n"));
        form.acExit->trigger();
    });
    EXPECT_TRUE(saved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранить изменения?"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(boxes[0].icon, Box::Icon::Question);
    EXPECT_EQ(boxes[0].buttons, Box::Buttons::YesNoCancel);
    EXPECT_EQ(bytes(), kTemplate);
}

TEST_F(TemplateEditor, CancelKeepsTheEditorOpenAndNoLeavesTheFile)
{
    const bool saved = edit({Box::Result::Cancel, Box::Result::No}, [](TKvMemoEditorForm& form) {
        QTest::keyClick(form.Memo, Qt::Key_End, Qt::ControlModifier);
        typeText(form.Memo, QStringLiteral("Подпись"));
        form.close();
        EXPECT_TRUE(form.isVisible());
        form.close();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(bytes(), kTemplate);
}

TEST_F(TemplateEditor, EditsAreWrittenBackInCodePage1251WithCrLf)
{
    const bool saved = edit({Box::Result::Yes}, [](TKvMemoEditorForm& form) {
        QTest::keyClick(form.Memo, Qt::Key_End, Qt::ControlModifier);
        typeText(form.Memo, QStringLiteral("Подпись ____"));
        form.close();
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(bytes(), kTemplate + forms::toCp1251(QStringLiteral("Подпись ____\r\n")));
}

TEST_F(TemplateEditor, AParameterReplacesTheSelectionAsOneUndoableEdit)
{
    edit({Box::Result::No}, [](TKvMemoEditorForm& form) {
        QMenu* custom = form.miCustom;
        EXPECT_EQ(custom->title(), QStringLiteral("Дополнительно"));
        ASSERT_EQ(custom->actions().size(), 1);
        QMenu* insert = custom->actions()[0]->menu();
        ASSERT_NE(insert, nullptr);
        EXPECT_EQ(insert->title(), QStringLiteral("Вставить параметр"));
        const QList<QAction*> items = insert->actions();
        ASSERT_EQ(items.size(), 5 + 1 + 17);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Текущая дата"));
        EXPECT_TRUE(items[5]->isSeparator());
        EXPECT_EQ(items[6]->text(), QStringLiteral("Адрес"));
        EXPECT_EQ(items[22]->text(), QStringLiteral("Приборы"));

        // "[EXECUTOR]" selected with the keyboard and replaced by the area's placeholder.
        QTest::keyClick(form.Memo, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(form.Memo, Qt::Key_Right);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(form.Memo, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(form.Memo->textCursor().selectedText(), QStringLiteral("[EXECUTOR]"));
        menuItem(insert, QStringLiteral("Площадь"))->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Исполнитель: [AREA]\nДата: [DATE]\n"));
        // The caret stands after the inserted text; one undo takes the whole insertion back,
        // the selected text included.
        EXPECT_EQ(form.Memo->textCursor().position(), 13 + 6);
        EXPECT_FALSE(form.Memo->textCursor().hasSelection());
        form.Memo->setFocus();
        form.ActionList->updateAll();
        ASSERT_TRUE(form.Undo->isEnabled());
        form.Undo->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Исполнитель: [EXECUTOR]\nДата: [DATE]\n"));
        form.ActionList->updateAll();
        EXPECT_FALSE(form.Undo->isEnabled());
        // A common parameter at the caret; the second "Район" finds the first such caption.
        QTest::keyClick(form.Memo, Qt::Key_End, Qt::ControlModifier);
        menuItem(insert, QStringLiteral("Название организации"))->trigger();
        EXPECT_TRUE(form.Memo->toPlainText().endsWith(QStringLiteral("\n[FIRM_NAME]")));
        form.close();
    });
    EXPECT_EQ(bytes(), kTemplate);
}

TEST_F(TemplateEditor, LoadingATextReplacesTheMemoAndAFailureKeepsIt)
{
    const QString other = dir + QStringLiteral("Другой.txt");
    write(other, forms::toCp1251(QStringLiteral("Главный инженер\r\n[FIRM_BOSS_NAME]")));
    std::vector<forms::FileDialog::Request> dialogs;
    std::optional<QString> chosen = other;
    const forms::FileDialog::ResponderScope files([&](const forms::FileDialog::Request& r) {
        dialogs.push_back(r);
        return chosen;
    });
    edit({Box::Result::Ok, Box::Result::No}, [&](TKvMemoEditorForm& form) {
        form.acLoad->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Главный инженер\n[FIRM_BOSS_NAME]"));
        chosen = dir + QStringLiteral("нет такого.txt");
        form.acLoad->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Главный инженер\n[FIRM_BOSS_NAME]"));
        chosen.reset();
        form.acLoad->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Главный инженер\n[FIRM_BOSS_NAME]"));
        form.close();
    });
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Текстовые файлы|*.txt"));
    EXPECT_EQ(dialogs[0].defaultExtension, QStringLiteral("txt"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Невозможно загрузить текст из файла %1").arg(dir + QStringLiteral("нет такого.txt")));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(boxes[0].icon, Box::Icon::Error);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Сохранить изменения?"));
    EXPECT_EQ(bytes(), kTemplate);
}

TEST_F(TemplateEditor, ATextTheCodePageCannotHoldIsRefusedWhileTheEditorHoldsIt)
{
    const bool saved = edit({Box::Result::Yes, Box::Result::Ok, Box::Result::No}, [](TKvMemoEditorForm& form) {
        QTest::keyClick(form.Memo, Qt::Key_End, Qt::ControlModifier);
        form.Memo->insertPlainText(QStringLiteral("Подпись ✓"));
        form.close();
        EXPECT_TRUE(form.isVisible());
        form.close();
    });
    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("«✓»"))) << boxes[1].text.toStdString();
    EXPECT_EQ(boxes[1].icon, Box::Icon::Warning);
    EXPECT_EQ(bytes(), kTemplate);
}

TEST_F(TemplateEditor, TheEditCommandsActOnTheMemo)
{
    edit({Box::Result::No}, [](TKvMemoEditorForm& form) {
        ASSERT_EQ(form.miEdit->title(), QStringLiteral("Правка"));
        EXPECT_EQ(form.miText->title(), QStringLiteral("Текст"));
        EXPECT_EQ(form.Delete->hint(), QStringLiteral("Удалить|Удалить выделенный текчт"));
        EXPECT_EQ(form.Cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        form.Memo->setFocus();
        form.ActionList->updateAll();
        EXPECT_FALSE(form.Copy->isEnabled());
        form.SelectAll->trigger();
        form.ActionList->updateAll();
        EXPECT_TRUE(form.Copy->isEnabled());
        form.Copy->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Исполнитель: [EXECUTOR]\nДата: [DATE]\n"));
        form.Delete->trigger();
        EXPECT_EQ(form.Memo->toPlainText(), QString());
        form.ActionList->updateAll();
        EXPECT_TRUE(form.Paste->isEnabled());
        form.Paste->trigger();
        form.Paste->trigger();
        EXPECT_EQ(form.Memo->toPlainText().count(QStringLiteral("[DATE]")), 2);
        form.close();
    });
}
