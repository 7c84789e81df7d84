#pragma once
// Conversions between database values, the form layer's Variant and display texts.
#include "kit/db/Value.h"
#include "kit/forms/core/Variant.h"

namespace db {

// NULL gives Variant::null(). Integers Integer/Int64, Float, texts String, Date, DateTime,
// bytes Bytes; a time of day is a date-time on 30.12.1899 (the platform's day 0).
forms::Variant toVariant(const Value& value);
// Unassigned and Null give NULL; Char and Currency go as String and Float.
Value fromVariant(const forms::Variant& value);

} // namespace db
