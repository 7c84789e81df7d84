#pragma once
// RTF made by a real word processor from the sources in tests/kit/rtf/data, and the text two
// independent readers (the word processor and unrtf) find in an RTF file. The converter runs
// with a profile of its own.
#include <QByteArray>
#include <QString>

namespace rtftest {

// The source's RTF as the word processor writes it ("formatted", "header", "plain"); made once
// per process. Throws std::runtime_error when the converter fails.
QString writerRtfPath(const QString& name);
QByteArray writerRtf(const QString& name);

// A folder that lives as long as the process.
QString scratchFolder();

// The text the word processor reads from an RTF file (UTF-8, paragraphs as lines).
QString officeText(const QString& rtfPath);
// The text unrtf reads from an RTF file.
QString unrtfText(const QString& rtfPath);

// The 17 lot placeholder names of the header template.
const QStringList& lotPlaceholderNames();

} // namespace rtftest
