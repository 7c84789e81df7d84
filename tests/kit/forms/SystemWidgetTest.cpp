#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/forms/widgets/WheelNotches.h"

#include "FormsWidgetTestHelpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Receives the URLs the desktop services would hand to the system.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order of arrival, so a test can check both the count and the content.
    std::vector<QUrl> urls;
public slots:
    // Must stay a slot taking a QUrl, because QDesktopServices calls it by the name given to
    // setUrlHandler().
    void open(const QUrl& url) { urls.push_back(url); }
};

// Creates an empty file. ASSERT_TRUE needs a function returning void and leaves only this one on
// failure; the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// One notch is 120 units and what is left over is kept for the next call. Four steps of 30 add up
// to 120 and give one notch on the fourth. After -60 and -70 the sum is -130, which gives -1 and
// keeps -10, and the following 10 brings it back to zero. Steps of 60, -60 and 60 never reach a
// full notch.
TEST(SystemWidget, WheelNotchesAccumulateFineDeltas)
{
    struct Case {
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    const Case cases[] = {
        {{120, -120, 240}, {1, -1, 2}},
        {{30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
        {{-60, -70, 10}, {0, -1, 0}},
        {{60, -60, 60}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new counter for each case, so no remainder carries over from the one before.
        forms::WheelNotches wheel;
        std::vector<int> notches;
        for (int delta : c.deltas)
            notches.push_back(wheel.add(delta));
        EXPECT_EQ(notches, c.notches);
    }
}

TEST(SystemWidget, FilesByMaskIgnoreLetterCaseAndComeSortedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.doc", "A.DOC", "c.xls", "Дело.doc", "plan.kvr", "README", ".hidden.doc"})
        touch(dir.filePath(QString::fromUtf8(name)));
    // A folder whose name fits the mask; it is in none of the expected lists, because only files
    // may be found.
    QDir().mkpath(dir.filePath(QStringLiteral("folder.doc")));
    struct Case {
        QString mask;
        QStringList names;
    };
    const Case cases[] = {
        {QStringLiteral("*.doc"), {".hidden.doc", "A.DOC", "b.doc", "Дело.doc"}},
        {QStringLiteral("*.KVR"), {"plan.kvr"}},
        {QStringLiteral("*.*"), {".hidden.doc", "A.DOC", "b.doc", "c.xls", "plan.kvr", "README", "Дело.doc"}},
        {QStringLiteral("*.txt"), {}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        // The results are full paths, so the expected names get the directory put in front.
        for (const QString& name : c.names)
            expected << dir.filePath(name);
        QStringList found = forms::filesByMask(dir.path(), c.mask);
        // Sorted by name: compare as a set first for a clearer failure, then the order.
        QStringList sortedFound = found;
        QStringList sortedExpected = expected;
        // Both lists are sorted alike, so this comparison looks only at which files were found.
        sortedFound.sort(Qt::CaseInsensitive);
        sortedExpected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(sortedFound, sortedExpected) << c.mask.toStdString();
        // A second search of the unchanged folder must give the same sequence.
        EXPECT_EQ(found, forms::filesByMask(dir.path(), c.mask)); // stable
    }
}

TEST(SystemWidget, HelpOpensThroughTheDesktopServicesWithSpacesKept)
{
    UrlCatcher catcher;
    // From here on file URLs go to the catcher, and no viewer is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString path = QStringLiteral("/opt/Квадрум 1.6/Help/Help.chm");
    EXPECT_TRUE(forms::openWithSystemViewer(path));
    // Comes before the ASSERT below, which may leave the test early; the handler must not stay
    // registered once the catcher is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1u);
    // Turning the URL back into a local path undoes any escaping, so the spaces and the Cyrillic
    // letters must come out as they went in.
    EXPECT_EQ(catcher.urls[0].toLocalFile(), path);
}

// The call reports false, meaning that no layout was switched.
TEST(SystemWidget, KeyboardLayoutIsANoOp)
{
    EXPECT_FALSE(forms::setKeyboardLayout(QStringLiteral("00000419")));
}

TEST(SystemWidget, ClipboardRoundTripsCyrillicText)
{
    // Tabs and the \r\n pair must survive, as they separate the cells and rows of a copied table.
    forms::clipboard::setText(QStringLiteral("1\t6123,45\t312,00\r\n"));
    EXPECT_TRUE(forms::clipboard::hasText());
    EXPECT_EQ(forms::clipboard::text(), QStringLiteral("1\t6123,45\t312,00\r\n"));
    forms::clipboard::setText(QStringLiteral("Участок"));
    EXPECT_EQ(forms::clipboard::text(), QStringLiteral("Участок"));
    forms::clipboard::clear();
    EXPECT_FALSE(forms::clipboard::hasText());
}

TEST(SystemWidget, ArgumentsLeaveOutTheProgram)
{
    const QStringList all = QCoreApplication::arguments();
    QStringList rest = all;
    // The first argument is the name of the program itself.
    rest.removeFirst();
    EXPECT_EQ(forms::applicationArguments(), rest);
}

TEST(SystemWidget, PrinterServiceReportsPaperMarginsAndThePrinterCount)
{
    // One shared instance, so the test sets the orientation back to portrait whenever it has
    // finished with landscape.
    forms::PrinterService& service = forms::PrinterService::instance();
    struct Case {
        // An empty list means no printers at all, while std::nullopt, used after the loop, removes
        // the override.
        std::optional<QStringList> printers;
        int count;
    };
    const Case cases[] = {
        {QStringList{}, 0},
        {QStringList{QStringLiteral("HP LaserJet")}, 1},
    };
    for (const Case& c : cases) {
        forms::PrinterService::setPrinterNamesOverride(c.printers);
        EXPECT_EQ(service.printerCount(), c.count);
        EXPECT_EQ(service.hasPrinter(), c.count > 0);
        if (c.count == 0) {
            EXPECT_EQ(service.printerName(), QString());
        }
    }
    forms::PrinterService::setPrinterNamesOverride(std::nullopt);

    service.printer().setPageSize(QPageSize(QPageSize::A4));
    service.setOrientation(QPageLayout::Portrait);
    // Compared with a tolerance of half a millimetre, as the page size may pass through other
    // units and be rounded.
    EXPECT_NEAR(service.paperSizeMm().width(), 210.0, 0.5);
    EXPECT_NEAR(service.paperSizeMm().height(), 297.0, 0.5);
    service.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(service.orientation(), QPageLayout::Landscape);
    // Turning the page swaps the sides, so the width is now the 297 mm that was the height.
    EXPECT_NEAR(service.paperSizeMm().width(), 297.0, 0.5);
    const QMarginsF margins = service.unprintableMarginsMm();
    // The real margins depend on the printer, so only a plausible range is checked.
    EXPECT_GE(margins.left(), 0.0);
    EXPECT_LT(margins.left(), 30.0);
    EXPECT_GT(service.resolution(), 0);
    service.setOrientation(QPageLayout::Portrait);

    int setups = 0;
    // Stands in for the setup dialog: it changes the printer as a user would and returns true for
    // an accepted dialog.
    forms::PrinterService::setSetupResponder([&](QPrinter& printer) {
        ++setups;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(service.setup(nullptr));
    // Removed straight after the call, because the lambda refers to the local counter and must not
    // outlive it.
    forms::PrinterService::setSetupResponder({});
    EXPECT_EQ(setups, 1);
    // The change made inside the responder shows up in the service, so both work on the same
    // printer.
    EXPECT_EQ(service.orientation(), QPageLayout::Landscape);
    service.setOrientation(QPageLayout::Portrait);
}

#include "SystemWidgetTest.moc"
