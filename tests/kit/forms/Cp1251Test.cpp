/*
 * Compares the conversion to and from code page 1251 with Qt's codec byte by byte, and checks how
 * text that does not fit is refused.
 */
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include <QTextCodec>
#include <gtest/gtest.h>

using namespace forms;

TEST(Cp1251, EveryByteRoundTripsAndMatchesQtCodec)
{
    QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    ASSERT_NE(codec, nullptr);
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // unassigned in the code page
        // The explicit length makes byte 0 a one-byte array too.
        const QByteArray one(1, static_cast<char>(b));
        const QString text = fromCp1251(one);
        EXPECT_EQ(text, codec->toUnicode(one)) << "byte " << b;
        EXPECT_EQ(toCp1251(text), one) << "byte " << b;
    }
}

TEST(Cp1251, RefusesCharactersOutsideTheCodePage)
{
    const QString text = QStringLiteral("Участок 中");
    // Seven letters and a space come first, so the refused character has index 8.
    EXPECT_EQ(firstNonCp1251(text), 8);
    QByteArray out("kept");
    EXPECT_FALSE(tryToCp1251(text, out));
    // A failed conversion leaves the output as it was.
    EXPECT_EQ(out, QByteArray("kept"));
    try {
        toCp1251(text);
        FAIL() << "no exception";
    } catch (const ConvertError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+4E2D"))) << e.what();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Символ"))) << e.what();
    }
}
