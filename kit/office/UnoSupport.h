#pragma once
// Private to the office layer (included only by its .cpp files): UNO headers and helpers.
#include "kit/office/OfficeError.h"
#include <QString>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>
#include <utility>

namespace css = ::com::sun::star;

namespace office::uno {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

rtl::OUString toOUString(const QString& text);
QString toQString(const rtl::OUString& text);
// A file URL of the absolute path, UTF-8 percent-encoded.
rtl::OUString fileUrl(const QString& path);

css::beans::PropertyValue property(const char* name, const Any& value);
Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values);

// To be called inside a catch block: rethrows the caught failure as office::Error, the
// context first, then the office's own text.
[[noreturn]] void rethrowAsError(const QString& context);

// Runs f and turns every UNO (or other) failure into office::Error with the context.
template <class F>
decltype(auto) guarded(const QString& context, F&& f)
{
    try {
        return std::forward<F>(f)();
    } catch (...) {
        rethrowAsError(context);
    }
}

} // namespace office::uno
