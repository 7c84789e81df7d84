/*
 * Owns the run's temporary folder and sets up the shared office with a profile inside it. SetUp
 * prepares both before the first test. TearDown stops the office before deleting the folder,
 * because a running office still uses its profile there.
 */
#include "OfficeEnvironment.h"
#include "OfficeTestFiles.h"
#include "kit/office/LibreOffice.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace office::test {

namespace {

std::unique_ptr<QTemporaryDir> folder;

class OfficeEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kv-office-test-XXXXXX"));
        ASSERT_TRUE(folder->isValid());
        setConverterHome(folder->path());
        LibreOfficeOptions options;
        options.profileFolder = folder->filePath(QStringLiteral("office-profile"));
        options.headless = true;
        LibreOffice::instance().configure(options);
    }

    void TearDown() override
    {
        LibreOffice::instance().shutDown();
        folder.reset();
    }
};

// Registered during static initialisation, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

} // namespace

QString runFolder() { return folder->path(); }

QString newTestFolder(const QString& name)
{
    const QString path = folder->filePath(QStringLiteral("tests/") + name);
    // Clears what an earlier use of the same name left, as when tests are repeated in one run.
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot make test folder");
    return path;
}

} // namespace office::test
