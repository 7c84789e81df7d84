// The lot plan's editors reached from its preview window, driven by real events: the
// signature template from the "Действия" menu, the table fonts, and the coordinate table
// opened on the page's table.
#include "LotPlanFixture.h"
#include "ModalDriver.h"
#include "app/uKvModal.h"
#include "reports/uKvCoordTableSettingsEditor.h"
#include "reports/uKvMemoEditorForm.h"
#include "reports/uKvPointParams.h"
#include "reports/uKvPointsDataSet.h"
#include "reports/uKvReportTableEditor.h"
#include "ui/uDBGrid.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QFileInfo>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace lotplantest;
using Box = forms::MessageBox;

namespace {

class LotPlanEditors : public LotPlanTest {
protected:
    void SetUp() override
    {
        LotPlanTest::SetUp();
        report = Run();
        ASSERT_NE(report, nullptr);
        window = Preview(report);
        ASSERT_NE(window, nullptr);
    }
    // The command of the window's "Действия" menu with that caption.
    QAction* menuCommand(const QString& Caption) const
    {
        QMenu* menu = window->GetCustomActionsMenu();
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text() == Caption)
                return a;
        return nullptr;
    }
    std::unique_ptr<gis::TableEntity> pageTable() const
    {
        std::unique_ptr<gis::Entity> entity = PageEntity(report, QStringLiteral("COORD_TABLE"));
        if (!entity || entity->kind() != gis::Kind::Table)
            return nullptr;
        return std::unique_ptr<gis::TableEntity>(static_cast<gis::TableEntity*>(entity.release()));
    }
    QString footerText() const
    {
        const std::unique_ptr<gis::Entity> footer = PageEntity(report, QStringLiteral("FOOTER"));
        const auto* text = dynamic_cast<const gis::TrueTypeText*>(footer.get());
        return text ? text->text() : QString();
    }
    void clickItem(const QString& Name) const { ClickPageItem(report, Name); }

    TKvLotObjectMapReport* report = nullptr;
    TKvMapReportPreviewForm* window = nullptr;
};

} // namespace

TEST_F(LotPlanEditors, TheSignatureTemplateIsEditedAndTheFooterFollows)
{
    const QString path = templates + TKvLotObjectMapReport::FooterTemplate;
    QAction* command = menuCommand(QStringLiteral("Редактировать шаблон подписи..."));
    ASSERT_NE(command, nullptr);
    std::vector<Box::Request> asked;
    const Box::ResponderScope boxes([&](const Box::Request& r) {
        asked.push_back(r);
        return Box::Result::Yes;
    });
    const bool ran = driveModal<TKvMemoEditorForm>([&] { command->trigger(); }, [](TKvMemoEditorForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Шаблон подписи"));
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Исполнитель [EXECUTOR]\n[FIRM_NAME], [DATE]\n"));
        // A line with the lot's address at the end, put in through the parameter menu.
        QTest::keyClick(form.Memo, Qt::Key_End, Qt::ControlModifier);
        QMenu* insert = form.miCustom->actions().at(0)->menu();
        ASSERT_NE(insert, nullptr);
        for (QAction* a : insert->actions())
            if (a->text() == QStringLiteral("Адрес"))
                a->trigger();
        form.acExit->trigger();
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Сохранить изменения?"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), forms::toCp1251(QStringLiteral("Исполнитель [EXECUTOR]\r\n[FIRM_NAME], [DATE]\r\n[ADDRESS]\r\n")));
    EXPECT_EQ(footerText(), QStringLiteral("Исполнитель Петров П.П.\r\nООО \"Кадастр\", 31.12.2026\r\nул. Садовая, 5\r\n"));
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanEditors, AMissingSignatureTemplateIsToldAndTheFooterStays)
{
    const QString path = templates + TKvLotObjectMapReport::FooterTemplate;
    const QString before = footerText();
    ASSERT_TRUE(QFile::remove(path));
    QAction* command = menuCommand(QStringLiteral("Редактировать шаблон подписи..."));
    ASSERT_NE(command, nullptr);
    command->trigger();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], QStringLiteral("Невозможно открыть файл-шаблон %1!").arg(path));
    EXPECT_EQ(shownWindow<TKvMemoEditorForm>(), nullptr);
    EXPECT_EQ(footerText(), before);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(LotPlanEditors, TheTableFontsAreEditedInTheirDialogAndTheTableIsRebuilt)
{
    QAction* command = menuCommand(QStringLiteral("Натройка таблицы координат..."));
    ASSERT_NE(command, nullptr);
    const std::unique_ptr<gis::TableEntity> before = pageTable();
    ASSERT_NE(before, nullptr);
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case c : {Case{"cancel", false}, Case{"ok", true}}) {
        int shownCell = 0, shownTitle = 0;
        bool contourHidden = false;
        const TKvModalRunnerScope runner([&](QDialog& dialog) {
            auto& form = dynamic_cast<TKvCoordTableSettingsEditor&>(dialog);
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            shownTitle = form.UpDown1->position();
            shownCell = form.UpDown3->position();
            contourHidden = !form.gbContour->isVisible();
            // Two steps up for the cells, one down for the title.
            QTest::mouseClick(form.UpDown3->upButton(), Qt::LeftButton);
            QTest::mouseClick(form.UpDown3->upButton(), Qt::LeftButton);
            QTest::mouseClick(form.UpDown1->downButton(), Qt::LeftButton);
            QTest::mouseClick(c.ok ? form.btnOK : form.btnCancel, Qt::LeftButton);
            return dialog.result();
        });
        command->trigger();
        EXPECT_EQ(shownTitle, 10) << c.name;
        EXPECT_EQ(shownCell, 10) << c.name;
        EXPECT_TRUE(contourHidden) << c.name;
        EXPECT_EQ(report->TableFonts.CellFont.pointSize(), c.ok ? 12 : 10) << c.name;
        EXPECT_EQ(report->TableFonts.TitleFont.pointSize(), c.ok ? 9 : 10) << c.name;
    }
    const std::unique_ptr<gis::TableEntity> after = pageTable();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->column(1).cellFont.height(), before->column(1).cellFont.height());
    EXPECT_NE(after->column(1).titleFont.height(), before->column(1).titleFont.height());
    EXPECT_EQ(after->topLeft(), before->topLeft());
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanEditors, TheCoordinateTableIsEditedOnACopyThatOkKeepsAndCancelDrops)
{
    const std::unique_ptr<gis::TableEntity> before = pageTable();
    ASSERT_NE(before, nullptr);
    const QString firstNumber = before->cell(0, 0);
    struct Case {
        const char* name;
        bool ok;
        const char* typed;
    };
    for (const Case c : {Case{"cancel", false, "99"}, Case{"ok", true, "7"}}) {
        clickItem(QStringLiteral("COORD_TABLE"));
        window->ActionList->updateAll();
        ASSERT_TRUE(window->acEditObject->isEnabled()) << c.name;
        const bool ran = driveModal<TKvReportTableEditor>([&] { window->acEditObject->trigger(); },
            [&](TKvReportTableEditor& form) {
                EXPECT_EQ(form.windowTitle(), QStringLiteral("Таблица координат"));
                TsxDBGrid& grid = *form.DBGrid;
                QApplication::setActiveWindow(&form);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                grid.setFocus();
                // The first point's number, typed over.
                ASSERT_EQ(grid.currentIndex().row(), 0);
                QTest::keyClicks(&grid, QString::fromLatin1(c.typed).left(1));
                ASSERT_NE(grid.activeEditor(), nullptr);
                QTest::keyClicks(grid.activeEditor(), QString::fromLatin1(c.typed).mid(1));
                QTest::mouseClick(c.ok ? form.btnOK : form.btnCancel, Qt::LeftButton);
            });
        EXPECT_TRUE(ran) << c.name;
        const std::unique_ptr<gis::TableEntity> table = pageTable();
        ASSERT_NE(table, nullptr) << c.name;
        EXPECT_EQ(table->cell(0, 0), c.ok ? QString::fromLatin1(c.typed) : firstNumber) << c.name;
        EXPECT_EQ(report->PointTable->GetRowField(1, TkvPointsDataSet::fnNumber),
            c.ok ? QString::fromLatin1(c.typed) : firstNumber)
            << c.name;
        EXPECT_FALSE(report->PointTable->isEditing()) << c.name;
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(LotPlanEditors, ThePointParametersDialogSetsTheMarkersSizeAndFill)
{
    TKvLotDecorator* decorator = Decorator(report);
    ASSERT_NE(decorator, nullptr);
    ASSERT_FALSE(decorator->Points->Items.empty());
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    struct Case {
        const char* name;
        const char* typed; // over the whole size text; null: Cancel
        int fillItem;
        double size;       // afterwards
        int fill;
        bool fails;
    };
    const Case cases[] = {
        {"cancel", nullptr, 1, 0.75, 0, false},
        {"comma", "1,5", 1, 1.5, 1, false},
        {"point", "2.", 2, 2.0, 2, false},
        {"empty", "", 0, 2.0, 2, true},
    };
    for (const Case& c : cases) {
        QString shownSize;
        int shownFill = -1;
        failures.clear();
        const TKvModalRunnerScope runner([&](QDialog& dialog) {
            auto& form = dynamic_cast<TKvPointParamsForm&>(dialog);
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            shownSize = form.edSize->text();
            shownFill = form.cbPointFill->currentIndex();
            form.edSize->setFocus();
            form.edSize->selectAll();
            QTest::keyClick(form.edSize, Qt::Key_Backspace);
            if (c.typed)
                QTest::keyClicks(form.edSize, QString::fromLatin1(c.typed));
            form.cbPointFill->setCurrentIndex(c.fillItem);
            QTest::mouseClick(c.typed ? form.btnOk : form.btnCancel, Qt::LeftButton);
            return dialog.result();
        });
        const double sizeBefore = decorator->PointSize;
        if (c.name == std::string("cancel")) {
            EXPECT_EQ(sizeBefore, 0.75);
        }
        // A size that spells no number fails as a conversion error.
        try {
            decorator->DoCommand(dcPointParams);
        } catch (const std::exception& e) {
            failures.push_back(QString::fromUtf8(e.what()));
        }
        EXPECT_EQ(shownSize, forms::format(QStringLiteral("%3.1f"), sizeBefore).trimmed()) << c.name;
        EXPECT_EQ(decorator->PointSize, c.size) << c.name;
        EXPECT_EQ(int(decorator->PointFill), c.fill) << c.name;
        EXPECT_EQ(failures, c.fails ? std::vector<QString>{QStringLiteral("'' is not a valid floating point value")}
                                    : std::vector<QString>{})
            << c.name;
        // Every marker of the map is of the size and fill the decorator holds.
        const TKvEzObject& first = *decorator->Points->Items.front().Object;
        const gis::Box marker = first.Layer->recordExtent(first.ID);
        EXPECT_NEAR(marker.width(), decorator->PointSize, 1e-9) << c.name;
    }
    forms::setDecimalSeparatorOverride(std::nullopt);
}
