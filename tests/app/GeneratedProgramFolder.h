#pragma once
// A program folder whose settings file the settings generator writes, as the program folder
// is made for the operator; the test then points the settings at its database and report folder.
#include "kit/forms/core/Cp1251.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef KV_BUILD_DIR
#error "KV_BUILD_DIR names the build folder that holds KvXMLGen"
#endif

namespace apptest {

// A program folder with the generator's settings file, pointed at a database and a report folder.
class GeneratedProgramFolder {
public:
    GeneratedProgramFolder()
    {
        folder = m_dir.path() + QLatin1Char('/');
        QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
    }

    void writeSettings(const QString& databasePath)
    {
        QProcess generator;
        generator.start(QStringLiteral(KV_BUILD_DIR "/KvXMLGen"), {m_dir.path()});
        ASSERT_TRUE(generator.waitForFinished(10000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        setKey(QStringLiteral("PATH"), databasePath);
        setKey(QStringLiteral("REPORT_PATH"), folder + QStringLiteral("Reports/"));
    }

    // Replaces the text of the first key of that name in the settings file.
    void setKey(const QString& key, const QString& text)
    {
        QFile file(folder + QStringLiteral("kvset_demo.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString xml = forms::fromCp1251(file.readAll());
        file.close();
        const QRegularExpression pattern(QStringLiteral("<key name=\"%1\">[^<]*</key>").arg(key));
        ASSERT_TRUE(xml.contains(pattern)) << key.toStdString();
        xml.replace(pattern, QStringLiteral("<key name=\"%1\">%2</key>").arg(key, text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(forms::toCp1251(xml));
    }

    QString folder;

private:
    QTemporaryDir m_dir;
};

} // namespace apptest
