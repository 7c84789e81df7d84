// KvXMLGen DIR: writes the default settings file DIR + "/kvset_demo.xml" of the program folder
// DIR (given without a trailing separator). Prints nothing on success; on a failure prints its
// kind and message on standard error and exits with 1.
#include "tools/settings-generator/uKvXMLGenClasses.h"
#include "tools/settings-generator/uKvXMLGenErrors.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <exception>

namespace {

// The database's initial password of the standard installation; a site sets its own through
// the environment variable KV_INITIAL_PASSWORD.
const char* const kDefaultInitialPassword = "vintorpal";
const char* const kInitialPasswordVariable = "KV_INITIAL_PASSWORD";

// An unset variable and one set to an empty text are treated alike: both give the built-in
// default.
QString InitialPassword()
{
    const QString configured = qEnvironmentVariable(kInitialPasswordVariable);
    return configured.isEmpty() ? QString::fromLatin1(kDefaultInitialPassword) : configured;
}

// AddKey adds to the section opened last, so each key must stay below its own AddSection; moved
// past the next one, it would land there without an error. Every value is text, numbers and flags
// included, and an empty QString gives a key with an empty value.
void AddDefaultSettings(TXMLWriter& writer, const QString& dir, const QString& password)
{
    writer.AddSection(QStringLiteral("COMMON"));
    writer.AddKey(QStringLiteral("REPORT_PATH"), QString());
    writer.AddKey(QStringLiteral("INVERT_MOUSE"), QStringLiteral("True"));

    writer.AddSection(QStringLiteral("DATABASE"));
    writer.AddKey(QStringLiteral("SERVER_NAME"), QStringLiteral("localhost"));
    // dir is put in front as given: /opt/kv yields /opt/kv/Data/Kv.db, and an empty dir yields
    // /Data/Kv.db. A character of dir that code page 1251 lacks makes SaveToFile throw before it
    // creates a file.
    writer.AddKey(QStringLiteral("PATH"), dir + QStringLiteral("/Data/Kv.db"));
    writer.AddKey(QStringLiteral("USER"), QStringLiteral("SYSDBA"));
    writer.AddKey(QStringLiteral("PASSWORD"), password);
    writer.AddKey(QStringLiteral("CHARSET"), QStringLiteral("WIN1251"));

    writer.AddSection(QStringLiteral("REPORTS"));
    // This folder value ends in a slash. Its Cyrillic letters exist in code page 1251, so they
    // survive the conversion.
    writer.AddKey(QStringLiteral("TMPL_DIR"), dir + QStringLiteral("/Шаблоны/"));

    writer.AddSection(QStringLiteral("VIEW"));
    writer.AddKey(QStringLiteral("EXTENT_X1"), QStringLiteral("500"));
    writer.AddKey(QStringLiteral("EXTENT_X2"), QStringLiteral("500"));
    writer.AddKey(QStringLiteral("EXTENT_Y1"), QStringLiteral("-500"));
    writer.AddKey(QStringLiteral("EXTENT_Y2"), QStringLiteral("-500"));
    writer.AddKey(QStringLiteral("STATE"), QStringLiteral("MAXIMIZED"));
    writer.AddKey(QStringLiteral("TOP"), QStringLiteral("20"));
    writer.AddKey(QStringLiteral("LEFT"), QStringLiteral("20"));
    writer.AddKey(QStringLiteral("BOTTOM"), QStringLiteral("600"));
    writer.AddKey(QStringLiteral("RIGHT"), QStringLiteral("600"));

    writer.AddSection(QStringLiteral("FIRM"));
    writer.AddKey(QStringLiteral("NAME"), QString());
    writer.AddKey(QStringLiteral("BOSS_NAME"), QString());
    writer.AddKey(QStringLiteral("BOSS_POST"), QString());
    writer.AddKey(QStringLiteral("FIRM_ADDRESS"), QString());
    writer.AddKey(QStringLiteral("ADDRESS"), QString());

    writer.AddSection(QStringLiteral("CONTROLS"));
    writer.AddKey(QStringLiteral("tbasLots_Left"), QStringLiteral("11"));
    writer.AddKey(QStringLiteral("tbasLots_Top"), QStringLiteral("32"));
    writer.AddKey(QStringLiteral("tbarZoom_Left"), QStringLiteral("243"));
    writer.AddKey(QStringLiteral("tbarZoom_Top"), QStringLiteral("2"));
    writer.AddKey(QStringLiteral("ToolBar4_Left"), QStringLiteral("393"));
    writer.AddKey(QStringLiteral("ToolBar4_Top"), QStringLiteral("2"));
    writer.AddKey(QStringLiteral("tbarCommon_Left"), QStringLiteral("463"));
    writer.AddKey(QStringLiteral("tbarCommon_Top"), QStringLiteral("2"));
    writer.AddKey(QStringLiteral("tbarCursor_Left"), QStringLiteral("174"));
    writer.AddKey(QStringLiteral("tbarCursor_Top"), QStringLiteral("2"));
    writer.AddKey(QStringLiteral("tbarPointList_Left"), QStringLiteral("11"));
    writer.AddKey(QStringLiteral("tbarPointList_Top"), QStringLiteral("2"));
    writer.AddKey(QStringLiteral("tbarCadastralBlocks_Left"), QStringLiteral("246"));
    writer.AddKey(QStringLiteral("tbarCadastralBlocks_Top"), QStringLiteral("32"));
}

// Puts kind and message on one line, joined by a colon and a blank, in the locale's encoding,
// since that is what a terminal expects. The length comes from the converted bytes, not from the
// QString.
void ReportFailure(const QString& kind, const QString& message)
{
    const QByteArray text = (kind + QStringLiteral(": ") + message + u'\n').toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

// Turns any std::exception into a line on standard error and the exit status 1. The file is opened
// only after all settings are in the writer, so a failure while adding them leaves the disk
// untouched.
int KvXMLGenMain(int argc, char** argv)
{
    try {
        const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        TXMLWriter writer;
        AddDefaultSettings(writer, dir, InitialPassword());
        writer.SaveToFile(dir + QStringLiteral("/kvset_demo.xml"));
        return 0;
    } catch (const EXMLGenError& error) {
        // This handler stands before the one for std::exception because EXMLGenError derives from
        // it; the other way round the kind would be lost. message() is still a QString and needs
        // no decoding.
        ReportFailure(error.kind(), error.message());
    } catch (const std::exception& error) {
        // Other exceptions carry no kind, so a general one is used, and the bytes of what() are
        // read as local 8-bit text.
        ReportFailure(QStringLiteral("Error"), QString::fromLocal8Bit(error.what()));
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    return KvXMLGenMain(argc, argv);
}
