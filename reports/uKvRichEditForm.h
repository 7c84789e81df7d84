#pragma once
// The hidden rich-text form that fills the lot plan's header template: it loads a template,
// has its placeholders replaced and gives the rich text back as a stream. Never shown.
#include <QByteArray>
#include <QWidget>

class QTextEdit;

class TfrmRichEdit : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRichEdit(QWidget* parent = nullptr);

    // Loads an RTF (or plain-text) file; a file that cannot be read throws rtf::Error and
    // leaves the text as it was.
    void LoadFromFile(const QString& FileName);
    // The rich text as RTF bytes.
    QByteArray SaveToStream() const;

    QTextEdit* RichEdit = nullptr;
};
