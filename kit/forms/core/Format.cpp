/*
 * Expands a printf-like pattern against a list of Variants in one left-to-right pass. The main
 * loop hands its pattern position by reference to the specifier parser, which leaves it just past
 * the type letter, while a separate cursor walks the arguments. Each specifier is parsed before
 * its value is fetched, because an index or a "*" moves the argument cursor first. A mismatch
 * throws ConvertError, so the caller gets the full text or none.
 */
#include "kit/forms/core/Format.h"
#include "kit/forms/core/Errors.h"

namespace forms {
namespace {

// One parsed conversion. -1 in width or precision means "not given", which lets convert() choose a
// default precision for each type.
struct Spec {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

class Formatter {
public:
    Formatter(const QString& pattern, const QList<Variant>& args) : m_pattern(pattern), m_args(args) {}

    QString run()
    {
        QString out;
        const qsizetype n = m_pattern.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_pattern.at(i++);
            if (c != QLatin1Char('%')) {
                out += c;
                continue;
            }
            // The pair is consumed whole and takes no argument: "100%%" gives "100%".
            if (i < n && m_pattern.at(i) == QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
            out += convert(parseSpec(i));
        }
        return out;
    }

private:
    [[noreturn]] void invalid() const
    {
        throw ConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(m_pattern));
    }

    const Variant& nextArg()
    {
        // An index can move m_next past the list, so the bound is tested at every fetch.
        if (m_next >= m_args.size())
            throw ConvertError(QStringLiteral("No argument for format '%1'").arg(m_pattern));
        return m_args.at(m_next++);
    }

    // Digits or "*" (taken from the next argument); -1 when neither is there.
    int number(qsizetype& i)
    {
        if (i < m_pattern.size() && m_pattern.at(i) == QLatin1Char('*')) {
            ++i;
            const Variant& arg = nextArg();
            // An Int64 is refused here even when its value would fit an int.
            if (arg.type() != VarType::Integer)
                invalid();
            return arg.toInt();
        }
        if (i >= m_pattern.size() || !isDigit(m_pattern.at(i)))
            return -1;
        qint64 value = 0;
        while (i < m_pattern.size() && isDigit(m_pattern.at(i))) {
            value = value * 10 + (m_pattern.at(i++).unicode() - '0');
            // Tested after each digit, so value cannot overflow: 65535 passes, 65536 throws.
            if (value > 0xFFFF)
                invalid();
        }
        return int(value);
    }

    static bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

    Spec parseSpec(qsizetype& i)
    {
        Spec spec;
        // An index ("%1:s") sets the argument the next conversions start from.
        qsizetype j = i;
        // Leading digits may be an index or a width and only the colon tells, so j looks ahead
        // while i stays put: "%5:d" picks argument 5, "%5d" pads to 5.
        if (j < m_pattern.size() && m_pattern.at(j) == QLatin1Char('*'))
            ++j;
        else
            while (j < m_pattern.size() && isDigit(m_pattern.at(j)))
                ++j;
        if (j > i && j < m_pattern.size() && m_pattern.at(j) == QLatin1Char(':')) {
            // For "*:" the number itself uses up an argument, and this assignment then overrides
            // that advance. With a, b, c the pattern "%1:s %s" gives "b c".
            m_next = number(i);
            ++i;
        }
        if (i < m_pattern.size() && m_pattern.at(i) == QLatin1Char('-')) {
            spec.leftAlign = true;
            ++i;
        }
        // Read in pattern order, so "%*.*f" takes the width, then the precision, then the value
        // from the arguments.
        spec.width = number(i);
        if (i < m_pattern.size() && m_pattern.at(i) == QLatin1Char('.')) {
            ++i;
            spec.precision = number(i);
            if (spec.precision < 0)
                spec.precision = 0; // "%0.f" has precision 0
        }
        // The pattern ended before a type letter, as in "100%".
        if (i >= m_pattern.size())
            invalid();
        spec.type = m_pattern.at(i++).toLower();
        return spec;
    }

    QString convert(const Spec& spec)
    {
        const Variant& arg = nextArg();
        QString text;
        const char16_t type = spec.type.unicode();
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (arg.type() != VarType::Integer && arg.type() != VarType::Int64)
                invalid();
            const qint64 v = arg.toInt64();
            bool negative = false;
            quint64 magnitude;
            if (type == 'd') {
                negative = v < 0;
                // Negating in unsigned arithmetic also works for the smallest qint64, whose
                // magnitude has no signed form.
                magnitude = negative ? 0 - quint64(v) : quint64(v);
            } else {
                // Unsigned and hexadecimal forms show the bits of the argument's width.
                magnitude = arg.type() == VarType::Integer ? quint64(quint32(qint32(v))) : quint64(v);
            }
            // -1 under "%x" is FFFFFFFF from an Integer and sixteen F digits from an Int64.
            text = QString::number(magnitude, type == 'x' ? 16 : 10).toUpper();
            // Zeros go in before the sign, so precision counts digits only: -7 with "%.3d" gives
            // "-007".
            if (spec.precision > text.size())
                text = text.rightJustified(spec.precision, QLatin1Char('0'));
            if (negative)
                text.prepend(QLatin1Char('-'));
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!arg.isNumeric())
                invalid();
            const double v = arg.toDouble();
            const QChar separator = decimalSeparator();
            if (type == 'e')
                text = floatToStrExponent(v, spec.precision < 0 ? 15 : spec.precision, separator);
            else if (type == 'g')
                text = floatToStrGeneral(v, spec.precision < 0 ? 15 : spec.precision, separator);
            else // no group separators in shown numbers
                text = floatToStrFixed(v, spec.precision < 0 ? 2 : spec.precision, separator);
            break;
        }
        case 's':
            text = varToStr(arg);
            if (spec.precision >= 0 && spec.precision < text.size())
                text.truncate(spec.precision);
            break;
        default:
            invalid();
        }
        // Width only pads; longer text is kept whole.
        if (spec.width > text.size())
            text = spec.leftAlign ? text.leftJustified(spec.width, QLatin1Char(' '))
                                  : text.rightJustified(spec.width, QLatin1Char(' '));
        return text;
    }

    // References, not copies: pattern and arguments must outlive the Formatter, which formatArgs()
    // ensures by using it within one expression.
    const QString& m_pattern;
    const QList<Variant>& m_args;
    qsizetype m_next = 0;
};

} // namespace

QString formatArgs(const QString& pattern, const QList<Variant>& args) { return Formatter(pattern, args).run(); }

} // namespace forms
