#pragma once
// A temporary program folder with a settings file, and recorders for the boxes and dialogs
// that loading the settings may show.
#include "app/uKvModal.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace settingstest {

inline QString utf8(const char* text) { return QString::fromUtf8(text); }

// The message a failing call throws, or "" when it succeeds.
template <class Fn>
QString failureOf(Fn fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// The settings file as the generator writes it for the program folder "/opt/kv".
inline QByteArray generatorFile()
{
    QFile file(QStringLiteral(KV_TEST_DATA_DIR "/kvset_demo.xml"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A settings file from sections written as UTF-8 text, stored in code page 1251.
inline QByteArray settingsText(const QString& body)
{
    return forms::toCp1251(QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n<kv-settings>\r\n")
                           + body + QStringLiteral("</kv-settings>\r\n"));
}

// Types text into an edit key by key, Cyrillic and other letters included, replacing its text.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class ProgramFolder {
public:
    ProgramFolder() : path(temp.path() + QStringLiteral("/")), settings(path + QStringLiteral("kvset_demo.xml")) {}

    void write(const QByteArray& bytes) const
    {
        QFile file(settings);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    QByteArray read() const
    {
        QFile file(settings);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir temp;
    QString path;
    QString settings;
};

// Answers every message box with OK and every dialog through a replaceable runner (Cancel by
// default), recording both.
class Screen {
public:
    Screen()
        : boxes([this](const forms::MessageBox::Request& request) {
              requests.push_back(request);
              return forms::MessageBox::Result::Ok;
          }),
          dialogs([this](QDialog& dialog) {
              captions.push_back(dialog.windowTitle());
              return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
          })
    {
    }

    std::vector<forms::MessageBox::Request> requests;
    std::vector<QString> captions;
    std::function<int(QDialog&)> onDialog;

private:
    forms::MessageBox::ResponderScope boxes;
    TKvModalRunnerScope dialogs;
};

// A store that has loaded the file, as the start-up does, with its global set.
class LoadedStore {
public:
    explicit LoadedStore(const QString& fileName) : store(std::make_unique<TKvSettingsModule>())
    {
        KvSettingsModule = store.get();
        store->LoadFromFile(fileName);
    }
    TKvSettingsModule* operator->() const { return store.get(); }
    TKvSettingsModule& operator*() const { return *store; }

    std::unique_ptr<TKvSettingsModule> store;
};

} // namespace settingstest
