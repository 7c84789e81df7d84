// The operator's guide: the compiled "Help/Help.chm" is a CHM file whose contents list every
// chapter, and the window's help command hands the program folder's help file to the system
// viewer.
#include "MainWindowFixture.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Action.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace mainwindowtest;

namespace {

// Stands in for the system viewer: records the URLs it is asked to open.
class ViewerStub : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

QString chmls(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("chmls-3.2.2"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

const QString kChm = QStringLiteral(KV_HELP_CHM);

} // namespace

TEST(Help, TheCompiledGuideIsACHMFileListingEveryChapter)
{
    QFile file(kChm);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kChm.toStdString();
    const QByteArray header = file.read(0x60);
    ASSERT_EQ(header.size(), 0x60);
    // The ITSF header: signature, version 3, its length, and the guide's language (Russian).
    EXPECT_EQ(header.left(4), QByteArray("ITSF"));
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 4), 3u);
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 8), 0x60u);
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 0x14), 0x419u);

    const QString listing = chmls({QStringLiteral("-p"), QStringLiteral("-n"), QStringLiteral("list"), kChm});
    ASSERT_FALSE(listing.isEmpty()) << "chmls could not list the file";
    QTemporaryDir dir;
    const QString tocPath = dir.filePath(QStringLiteral("toc.hhc"));
    chmls({QStringLiteral("extracttoc"), kChm, tocPath});
    QFile tocFile(tocPath);
    ASSERT_TRUE(tocFile.open(QIODevice::ReadOnly));
    const QString toc = forms::fromCp1251(tocFile.readAll());

    struct Chapter {
        const char* title;
        const char* page;
    };
    const Chapter chapters[] = {
        {"Квадрум — руководство оператора", "index.html"}, {"Запуск и завершение работы", "start.html"},
        {"Карта и слои", "map.html"},            {"Ввод и правка участка", "editing.html"},
        {"Карточка участка", "lotcard.html"},    {"Поиск", "finders.html"},
        {"Печать и отчёты", "printing.html"},    {"Настройки", "settings.html"},
    };
    for (const Chapter& c : chapters) {
        const QString title = QString::fromUtf8(c.title);
        const QString page = QString::fromLatin1(c.page);
        const QRegularExpression entry(QStringLiteral("name=\"Name\" value=\"%1\">\\s*<param name=\"Local\" value=\"%2\">")
                                           .arg(QRegularExpression::escape(title), QRegularExpression::escape(page)));
        EXPECT_TRUE(toc.contains(entry)) << c.title;
        EXPECT_TRUE(listing.split(QLatin1Char('\n')).contains(QLatin1Char('/') + page)) << c.page;
        // The page itself, read back from the file, carries its title.
        const QString extracted = dir.filePath(page);
        chmls({QStringLiteral("extract"), kChm, QLatin1Char('/') + page, extracted});
        QFile pageFile(extracted);
        ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly)) << c.page;
        EXPECT_TRUE(forms::fromCp1251(pageFile.readAll()).contains(QStringLiteral("<h1>%1</h1>").arg(title)))
            << c.page;
    }
}

TEST(Help, TheHelpCommandHandsTheProgramFoldersHelpToTheSystemViewer)
{
    WindowFixture fixture;
    TKvGISView& view = fixture.openWindow();
    ViewerStub viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");

    // Through the main menu, as the operator does: "Помошь", then "Справка".
    QAction* helpMenu = nullptr;
    for (QAction* action : view.menuBar()->actions())
        if (action->text() == QStringLiteral("Помошь"))
            helpMenu = action;
    ASSERT_NE(helpMenu, nullptr);
    ASSERT_TRUE(helpMenu->menu()->actions().contains(view.N1));
    fixture.updateActions();
    ASSERT_TRUE(view.N1->isEnabled());
    view.N1->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0],
              QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Help.chm")));
    EXPECT_TRUE(fixture.boxes.empty());
}

#include "HelpTest.moc"
