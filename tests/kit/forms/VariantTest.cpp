/*
 * Checks a value type that carries its own kind: how values are classed and printed, how they pass
 * through QVariant, how they convert, and which conversions throw. Fractions are printed and read
 * with a decimal separator that is set outside the value. A test that depends on it therefore
 * holds a SeparatorGuard for its whole scope. Equality takes the kind into account, which makes
 * the comparisons here stricter than a comparison of numbers or text.
 */
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Variant.h"
#include "tests/kit/forms/QtPrinters.h"
#include "tests/kit/forms/SeparatorGuard.h"
#include <gtest/gtest.h>

using namespace forms;
using forms::test::SeparatorGuard;

TEST(Variant, StatesKindsAndText)
{
    struct Case {
        Variant value;
        VarType type;
        // Set for Unassigned and Null, the two states without a value. An empty string is a value
        // and is not clear.
        bool clear;
        const char* text;
    };
    // An unsigned 16-bit 65535 fits into Integer, while 4000000000 is above 2147483647 and is held
    // as Int64. A date-time at midnight prints as the date alone but keeps the DateTime kind.
    const Case cases[] = {
        {Variant(), VarType::Unassigned, true, ""},
        {Variant::null(), VarType::Null, true, ""},
        {Variant(42), VarType::Integer, false, "42"},
        {Variant(short(-3)), VarType::Integer, false, "-3"},
        {Variant(quint16(65535)), VarType::Integer, false, "65535"},
        {Variant(qint64(1) << 40), VarType::Int64, false, "1099511627776"},
        {Variant(4000000000u), VarType::Int64, false, "4000000000"},
        {Variant(true), VarType::Boolean, false, "True"},
        {Variant(false), VarType::Boolean, false, "False"},
        {Variant(QChar(0x0416)), VarType::Char, false, "Ж"},
        {Variant(1.5), VarType::Float, false, "1,5"},
        {Variant(1.5e20), VarType::Float, false, "1,5E20"},
        {Variant(Currency::fromDouble(12.3456)), VarType::Currency, false, "12,3456"},
        {Variant("Участок"), VarType::String, false, "Участок"},
        {Variant(QString()), VarType::String, false, ""},
        {Variant(QDate(2024, 3, 5)), VarType::Date, false, "05.03.2024"},
        {Variant(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), VarType::DateTime, false, "05.03.2024 09:07:03"},
        {Variant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), VarType::DateTime, false, "05.03.2024"},
    };
    // The expected texts above use a decimal comma. The guard is a named object, since a temporary
    // would be gone before the loop.
    const SeparatorGuard guard(QLatin1Char(','));
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.text;
        EXPECT_EQ(c.value.isClear(), c.clear) << c.text;
        EXPECT_EQ(varToStr(c.value), QString::fromUtf8(c.text));
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text));
        // The default replaces clear values only, so the empty string row gives "" and not "def".
        EXPECT_EQ(varToStrDef(c.value, QStringLiteral("def")), c.clear ? QStringLiteral("def") : QString::fromUtf8(c.text));
    }
}

TEST(Variant, UnassignedAndNullStayDistinct)
{
    EXPECT_TRUE(Variant().isUnassigned());
    EXPECT_FALSE(Variant().isNull());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant::null().isUnassigned());
    EXPECT_FALSE(Variant() == Variant::null());
    EXPECT_TRUE(Variant::null() == Variant::null());
    // A null QString still makes a String value, so it doesn't equal Null.
    EXPECT_FALSE(Variant(QString()) == Variant::null());
    EXPECT_FALSE(Variant(1) == Variant(qint64(1))); // kinds differ
    // A char pointer has to become a String; in C++ it could otherwise slip into bool, a standard
    // conversion that ranks ahead of the one to QString.
    EXPECT_TRUE(Variant("a") == Variant(QStringLiteral("a")));

    // Qt's own variant keeps the two states apart as well.
    EXPECT_FALSE(Variant().toQVariant().isValid());
    // Null travels as a valid QVariant and Unassigned as an invalid one, and fromQVariant tells
    // them apart on the way back.
    EXPECT_TRUE(Variant::null().toQVariant().isValid());
    EXPECT_TRUE(Variant::fromQVariant(Variant::null().toQVariant()).isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isUnassigned());
}

TEST(Variant, QVariantRoundTrip)
{
    // As kinds must match too, 1 << 35 has to come back as Int64, and a Date must not come back as
    // a DateTime.
    const Variant values[] = {Variant(7),          Variant(qint64(1) << 35), Variant(true),
                              Variant(QChar('x')), Variant(2.25),            Variant("текст"),
                              Variant(QDate(2020, 1, 31)), Variant(QDateTime(QDate(2020, 1, 31), QTime(1, 2, 3)))};
    for (const Variant& v : values)
        EXPECT_TRUE(Variant::fromQVariant(v.toQVariant()) == v) << v.toString().toStdString();
}

TEST(Variant, ConversionsAsThePlatformMadeThem)
{
    // "2.5" and "1.25" below are read with the separator in force, so it has to be a point here.
    const SeparatorGuard guard(QLatin1Char('.'));
    EXPECT_EQ(Variant().toInt(), 0);
    EXPECT_EQ(Variant().toDouble(), 0.0);
    EXPECT_FALSE(Variant().toBool());
    EXPECT_EQ(Variant("12").toInt(), 12);
    // A leading $ marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(Variant("$1F").toInt(), 31);
    EXPECT_EQ(Variant("2.5").toInt(), 2); // rounded half to even
    // A half goes to the even neighbour, so 3.5 gives 4 while the 2.5 above gives 2.
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    // True becomes -1, all bits set, and not the 1 of C++.
    EXPECT_EQ(Variant(true).toInt(), -1);
    EXPECT_DOUBLE_EQ(Variant("1.25").toDouble(), 1.25);
    // Currency keeps four decimals, so 1.23456 has become 1.2346 before it is read as a double.
    EXPECT_DOUBLE_EQ(Variant(Currency::fromDouble(1.23456)).toDouble(), 1.2346);
    // The scaled field counts ten-thousandths: 5 * 10000 = 50000.
    EXPECT_EQ(Variant(5).toCurrency().scaled, 50000);
    EXPECT_TRUE(Variant("true").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(2).toBool());
    EXPECT_EQ(Variant("abc").toChar(), QLatin1Char('a'));
    // Going to a date drops the time of day, and going to a date-time puts in midnight.
    EXPECT_EQ(Variant(QDateTime(QDate(2021, 6, 1), QTime(12, 0))).toDate(), QDate(2021, 6, 1));
    EXPECT_EQ(Variant(QDate(2021, 6, 1)).toDateTime(), QDateTime(QDate(2021, 6, 1), QTime(0, 0)));
    EXPECT_EQ(Variant(qint64(1) << 40).toInt64(), qint64(1) << 40);
}

TEST(Variant, FailedConversionsThrow)
{
    struct Case {
        Variant value;
        const char* message;
    };
    const Case cases[] = {
        {Variant::null(), "Could not convert variant of type (Null) into type (Int64)"},
        {Variant("abc"), "Could not convert variant of type (String) into type (Int64)"},
        {Variant(QDate(2020, 1, 1)), "Could not convert variant of type (Date) into type (Int64)"},
    };
    for (const Case& c : cases) {
        try {
            c.value.toInt64();
            // Reached only if the conversion returned, so a missing throw fails the row. The catch
            // is written out because EXPECT_THROW would not show the message.
            ADD_FAILURE() << c.message;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The value fits Int64 but not int. Cut down to 32 bits it would silently become 0, so it must
    // throw.
    EXPECT_THROW(Variant(qint64(1) << 40).toInt(), ConvertError);
    // Null refuses the conversions that Unassigned answers with 0, 0.0 and false.
    EXPECT_THROW(Variant::null().toDouble(), ConvertError);
    EXPECT_THROW(Variant::null().toBool(), ConvertError);
    EXPECT_THROW(Variant("maybe").toBool(), ConvertError);
    EXPECT_THROW(Variant(1.5).toDate(), ConvertError);
    // Infinity has to be caught before any cast, because converting an out-of-range double to an
    // integer is undefined in C++.
    EXPECT_THROW(Variant(std::numeric_limits<double>::infinity()).toInt(), ConvertError);
}
