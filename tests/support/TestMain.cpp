// One QApplication for the whole test executable; widget tests run offscreen.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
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
    std::unique_ptr<QApplication> app = kvCreateTestApplication
        ? kvCreateTestApplication(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
