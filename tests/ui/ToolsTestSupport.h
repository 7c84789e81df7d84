/*
 * Puts a settings store built from a generated XML file behind the global KvSettingsModule while
 * an object lives and restores the earlier pointer afterwards, so nested objects have to end in
 * reverse order of creation.
 */
#pragma once
// A temporary program folder whose settings file passes the start-up check, loaded into the
// program's settings store for the test's lifetime; every message box is recorded and
// answered, and the decimal separator is pinned.
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace toolstest {

class ProgramSettings {
public:
    explicit ProgramSettings(QChar decimalSeparator = QLatin1Char(','))
        : boxes([this](const forms::MessageBox::Request& request) {
              requests.push_back(request);
              return forms::MessageBox::Result::Ok;
          })
    {
        forms::setDecimalSeparatorOverride(decimalSeparator);
        const QString reports = folder.path() + QStringLiteral("/reports");
        QDir().mkpath(reports);
        fileName = folder.path() + QStringLiteral("/kvset_demo.xml");
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n<kv-settings>\r\n"
                   "<section name=\"COMMON\"><key name=\"REPORT_PATH\">");
        file.write(QFile::encodeName(reports));
        file.write("</key></section>\r\n<section name=\"DATABASE\"><key name=\"PATH\">/tmp/kv.db</key>"
                   "<key name=\"USER\">SYSDBA</key><key name=\"PASSWORD\">x</key></section>\r\n"
                   "</kv-settings>\r\n");
        // Closed before loading, so that the buffered text is in the file when the store opens it
        // by name.
        file.close();
        store = std::make_unique<TKvSettingsModule>();
        store->LoadFromFile(fileName);
        previous = KvSettingsModule;
        KvSettingsModule = store.get();
    }
    ~ProgramSettings()
    {
        // Restored before the members are destroyed, so the global does not point at a dead store.
        // The separator override is cleared, not set back to an earlier value.
        KvSettingsModule = previous;
        forms::setDecimalSeparatorOverride(std::nullopt);
    }

    QTemporaryDir folder;
    QString fileName;
    std::vector<forms::MessageBox::Request> requests;
    // Declared after requests, because its responder writes there: the list exists before the
    // first box can arrive and outlives the scope.
    forms::MessageBox::ResponderScope boxes;
    std::unique_ptr<TKvSettingsModule> store;
    TKvSettingsModule* previous = nullptr;
};

} // namespace toolstest
