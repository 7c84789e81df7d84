#pragma once
// The settings store: the XML settings file of the program folder, loaded once at start,
// read from memory and saved whole on every plain write.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Variant.h"
#include <QObject>
#include <QString>
#include <memory>

class QFont;
class QWidget;
class TKvSettingsView;

namespace forms {
class DBGrid;
class XmlDocument;
class XmlElement;
} // namespace forms

// A settings file that is missing, unreadable or holds a value its reader cannot take.
class EKvSettingsError : public forms::Error {
public:
    using forms::Error::Error;
};

class TKvSettingsModule : public QObject {
    Q_OBJECT
public:
    static const QString kFileNotFound;   // "Файл настройки не найден!"
    static const QString kFileInvalid;    // "Файл настройки недоступен или содержит ошибку!"

    explicit TKvSettingsModule(QObject* parent = nullptr);
    ~TKvSettingsModule() override;

    // Loads the file, then runs CheckSettings and ReadInvertMouse.
    void LoadFromFile(const QString& FileName);
    QString FileName() const { return m_fileName; }

    // Unassigned when the section or the key is missing, Null when the key has no text,
    // otherwise the text. Throws EKvSettingsError for a key that holds a child element.
    forms::Variant ReadValue(const QString& Section, const QString& Key) const;
    // Strict conversions of ReadValue: an absent value gives "", 0 or 0.0; a key without text,
    // or text that spells no integer (no number in the locale's form), throws EKvSettingsError.
    QString ReadText(const QString& Section, const QString& Key) const;
    int ReadInteger(const QString& Section, const QString& Key) const;
    double ReadNumber(const QString& Section, const QString& Key) const;
    // Creates the section and the key when missing, sets the key's text and saves the file.
    // A text that code page 1251 cannot hold is refused before anything changes. A save that
    // fails (a full disk) throws forms::FileWriteError and keeps the old file.
    void WriteValue(const QString& Section, const QString& Key, const forms::Variant& Value);

    // Fonts, window placements and grid columns live in a child element of the key. These
    // change only the document in memory (the next WriteValue saves them), do nothing for a
    // null object, and the readers do nothing when the section, key or child is missing.
    // A child lacking an attribute its reader converts throws EKvSettingsError.
    void ReadFont(const QString& Section, const QString& Key, QFont* Font, int* Color = nullptr) const;
    void WriteFont(const QString& Section, const QString& Key, const QFont* Font, int Color = 0);
    void ReadForm(const QString& Section, const QString& Key, QWidget* Form) const;
    void WriteForm(const QString& Section, const QString& Key, const QWidget* Form);
    // Each stored column the grid has gets its width and moves to its position (a position
    // outside the grid keeps the order); columns the file does not name stay as they are.
    void ReadGridColumns(const QString& Section, const QString& Key, forms::DBGrid* Grid) const;
    void WriteGridColumns(const QString& Section, const QString& Key, const forms::DBGrid* Grid);

    // Start-up check: warns and shows the settings dialog when the connection or the report
    // folder is not set. Never fails.
    void CheckSettings();
    // InvertMouseWheel := COMMON/INVERT_MOUSE as Boolean (missing or without text: False).
    void ReadInvertMouse();

    // The settings dialog: filled from the settings, stored on OK.
    void ShowDialog();
    void FillDialog();
    void StoreDialog();
    void RestoreDialog();
    TKvSettingsView* Dialog() const { return m_dialog; }

    // SERVER_NAME ":" PATH; "localhost" for a SERVER_NAME without text; PATH alone when the
    // key is missing.
    QString GetDatabaseName() const;
    // The work folder, created when missing.
    QString GetWorkFolder() const;

private:
    forms::XmlElement* findKey(const QString& Section, const QString& Key) const;
    // Finds or creates the section and the key; refuses names code page 1251 cannot hold.
    forms::XmlElement& keyForWriting(const QString& Section, const QString& Key);
    // Replaces the key's child element of that name by a new empty one.
    forms::XmlElement& replaceChild(const QString& Section, const QString& Key, const QString& Name);
    // The value as text, "" when it is absent, Null or unreadable (the check and the dialog).
    QString textOrEmpty(const QString& Section, const QString& Key) const;

    std::unique_ptr<forms::XmlDocument> m_document;
    QString m_fileName;
    TKvSettingsView* m_dialog = nullptr;
};

extern TKvSettingsModule* KvSettingsModule;
// The wheel direction flag, read at every wheel turn by the main map and the decoration editor.
extern bool InvertMouseWheel;
