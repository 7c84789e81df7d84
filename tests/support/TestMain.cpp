// One QApplication for the whole test executable; widget tests run offscreen.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// A test executable may define this to run under its own application class.
std::unique_ptr<QApplication> kvCreateTestApplication(int& argc, char** argv) __attribute__((weak));

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The embedded Firebird engine needs a writable lock folder of this run.
    if (!std::getenv("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/kv-test-lock-%1").arg(getuid());
        QDir().mkpath(lock);
        setenv("FIREBIRD_LOCK", lock.toLocal8Bit().constData(), 1);
    }
    // Each test process gets its own temporary folder, so the program's work folder
    // (temp + "Kvadrum/"), which start-up empties, is never shared between parallel tests.
    // The office keeps one profile for the whole run.
    const QByteArray sharedTemp = QFile::encodeName(QDir::tempPath());
    if (!std::getenv("KV_OFFICE_PROFILE"))
        setenv("KV_OFFICE_PROFILE", (sharedTemp + "/Kvadrum-office-test-" + QByteArray::number(getuid())).constData(), 1);
    QByteArray ownTemp = sharedTemp + "/kv-test-XXXXXX";
    const bool haveOwnTemp = mkdtemp(ownTemp.data()) != nullptr;
    if (haveOwnTemp) {
        chmod(ownTemp.constData(), 0711); // a local database server may reach files below it
        setenv("TMPDIR", ownTemp.constData(), 1);
    }

    std::unique_ptr<QApplication> app = kvCreateTestApplication
        ? kvCreateTestApplication(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    app.reset();
    if (haveOwnTemp)
        QDir(QFile::decodeName(ownTemp)).removeRecursively();
    return result;
}
