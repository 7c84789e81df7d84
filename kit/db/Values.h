#pragma once
// Conversions between database values, the form layer's Variant and display texts.
#include "kit/db/RowSet.h"
#include "kit/db/Value.h"
#include "kit/forms/core/Variant.h"

namespace db {

// NULL gives Variant::null(). Integers Integer/Int64, Float, texts String, Date, DateTime;
// a time of day is a date-time on 30.12.1899 (the platform's day 0); blob bytes a String of
// the decoded bytes.
forms::Variant toVariant(const Value& value);
// Unassigned and Null give NULL; Char and Currency go as String and Float.
Value fromVariant(const forms::Variant& value);

// Text of a cell: NULL "", floats in the general form with the locale's separator, dates
// "dd.MM.yyyy", date-times "dd.MM.yyyy hh:mm:ss" (no time part at midnight), times
// "hh:mm:ss", Boolean "True"/"False".
QString displayText(const Value& value);

} // namespace db
