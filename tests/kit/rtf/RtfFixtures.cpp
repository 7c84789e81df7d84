#include "RtfFixtures.h"
#include "tests/support/RunTool.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>

namespace rtftest {
namespace {

QString sourceDir()
{
    const QByteArray root = qgetenv("KV_SOURCE_DIR");
    return QString::fromLocal8Bit(root.isEmpty() ? QByteArray(KV_SOURCE_ROOT) : root) + QStringLiteral("/tests/kit/rtf/data");
}

QString run(const QString& program, const QStringList& arguments) { return testsupport::runTool(program, arguments); }

QStringList officeArguments()
{
    const QString profile = QString::fromLatin1(QUrl::fromLocalFile(scratchFolder() + QStringLiteral("/cli-profile")).toEncoded());
    return {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--norestore")};
}

QString convertedFolder()
{
    static const QString folder = [] {
        const QString out = scratchFolder() + QStringLiteral("/writer");
        QDir().mkpath(out);
        const QString src = sourceDir();
        run(QStringLiteral("soffice"), officeArguments() + QStringList{QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                                                           QStringLiteral("--outdir"), out, src + QStringLiteral("/formatted.fodt"),
                                                           src + QStringLiteral("/header.fodt")});
        run(QStringLiteral("soffice"), officeArguments() + QStringList{QStringLiteral("--infilter=HTML (StarWriter)"),
                                                           QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                                                           QStringLiteral("--outdir"), out, src + QStringLiteral("/plain.html")});
        return out;
    }();
    return folder;
}

} // namespace

QString scratchFolder()
{
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kv-rtf-XXXXXX"));
    return dir->path();
}

QString writerRtfPath(const QString& name)
{
    const QString path = convertedFolder() + QLatin1Char('/') + name + QStringLiteral(".rtf");
    if (!QFileInfo::exists(path))
        throw std::runtime_error(("not converted: " + name).toStdString());
    return path;
}

QByteArray writerRtf(const QString& name)
{
    QFile file(writerRtfPath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the converted file");
    return file.readAll();
}

QString officeText(const QString& rtfPath)
{
    static int count = 0;
    const QString out = scratchFolder() + QStringLiteral("/text%1").arg(++count);
    QDir().mkpath(out);
    run(QStringLiteral("soffice"), officeArguments() + QStringList{QStringLiteral("--convert-to"),
                                                       QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out, rtfPath});
    QFile file(out + QLatin1Char('/') + QFileInfo(rtfPath).completeBaseName() + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no text from the office");
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString unrtfText(const QString& rtfPath)
{
    // Its text output knows no Cyrillic; its HTML carries every character as an entity.
    QString html = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtfPath});
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    if (body >= 0)
        html = html.mid(body);
    html.replace(QRegularExpression(QStringLiteral("<br>|</p>|<p[^>]*>")), QStringLiteral("\n"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QString text;
    static const QRegularExpression entity(QStringLiteral("&(#(\\d+)|[a-z]+);"));
    qsizetype last = 0;
    for (auto it = entity.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        text += html.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (!m.captured(2).isEmpty())
            text += QChar::fromUcs4(m.captured(2).toUInt());
        else if (name == QLatin1String("amp"))
            text += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            text += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            text += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            text += QLatin1Char('"');
        else if (name == QLatin1String("nbsp"))
            text += QChar(0xA0);
        else
            text += m.captured(0);
        last = m.capturedEnd();
    }
    return text + html.mid(last);
}

const QStringList& lotPlaceholderNames()
{
    static const QStringList names{"ADDRESS", "AREA", "CUSTOMER", "DOCS", "EXECUTOR", "KADASTR_PLAN_NUMBER", "LOT_DATE",
                                   "LOT_KADASTR_NUMBER", "LOT_NUMBER", "NEIGHBOURS", "NOMENCLATURE", "PZ", "REGION",
                                   "REGION_1", "REGION_NAME", "TARGET", "WARES"};
    return names;
}

} // namespace rtftest
