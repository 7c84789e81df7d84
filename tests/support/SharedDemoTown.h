#pragma once
// The demo-town database of a test program, made once on first use by the KvDemoTown builder
// that the test target names in KV_DEMO_TOWN; empty when the builder is not built.
#include "tests/support/DemoTownDatabase.h"
#include <gtest/gtest.h>

#ifndef KV_DEMO_TOWN
#define KV_DEMO_TOWN ""
#endif

namespace testsupport {

// A failed build is reported as a test failure; later calls return the same file.
inline QString sharedDemoTown(const QStringList& options)
{
    const QString builder = QStringLiteral(KV_DEMO_TOWN);
    if (builder.isEmpty())
        return QString();
    static const DemoTownDatabase town(builder, options);
    if (!town.error().isEmpty())
        ADD_FAILURE() << town.error().toStdString();
    return town.path();
}

} // namespace testsupport
