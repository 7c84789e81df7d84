#include "OfficeTestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>

namespace office::test {

namespace {

QString converterHome;

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merged channels put the program's error output into the returned text, and so into the
    // message thrown on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout of -1 waits without limit, so a slow start of the converter is not taken for a
    // failure.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        throw std::runtime_error(("cannot run " + program).toStdString());
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + output).toStdString());
    return output;
}

// Quotes are escaped as well as angle brackets and ampersands, so the result also fits inside
// attributes: ="[X]" becomes =&quot;[X]&quot;.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// A new empty folder for each conversion's output.
QString scratchFolder()
{
    // Counts up through the whole run, so two documents with the same base name never share an
    // output folder.
    static int count = 0;
    const QString path = converterHome + QStringLiteral("/converted/%1").arg(++count);
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot make a scratch folder");
    return path;
}

// The input files are not included: callers append them after the output folder, where soffice
// expects them.
QStringList converterArguments(const QString& format, const QString& outputFolder)
{
    if (converterHome.isEmpty())
        throw std::runtime_error("converter home not set");
    // The converter has a profile of its own because an soffice started on a profile in use hands
    // its work to the process already running there, which here would be the office under test.
    const QString profile =
        QString::fromLatin1(QUrl::fromLocalFile(converterHome + QStringLiteral("/cli-profile")).toEncoded());
    return {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
            QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
            QStringLiteral("--outdir"), outputFolder};
}

} // namespace

void setConverterHome(const QString& folder) { converterHome = folder; }

QStringList convert(const QStringList& inputs, const QString& format, const QString& outputFolder)
{
    run(QStringLiteral("soffice"), converterArguments(format, outputFolder) + inputs);
    // The format is an extension, optionally followed by a filter name: "xls:MS Excel 97" gives
    // "xls", and plain "pdf" gives "pdf".
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    QStringList outputs;
    for (const QString& input : inputs) {
        // Rebuilds the name soffice gives its output: coords.fods converted to xls becomes
        // coords.xls. Only the last suffix is replaced.
        const QString output = outputFolder + QLatin1Char('/') + QFileInfo(input).completeBaseName()
            + QLatin1Char('.') + extension;
        // Success is judged by the file itself and not only by the exit code. The outputs are
        // returned in the order of the inputs.
        if (!QFileInfo::exists(output))
            throw std::runtime_error(("not converted: " + input).toStdString());
        outputs << output;
    }
    return outputs;
}

QString flatTextDocument(const QStringList& paragraphs, const QString& header)
{
    QString body;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.startsWith(QLatin1Char('<'))) {
            body += paragraph;
        } else if (paragraph.startsWith(QLatin1Char('|')) && paragraph.endsWith(QLatin1Char('|'))) {
            const QStringList cells = paragraph.mid(1, paragraph.size() - 2).split(QLatin1Char('|'));
            body += QStringLiteral("<table:table table:name=\"T%1\"><table:table-column table:number-columns-repeated=\"%2\"/><table:table-row>")
                        .arg(body.size())
                        .arg(cells.size());
            for (const QString& cell : cells)
                body += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                            .arg(escaped(cell));
            body += QStringLiteral("</table:table-row></table:table>");
        } else {
            body += QStringLiteral("<text:p>%1</text:p>").arg(escaped(paragraph));
        }
    }
    const QString headerXml =
        header.isEmpty() ? QString() : QStringLiteral("<style:header><text:p>%1</text:p></style:header>").arg(escaped(header));
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
               " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
               " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
               "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\"/>"
               "<style:header-style/></style:page-layout></office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">%1"
               "</style:master-page></office:master-styles>"
               "<office:body><office:text>%2</office:text></office:body></office:document>\n")
        .arg(headerXml, body);
}

// The first character of a cell chooses its kind. "=" is a formula with its stored result after a
// tab, "#" is a number, an empty string is an empty cell, and anything else is text. The formula
// and its result are written separately, so a test can tell whether a search looks at either of
// them.
QString flatSpreadsheet(const std::vector<std::vector<QStringList>>& sheets)
{
    QString body;
    for (size_t s = 0; s < sheets.size(); ++s) {
        // Sheets are named from 1, matching the sheet number that workbookRows takes.
        body += QStringLiteral("<table:table table:name=\"Лист%1\">").arg(s + 1);
        for (const QStringList& row : sheets[s]) {
            body += QStringLiteral("<table:table-row>");
            for (const QString& cell : row) {
                if (cell.isEmpty())
                    body += QStringLiteral("<table:table-cell/>");
                else if (cell.startsWith(QLatin1Char('=')))
                    body += QStringLiteral("<table:table-cell table:formula=\"of:%1\" office:value-type=\"string\""
                                           " office:string-value=\"%2\"/>")
                                .arg(escaped(cell.section(QLatin1Char('\t'), 0, 0)),
                                     escaped(cell.section(QLatin1Char('\t'), 1)));
                else if (cell.startsWith(QLatin1Char('#')))
                    body += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"/>")
                                .arg(escaped(cell.mid(1)));
                else
                    body += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                                .arg(escaped(cell));
            }
            body += QStringLiteral("</table:table-row>");
        }
        body += QStringLiteral("</table:table>");
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
               " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
               " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
               "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body></office:document>\n")
        .arg(body);
}

void writeUtf8(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error(("cannot write " + path).toStdString());
}

QString readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left after decoding would make the first line differ from the expected
    // text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString documentText(const QString& docPath)
{
    const QString text = readUtf8(convert({docPath}, QStringLiteral("txt:Text (encoded):UTF8"), scratchFolder()).first());
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line breaks at the end are dropped, so expected texts need not allow for the final
    // paragraph's break. Spaces and empty lines inside the text stay.
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines;
}

QString documentPagesText(const QString& docPath)
{
    const QString pdf = convert({docPath}, QStringLiteral("pdf"), scratchFolder()).first();
    const QString txt = pdf + QStringLiteral(".txt");
    // pdftotext ends each page with a form feed, so the returned text shows which page a passage
    // is on, unlike documentText.
    run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, txt});
    return readUtf8(txt);
}

int documentPageCount(const QString& docPath)
{
    const QString pdf = convert({docPath}, QStringLiteral("pdf"), scratchFolder()).first();
    // The multiline option lets ^ match at the start of any line of the pdfinfo output. A line
    // "Pages:   3" gives 3, and output without such a line gives -1.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::vector<QStringList> workbookRows(const QString& xlsPath, int sheet)
{
    // Separator ";", UTF-8, every text cell quoted (so text and numbers differ), one sheet.
    // With a sheet chosen the converter names its output "<name>-<sheet name>.csv".
    const QString output = scratchFolder();
    // The sheet number, counted from 1, fills the last field of the filter options, so sheet 2
    // makes them end in ",2".
    run(QStringLiteral("soffice"),
        converterArguments(QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,true,false,false,false,%1")
                               .arg(sheet),
                           output)
            << xlsPath);
    // The output name contains the sheet's name, which is not known here, so the file is found by
    // being alone in its new scratch folder. No file, or more than one, counts as a failed
    // conversion.
    const QFileInfoList made = QDir(output).entryInfoList(QDir::Files);
    if (made.size() != 1)
        throw std::runtime_error(("not converted: " + xlsPath).toStdString());
    const QString csv = made.first().filePath();
    std::vector<QStringList> rows;
    QString text = readUtf8(csv);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Skipping empty parts removes the piece after the last line break. The quotes stay in the
    // values: the text 0012 comes back as "0012" in quotes, the number 7 as a bare 7.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(line.split(QLatin1Char(';')));
    return rows;
}

} // namespace office::test
