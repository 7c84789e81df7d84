#pragma once
// One headless office for the whole test executable, with its own profile; templates and
// results live in per-test folders below the run's temporary folder.
#include <QString>

namespace office::test {

// The run's temporary folder (the office profile, the converter's profile, test folders).
QString runFolder();
// A new empty folder for one test, named for it.
QString newTestFolder(const QString& name);

} // namespace office::test
