/*
 * Appends entries to an error log in a temporary folder and compares the whole file byte for byte,
 * since the line ends and the code page are part of the format. The times are fixed, so the
 * expected bytes can be written out. A second append reads the existing file and writes it anew,
 * which changes bytes of the first part too.
 */
#include "app/uKvErrorLog.h"
#include "kit/forms/core/Cp1251.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

const QDateTime kFirst(QDate(2026, 3, 4), QTime(9, 5, 7));
const QDateTime kSecond(QDate(2026, 12, 31), QTime(23, 59, 0));
const QByteArray kSeparator(56, '=');

} // namespace

TEST(ErrorLog, FirstAndSecondEntryByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv_errors.log"));

    kverrorlog::appendEntry(path, QStringLiteral("Нет точек для копирования!"), kFirst);
    // The title ends in a CR of its own, and the line end follows it, hence two CRs before the LF.
    const QByteArray first = "Kvadrum Error log\r\r\n" + kSeparator + "\r\n04.03.2026 09:05:07\r\n"
        + forms::toCp1251(QStringLiteral("Нет точек для копирования!")) + "\r\n";
    EXPECT_EQ(readAll(path), first);

    // Reading splits the title's own CR off as an empty line.
    kverrorlog::appendEntry(path, QString(), kSecond);
    const QByteArray second = "Kvadrum Error log\r\n\r\n" + kSeparator + "\r\n04.03.2026 09:05:07\r\n"
        + forms::toCp1251(QStringLiteral("Нет точек для копирования!")) + "\r\n" + kSeparator
        + "\r\n31.12.2026 23:59:00\r\n\r\n";
    EXPECT_EQ(readAll(path), second);
}

TEST(ErrorLog, MultiLineMessageIsOneItemAndForeignCharactersAreKeptVisibly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv_errors.log"));
    // The CR inside the message stays a lone CR and starts no new entry. The last character has no
    // place in code page 1251 and is written as its code, U+4E2D.
    kverrorlog::appendEntry(path, QStringLiteral("строка 1\rстрока 2 中"), kFirst);
    const QByteArray expected = "Kvadrum Error log\r\r\n" + kSeparator + "\r\n04.03.2026 09:05:07\r\n"
        + forms::toCp1251(QStringLiteral("строка 1\rстрока 2 U+4E2D")) + "\r\n";
    EXPECT_EQ(readAll(path), expected);
}

TEST(ErrorLog, UnwritableFolderNeitherThrowsNorWrites)
{
    // Logging an error must not raise another one, so a missing folder is passed over silently.
    EXPECT_NO_THROW(kverrorlog::appendEntry(QStringLiteral("/nonexistent-folder/kv_errors.log"),
                                            QStringLiteral("x"), kFirst));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/kv_errors.log")));
}
