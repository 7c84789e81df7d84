// A saved document opens for the operator in a real (headless) office.
#include "app/uKvCommon.h"
#include "kit/office/LibreOffice.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A Word 97 document made by the office's converter, which runs on a profile of its own.
QString makeWordDocument(const QString& folder, const QString& name)
{
    const QString source = folder + QStringLiteral("/source.fodt");
    QFile file(source);
    // Each failure in this helper returns an empty string, which the test checks before it goes
    // on.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                              " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\""
                              " office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                              "<office:body><office:text><text:p>Акт участка</text:p></office:text></office:body>"
                              "</office:document>\n")
                   .toUtf8());
    // Writes out the buffered text; the converter is another process and must find the whole file.
    file.close();
    QProcess converter;
    // UserInstallation takes a file URL, not a path, hence the encoding.
    converter.start(QStringLiteral("soffice"),
                    {QStringLiteral("-env:UserInstallation=")
                         + QString::fromLatin1(QUrl::fromLocalFile(folder + QStringLiteral("/cli-profile")).toEncoded()),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("doc:MS Word 97"), QStringLiteral("--outdir"), folder, source});
    // Waits without a time limit, yet also returns false when soffice cannot be started.
    if (!converter.waitForFinished(-1) || converter.exitCode() != 0)
        return QString();
    // The converter names its result after the source, so source.doc is renamed to get the
    // capitals the test needs. QFile::rename does not overwrite an existing file.
    const QString made = folder + QStringLiteral("/") + name;
    return QFile::rename(folder + QStringLiteral("/source.doc"), made) ? made : QString();
}

// The office keeps a lock file beside every document it holds open.
bool heldOpen(const QString& path)
{
    // For "АКТ.DOC" the lock file is ".~lock.АКТ.DOC#" in the same folder.
    const QFileInfo info(path);
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
}

TEST(KvCommonOffice, ADocumentListedInCapitalsOpensInTheWordProcessor)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString document = makeWordDocument(folder.path(), QStringLiteral("АКТ.DOC"));
    ASSERT_FALSE(document.isEmpty());

    office::LibreOfficeOptions options;
    // A different folder from the converter's cli-profile, so the two office runs share no
    // profile.
    options.profileFolder = folder.filePath(QStringLiteral("office-profile"));
    options.headless = true;
    office::LibreOffice::instance().configure(options);
    // Its destructor runs on every way out of the test, exceptions included. Declared after
    // folder, it is destroyed first, so the office is shut down before the temporary folder with
    // its profile and document is removed.
    struct ShutDown {
        ~ShutDown() { office::LibreOffice::instance().shutDown(); }
    } shutDown;

    OpenReportFile(document);
    // Checked while the office still runs; the lock file shows that the document itself was
    // opened, which a live connection alone would not.
    EXPECT_TRUE(heldOpen(document));
    EXPECT_TRUE(office::LibreOffice::instance().isConnected());
}

} // namespace
