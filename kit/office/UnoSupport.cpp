#include "kit/office/UnoSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <exception>

namespace office::uno {

rtl::OUString toOUString(const QString& text)
{
    // The cast below reinterprets UTF-16 units in place, which needs equal unit sizes.
    static_assert(sizeof(sal_Unicode) == sizeof(char16_t));
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), sal_Int32(text.size()));
}

QString toQString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

rtl::OUString fileUrl(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return toOUString(QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded()));
}

css::beans::PropertyValue property(const char* name, const Any& value)
{
    css::beans::PropertyValue result;
    result.Name = rtl::OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values)
{
    Sequence<css::beans::PropertyValue> result(sal_Int32(values.size()));
    css::beans::PropertyValue* out = result.getArray();
    for (const auto& value : values)
        *out++ = value;
    return result;
}

void rethrowAsError(const QString& context)
{
    try {
        throw;
    } catch (const office::Error& error) {
        if (context.isEmpty())
            throw;
        throw office::Error(context + QLatin1Char('\r') + error.message());
    } catch (const css::uno::Exception& error) {
        QString detail = toQString(error.Message);
        if (detail.isEmpty())
            detail = QStringLiteral("ошибка UNO");
        throw office::Error(context.isEmpty() ? detail : context + QLatin1Char('\r') + detail);
    } catch (const std::exception& error) {
        const QString detail = forms::errorText(error);
        throw office::Error(context.isEmpty() ? detail : context + QLatin1Char('\r') + detail);
    } catch (...) {
        throw office::Error(context.isEmpty() ? QStringLiteral("Сбой офисного приложения") : context);
    }
}

} // namespace office::uno
