// KvDemoTown [--lots N] [--schema PATH] [--real PATH] DBFILE
// Makes the demo database: the schema, then a whole town (districts, streets, sheet grids,
// cadastral blocks and lots with their records and owners). The same seed gives the same
// town. On failure it prints the reason to standard error, exits with 1 and leaves no file.
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "tools/demo-town/RealParcels.h"
#include "tools/demo-town/TownLayers.h"
#include "tools/demo-town/TownModel.h"
#include "tools/demo-town/TownWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

struct Arguments {
    int lots = demotown::TownOptions{}.lots;
    // With --real a count is passed on only when the operator gave one; lots alone cannot tell, as
    // it starts at a default.
    bool lotsGiven = false;
    QString schema = QStringLiteral(KV_DEFAULT_SCHEMA);
    QString real;
    QString database;
};

const char* const Usage = "usage: KvDemoTown [--lots N] [--schema PATH] [--real PATH] DBFILE\n";

void print(std::FILE* stream, const QString& text)
{
    // The messages hold Russian text, so they go out in the system's local 8-bit encoding, written
    // by length and without format parsing.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Throws std::invalid_argument with the reason.
Arguments parse(const QStringList& args)
{
    Arguments out;
    for (int k = 1; k < args.size(); ++k) {
        const QString& a = args[k];
        // Takes the argument after the current one and moves k onto it, so the loop does not read
        // it again: in "--lots 30 town.db" the value moves k from 1 to 2 and the file name is next
        // at 3. The reference a still names the option.
        const auto value = [&]() -> QString {
            if (k + 1 >= args.size())
                throw std::invalid_argument(QStringLiteral("после %1 нужно значение").arg(a).toStdString());
            return args[++k];
        };
        if (a == QLatin1String("--lots")) {
            bool ok = false;
            out.lots = value().toInt(&ok);
            // ok is false for text that is no integer or does not fit an int; 0 is accepted.
            if (!ok || out.lots < 0)
                throw std::invalid_argument("--lots: нужно целое число не меньше 0");
            out.lotsGiven = true;
        } else if (a == QLatin1String("--schema")) {
            out.schema = value();
        } else if (a == QLatin1String("--real")) {
            out.real = value();
        } else if (a.startsWith(QLatin1String("--")) || !out.database.isEmpty()) {
            // An unknown option and a second file name both end here.
            throw std::invalid_argument(QStringLiteral("непонятный аргумент %1").arg(a).toStdString());
        } else {
            out.database = a;
        }
    }
    // Checked after the loop, since the file name may stand before or after the options.
    if (out.database.isEmpty())
        throw std::invalid_argument("не указан файл базы данных");
    return out;
}

QString readSchema(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("не удалось прочитать сценарий схемы %1").arg(path).toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    // Text metrics of the sheet labels need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Arguments args;
    try {
        args = parse(app.arguments());
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("KvDemoTown: %1\n").arg(forms::errorText(e)) + QString::fromLatin1(Usage));
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        forms::installFontSubstitutions();
        const QString schema = readSchema(args.schema);
        demotown::Town town;
        if (args.real.isEmpty())
            town = demotown::buildTown(demotown::TownOptions{args.lots});
        else
            town = demotown::buildTownOnParcels(
                demotown::readParcels(args.real, args.lotsGiven ? std::optional<int>(args.lots) : std::nullopt));
        QTemporaryDir work;
        if (!work.isValid())
            throw std::runtime_error("не удалось создать временную папку");
        const std::vector<demotown::LayerRow> layers = demotown::townLayers(town, work.path());
        demotown::writeTownDatabase(town, layers, schema, demotown::DatabaseTarget{args.database});
        print(stdout, QStringLiteral("%1: участков %2, кварталов %3, улиц %4, листов 1:500 %5, %6 с\n")
                          .arg(args.database)
                          .arg(town.lots.size())
                          .arg(town.blocks.size())
                          .arg(town.streets.size())
                          .arg(town.sheets500.size())
                          .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("KvDemoTown: %1\n").arg(forms::errorText(e)));
        return 1;
    }
    return 0;
}
