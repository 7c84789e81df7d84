// Settings files from outside input: the store loads them as the start-up does (warnings and
// the settings dialog answered), then reads values, fonts, placements and the database name,
// and writes a value back. Only the store's own failures may come out.
#include "app/uKvModal.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_settings_store";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    forms::MessageBox::setResponder([](const forms::MessageBox::Request&) { return forms::MessageBox::Result::Ok; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const TKvModalRunnerScope dialogs([](QDialog& dialog) {
        dialog.show();
        return int(QDialog::Rejected);
    });
    const QString path = dir.path() + QStringLiteral("/kvset_demo.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    TKvSettingsModule store;
    KvSettingsModule = &store;
    try {
        store.LoadFromFile(path);
    } catch (const EKvSettingsError&) {
        return 0;
    }
    const char* keys[][2] = {{"COMMON", "REPORT_PATH"}, {"DATABASE", "PATH"}, {"VIEW", "VIEW"},
                             {"plan_report", "title_font"}, {"controls", "measure_form"}};
    for (const auto& key : keys) {
        const QString section = QString::fromLatin1(key[0]);
        const QString name = QString::fromLatin1(key[1]);
        try {
            store.ReadValue(section, name);
        } catch (const EKvSettingsError&) {
        }
        QFont font;
        int color = 0;
        QWidget window;
        try {
            store.ReadFont(section, name, &font, &color);
        } catch (const EKvSettingsError&) {
        }
        try {
            store.ReadForm(section, name, &window);
        } catch (const EKvSettingsError&) {
        }
    }
    try {
        store.GetDatabaseName();
    } catch (const EKvSettingsError&) {
    }
    try {
        store.WriteValue(QStringLiteral("VIEW"), QStringLiteral("last_layer"), QStringLiteral("LOTS"));
    } catch (const forms::Error&) {
        // A document that cannot be saved (a character its encoding lacks) fails the write.
    }
    KvSettingsModule = nullptr;
    return 0;
}
