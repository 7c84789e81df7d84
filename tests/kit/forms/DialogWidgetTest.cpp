/*
 * Checks the text handling around FileDialog without opening a real dialog. The first test
 * converts platform filter strings into Qt's form; the other two install a ResponderScope, whose
 * callback receives the request and supplies the answer, then compare what it was asked with what
 * the caller got back.
 */
#include "kit/forms/widgets/FileDialog.h"

#include "FormsWidgetTestHelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using forms::FileDialog;

TEST(DialogWidget, PlatformFiltersBecomeQtFiltersMatchingEitherCase)
{
    struct Case {
        QString platform;
        QString qt;
    };
    // Each mask is kept as written, followed by its lower and upper case forms without repeats:
    // *.RTF adds *.rtf, while *.Dxb adds both *.dxb and *.DXB. A caption with no mask after it
    // gives an empty filter.
    const Case cases[] = {
        {QStringLiteral("Файлы RTF (*.RTF)|*.RTF|Текстовые файлы (*.TXT)|*.TXT"),
         QStringLiteral("Файлы RTF (*.RTF) (*.RTF *.rtf);;Текстовые файлы (*.TXT) (*.TXT *.txt)")},
        {QStringLiteral("Текстовые файлы|*.txt"), QStringLiteral("Текстовые файлы (*.txt *.TXT)")},
        {QStringLiteral("DXF|*.dxf;*.Dxb|Все|*.*"),
         QStringLiteral("DXF (*.dxf *.DXF *.Dxb *.dxb *.DXB);;Все (*.*)")},
        {QString(), QString()},
        {QStringLiteral("Только подпись"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialog::qtFilter(c.platform), c.qt) << c.platform.toStdString();
    // Filter positions count from 1, so 2 picks B and 3, past the end, gives an empty string.
    EXPECT_EQ(FileDialog::qtFilterAt(QStringLiteral("A|*.a|B|*.b"), 2), QStringLiteral("B (*.b *.B)"));
    EXPECT_EQ(FileDialog::qtFilterAt(QStringLiteral("A|*.a|B|*.b"), 3), QString());
}

TEST(DialogWidget, ResponderAnswersAndTheDefaultExtensionIsAppended)
{
    struct Case {
        std::optional<QString> typed;
        QString defaultExtension;
        std::optional<QString> result;
    };
    // The extension is added with one dot whether or not the default has its own, and a name that
    // already has an extension keeps it. An empty optional stands for a cancelled dialog and
    // passes through.
    const Case cases[] = {
        {QStringLiteral("/tmp/plan"), QStringLiteral("kvr"), QStringLiteral("/tmp/plan.kvr")},
        {QStringLiteral("/tmp/plan.emf"), QStringLiteral("kvr"), QStringLiteral("/tmp/plan.emf")},
        {QStringLiteral("/tmp/план"), QStringLiteral(".txt"), QStringLiteral("/tmp/план.txt")},
        {QStringLiteral("/tmp/plan"), QString(), QStringLiteral("/tmp/plan")},
        {std::nullopt, QStringLiteral("kvr"), std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<FileDialog::Request> seen;
        FileDialog::ResponderScope scope([&](const FileDialog::Request& request) {
            seen.push_back(request);
            return c.typed;
        });
        FileDialog::Request request;
        request.title = QStringLiteral("Сохранить");
        request.filter = QStringLiteral("Отчет|*.kvr");
        request.defaultExtension = c.defaultExtension;
        EXPECT_EQ(FileDialog::getSaveFileName(request), c.result);
        // Must stop the test on failure, since seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, FileDialog::Kind::Save);
        EXPECT_EQ(seen[0].filter, QStringLiteral("Отчет|*.kvr"));
    }
}

TEST(DialogWidget, FolderBrowserTreatsAMissingStartFolderAsNone)
{
    QTemporaryDir existing;
    ASSERT_TRUE(existing.isValid());
    struct Case {
        QString start;
        QString asked;
    };
    const Case cases[] = {
        {existing.path(), existing.path()},
        {existing.path() + QStringLiteral("/нет такой"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so a responder that was never called cannot pass
        // for an empty folder.
        QString asked = QStringLiteral("unset");
        FileDialog::Kind kind = FileDialog::Kind::Open;
        FileDialog::ResponderScope scope([&](const FileDialog::Request& request) {
            asked = request.folder;
            kind = request.kind;
            return std::optional<QString>(QStringLiteral("/srv/reports"));
        });
        FileDialog::Request request;
        request.folder = c.start;
        EXPECT_EQ(FileDialog::getExistingDirectory(request), QStringLiteral("/srv/reports"));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(kind, FileDialog::Kind::Folder);
    }
}
