#pragma once
// The server tests' fixture: a fresh folder for each test, and copies of the suite's
// templates made in it.
#include "OfficeEnvironment.h"
#include <QFile>
#include <gtest/gtest.h>

namespace office::test {

class TemplateCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = newTestFolder(QString::fromLatin1(info->name()));
    }

    // A copy of templates/file in this test's folder, under the name `as` when one is given.
    QString copyTemplate(const QString& templates, const QString& file, const QString& as = QString()) const
    {
        const QString target = folder + QLatin1Char('/') + (as.isEmpty() ? file : as);
        EXPECT_TRUE(QFile::copy(templates + QLatin1Char('/') + file, target));
        return target;
    }

    QString folder;
};

} // namespace office::test
