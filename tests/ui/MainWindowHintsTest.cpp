// What the main window shows in its hints and on its buttons: the lot hint on its lines by
// either hint path, the buttons' own hints, pictures that stand out when enabled, and the tree
// and the map that agree after a Ctrl+click.
#include "MainWindowFixture.h"
#include "app/uKvModuleResource.h"
#include "app/uKvPaintedIcons.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ControlBar.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "tests/support/TextFit.h"
#include "ui/uKvAerial.h"
#include "ui/uKvViewAbout.h"
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

const QString kLotHint = QStringLiteral(
    "ул. Ленина, 1\rПлощадь: 1250.5 кв.м.\rБ-XII-7\rГеодезист: Петров\rКадастровый план №: 12:34:56");

struct HintFixture : WindowFixture {
    HintFixture()
    {
        forms::setDecimalSeparatorOverride(QLatin1Char('.'));
        openWindow();
        view().MainView->setView(-10, -10, 470, 320);
        QCoreApplication::processEvents();
    }
    ~HintFixture() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// The tip label Qt shows, as the operator sees it.
QLabel* shownTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    return nullptr;
}

TEST(MainWindowHints, TheLotHintShowsItsFiveLinesByEitherHintPath)
{
    HintFixture fixture;
    TKvGISView& view = fixture.view();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    fixture.map().setCurrentLayer(QStringLiteral("LOTS"));
    // First through the application's hint hook, then through the map's own hint event.
    for (const char* path : {"application hook", "map view"}) {
        SCOPED_TRACE(path);
        if (path == std::string("map view"))
            forms::HintHook::setHandler(nullptr);
        QToolTip::hideText();
        const QPoint at = fixture.pixelOf(25, 30);
        QHelpEvent help(QEvent::ToolTip, at, view.MainView->mapToGlobal(at));
        QApplication::sendEvent(view.MainView, &help);
        ASSERT_TRUE(QToolTip::isVisible());
        const QStringList lines = QToolTip::text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines, kLotHint.split(QLatin1Char('\r')));
        EXPECT_FALSE(QToolTip::text().contains(QLatin1Char('\r')));
        // Drawn on five lines: the tip is as tall as five lines of its font.
        const QLabel* tip = shownTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_GE(tip->sizeHint().height(), 5 * tip->fontMetrics().lineSpacing());
        EXPECT_LT(tip->sizeHint().width(), tip->fontMetrics().horizontalAdvance(lines.join(QLatin1Char(' '))));
    }
    QToolTip::hideText();
}

TEST(MainWindowHints, TheSettingsAndLotSearchButtonsKeepTheirOwnHints)
{
    HintFixture fixture;
    TKvGISView& view = fixture.view();
    struct Case {
        const char* button;
        forms::Action* action;
        const char* hint;
    };
    const Case cases[] = {
        {"tbSettings", view.acSettings, "Настройка"},
        {"tbLotFind", view.acFindLot, "Искать участок"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = view.findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        // The action refreshes its tool tip whenever it changes: enabling, hint, caption.
        c.action->setEnabled(false);
        c.action->setEnabled(true);
        c.action->setHint(c.action->hint());
        fixture.updateActions();
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(testsupport::toolTipAt(*button, button->rect().center()), QString::fromUtf8(c.hint));
        // The action keeps its own hint for the menu.
        EXPECT_NE(c.action->toolTip(), QString::fromUtf8(c.hint));
    }
    QToolTip::hideText();
}

TEST(MainWindowHints, CtrlClickOnTheSelectedNodeKeepsTheTreeAndTheMapInStep)
{
    HintFixture fixture;
    TKvGISView& view = fixture.view();
    fixture.map().setCurrentLayer(QStringLiteral("LOTS"));
    fixture.clickMap(25, 30);
    ASSERT_EQ(view.TreeView->topLevelItemCount(), 1);
    QTreeWidgetItem* lot = view.TreeView->topLevelItem(0);
    ASSERT_TRUE(lot->isSelected());
    ASSERT_TRUE(view.HighlightedLot().On);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        view.MainView->setView(-10, -10, 470, 320);
        QTest::mouseClick(view.TreeView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view.TreeView->visualItemRect(lot).center());
        // The node stays selected with the lot highlighted, and the map shows the lot.
        EXPECT_TRUE(lot->isSelected());
        EXPECT_EQ(view.TreeView->currentItem(), lot);
        EXPECT_TRUE(view.HighlightedLot().On);
        EXPECT_EQ(view.HighlightedLot().RecNo, fixture.town().lotA);
        const gis::Box shown = view.MainView->visibleRect();
        EXPECT_LE(shown.width(), 200);
        EXPECT_TRUE(shown.contains({50, 50}));
    }
}

// Every picture on the main window's tool bars and the overview's buttons stands out from the
// button face with the desktop's icon theme installed as the program finds it on the screen.
TEST(MainWindowHints, EnabledButtonsShowPicturesWithContrast)
{
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The theme is there, so that its pale pictures are met and replaced, its dark ones kept.
    ASSERT_FALSE(QIcon::fromTheme(QStringLiteral("zoom-in")).isNull());
    TKvResourceModule resources;
    KvResourceModule = &resources;
    HintFixture fixture;
    TKvGISView& view = fixture.view();
    TfrmAerial overview(&view);
    QList<QToolButton*> buttons = view.ControlBar->findChildren<QToolButton*>();
    for (QToolButton* button : overview.findChildren<QToolButton*>())
        buttons.push_back(button);
    int pictures = 0;
    for (QToolButton* button : buttons) {
        if (button->icon().isNull())
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->toolTip().toStdString());
        ++pictures;
        const QSize size = button->iconSize();
        EXPECT_GE(KvInkShare(button->icon(), size), KvMinimumInk);
        // A disabled button is told apart from an enabled one.
        EXPECT_NE(button->icon().pixmap(size, QIcon::Normal).toImage(),
                  button->icon().pixmap(size, QIcon::Disabled).toImage());
    }
    EXPECT_GE(pictures, 30);
    for (const char* name : {"tbLotViewInfo", "tbLotLocate"}) {
        auto* button = view.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GE(KvInkShare(button->icon(), button->iconSize()), 2 * KvMinimumInk) << name;
    }
    QIcon::setThemeName(QString());
}

TEST(MainWindowHints, TheProgramHasItsOwnWindowIconInTheAboutBox)
{
    TKvResourceModule resources;
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), KvProgramIcon().pixmap(32, 32).toImage());
    TKvViewAbout about;
    EXPECT_EQ(about.ProgramIcon->pixmap().toImage(), KvProgramIcon().pixmap(32, 32).toImage());
    EXPECT_GE(KvInkShare(KvProgramIcon(), QSize(32, 32)), KvMinimumInk);
}

} // namespace
} // namespace mainwindowtest
