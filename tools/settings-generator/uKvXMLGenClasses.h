#pragma once
// The generator's minimal settings writer: sections of "name=value" key lines, written in one
// fixed line layout (code page 1251, CR LF, no indentation).
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TXMLSection {
public:
    explicit TXMLSection(QString name);

    const QString& Name() const { return m_name; }
    // One line Name + "=" + Value per key, in the order added.
    const QStringList& Keys() const { return m_keys; }

    void AddKey(const QString& name, const QString& value);

private:
    QString m_name;
    QStringList m_keys;
};

class TXMLWriter {
public:
    const std::vector<std::unique_ptr<TXMLSection>>& Sections() const { return m_sections; }

    TXMLSection& AddSection(const QString& name);
    // Adds the key to the section added last; throws EListError when there is none yet.
    void AddKey(const QString& name, const QString& value);

    // The whole settings text, lines ending in CR LF; throws EEncodingError for a character
    // that an XML file cannot carry.
    QString Text() const;
    // Writes Text() in code page 1251 to FileName, owner-only (it holds the database password),
    // creating or replacing it. A failure leaves no new file and any old one untouched.
    void SaveToFile(const QString& fileName) const;

private:
    std::vector<std::unique_ptr<TXMLSection>> m_sections;
};
