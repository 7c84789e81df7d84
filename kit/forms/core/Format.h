#pragma once
// The platform's Format: "%[index:][-][width][.precision]type" with the types
// d u x (integers), e f g n m (numbers), s (any value as text) and "%%".
// Shown numbers use the locale's decimal separator; fixed-point ties go away from zero.
// Also gives, through its includes, every number and text routine of the layer.
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/core/Variant.h"
#include <QList>

namespace forms {

// Throws ConvertError "Format '<pattern>' invalid or incompatible with argument" or
// "No argument for format '<pattern>'".
QString formatArgs(const QString& pattern, const QList<Variant>& args);

template <class... Args>
QString format(const QString& pattern, const Args&... args)
{
    return formatArgs(pattern, QList<Variant>{Variant(args)...});
}

} // namespace forms
