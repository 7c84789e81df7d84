/*
 * Keeps one XML document in memory and serves every setting from it, addressed by section and key.
 * Reads go through findKey and ReadValue, which the typed readers and the dialog build on; writes
 * go through keyForWriting, which creates what is missing. WriteValue saves the whole document,
 * while fonts, window placements and grid columns change just the memory copy until the next such
 * save. LoadFromFile must succeed before anything is written, and it may open the settings dialog
 * itself when the connection or report folder is not set.
 */
#include "app/uKvModuleSettings.h"
#include "app/uKvModal.h"
#include "app/uKvSettingsView.h"
#include "app/uKvWorkFolder.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/core/XmlDocument.h"
#include "kit/forms/core/XmlSyntax.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/WindowPlacement.h"
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <vector>

TKvSettingsModule* KvSettingsModule = nullptr;
// Cached copy of the setting, refreshed by ReadInvertMouse after a load and after the dialog is
// stored.
bool InvertMouseWheel = false;

const QString TKvSettingsModule::kFileNotFound = QStringLiteral("Файл настройки не найден!");
const QString TKvSettingsModule::kFileInvalid = QStringLiteral("Файл настройки недоступен или содержит ошибку!");

namespace {

const QString kSection = QStringLiteral("section");
const QString kKey = QStringLiteral("key");
const QString kFont = QStringLiteral("font");
const QString kForm = QStringLiteral("form");
const QString kColumns = QStringLiteral("columns");
const QString kColumn = QStringLiteral("column");

const QString kCommon = QStringLiteral("COMMON");
const QString kDatabase = QStringLiteral("DATABASE");
const QString kReportPath = QStringLiteral("REPORT_PATH");
const QString kInvertMouse = QStringLiteral("INVERT_MOUSE");
const QString kServerName = QStringLiteral("SERVER_NAME");
const QString kPath = QStringLiteral("PATH");
const QString kUser = QStringLiteral("USER");
const QString kPassword = QStringLiteral("PASSWORD");

// Marked noreturn so that callers with a result need no return after it.
[[noreturn]] void failInvalid()
{
    throw EKvSettingsError(TKvSettingsModule::kFileInvalid);
}

// Throws ConvertError when the text cannot be stored in the file (code page 1251, or a
// character XML cannot carry), before anything in the document changes.
void checkStorable(const QString& text)
{
    // The converted bytes are dropped; the call is made for the exception it throws. The scratch
    // string below serves the same purpose for XML.
    forms::toCp1251(text);
    QString scratch;
    forms::xml::appendEscaped(scratch, text);
}

// An attribute the reader converts: missing or malformed fails.
QString requiredText(const forms::XmlElement& element, const QString& name)
{
    const std::optional<QString> value = element.attribute(name);
    if (!value)
        failInvalid();
    return *value;
}

int requiredInt(const forms::XmlElement& element, const QString& name)
{
    int value = 0;
    if (!forms::tryStrToInt(requiredText(element, name), value))
        failInvalid();
    return value;
}

// A style attribute is set only when it reads as the number 1.
bool styleFlag(const forms::XmlElement& element, const QString& name)
{
    // "1" gives true; "0", "2", "yes" and a missing attribute give false without an error, unlike
    // the required attributes above.
    int value = 0;
    const std::optional<QString> text = element.attribute(name);
    return text && forms::tryStrToInt(*text, value) && value == 1;
}

// A value as Boolean: absent and Null give False; other text must be a Boolean word.
bool boolOf(const forms::Variant& value)
{
    if (value.isClear())
        return false;
    bool result = false;
    if (!forms::tryStrToBool(value.toString(), result))
        failInvalid();
    return result;
}

QString stateText(forms::WindowPlacement::State state)
{
    switch (state) {
    case forms::WindowPlacement::State::Minimized:
        return QStringLiteral("MINIMIZED");
    case forms::WindowPlacement::State::Maximized:
        return QStringLiteral("MAXIMIZED");
    case forms::WindowPlacement::State::Normal:
        break;
    }
    return QStringLiteral("NORMAL");
}

// QFont reports -1 as the point size of a font set in pixels, hence the conversion: 16 pixels give
// 16 * 72 / 96 = 12 points. A result of 0 means no size is known, and ReadFont then keeps the size
// the font has.
int pointSizeOf(const QFont& font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font sized in pixels: its size in points at the standard 96 pixels per inch.
    return font.pixelSize() > 0 ? qRound(font.pixelSize() * 72.0 / 96.0) : 0;
}

} // namespace

TKvSettingsModule::TKvSettingsModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("KvSettingsModule"));
}

TKvSettingsModule::~TKvSettingsModule()
{
    if (KvSettingsModule == this)
        KvSettingsModule = nullptr;
}

void TKvSettingsModule::LoadFromFile(const QString& FileName)
{
    if (!QFileInfo::exists(FileName))
        throw EKvSettingsError(kFileNotFound);
    try {
        // Loaded into a local first: when parsing fails or there is no root, the document loaded
        // before and its file name stay in use.
        auto document = std::make_unique<forms::XmlDocument>(forms::XmlDocument::load(FileName));
        if (!document->root())
            failInvalid();
        m_document = std::move(document);
    } catch (const std::exception&) {
        failInvalid();
    }
    // Set before CheckSettings, because the dialog that may open there saves to this name.
    m_fileName = FileName;
    CheckSettings();
    ReadInvertMouse();
}

// The result points into the document and is null when either level is missing. It goes stale once
// the element is removed or another file is loaded.
forms::XmlElement* TKvSettingsModule::findKey(const QString& Section, const QString& Key) const
{
    if (!m_document || !m_document->root())
        return nullptr;
    const forms::XmlElement* section = m_document->root()->findNamedChild(kSection, Section);
    return section ? section->findNamedChild(kKey, Key) : nullptr;
}

forms::XmlElement& TKvSettingsModule::keyForWriting(const QString& Section, const QString& Key)
{
    if (!m_document || !m_document->root())
        throw EKvSettingsError(kFileNotFound);
    // Both names are checked before either is created, so a refused key name does not leave an
    // empty new section behind.
    checkStorable(Section);
    checkStorable(Key);
    return m_document->root()->findOrAppendNamedChild(kSection, Section).findOrAppendNamedChild(kKey, Key);
}

forms::Variant TKvSettingsModule::ReadValue(const QString& Section, const QString& Key) const
{
    const forms::XmlElement* key = findKey(Section, Key);
    if (!key)
        return forms::Variant();
    // Such a key holds a font, placement or column list, which has no plain value to return.
    if (key->hasChildElements())
        failInvalid();
    const QString text = key->text();
    if (text.isEmpty())
        return forms::Variant::null();
    return text;
}

QString TKvSettingsModule::ReadText(const QString& Section, const QString& Key) const
{
    // A missing key passes and turns into empty text, whereas a key that exists without text is an
    // error.
    const forms::Variant value = ReadValue(Section, Key);
    if (value.isNull())
        failInvalid();
    return value.toString();
}

int TKvSettingsModule::ReadInteger(const QString& Section, const QString& Key) const
{
    const forms::Variant value = ReadValue(Section, Key);
    // No key gives 0, the text "12" gives 12, and an existing key with no text or with "abc"
    // throws.
    if (value.isUnassigned())
        return 0;
    int result = 0;
    if (value.isNull() || !forms::tryStrToInt(value.toString(), result))
        failInvalid();
    return result;
}

double TKvSettingsModule::ReadNumber(const QString& Section, const QString& Key) const
{
    const forms::Variant value = ReadValue(Section, Key);
    if (value.isUnassigned())
        return 0;
    double result = 0;
    if (value.isNull() || !forms::tryStrToFloat(value.toString(), result))
        failInvalid();
    return result;
}

void TKvSettingsModule::WriteValue(const QString& Section, const QString& Key, const forms::Variant& Value)
{
    // All refusals come before the first change: unstorable text, then a key with child elements,
    // then unstorable names. A throw from these checks leaves the document as it was.
    const QString text = forms::varToStr(Value);
    checkStorable(text);
    if (const forms::XmlElement* existing = findKey(Section, Key); existing && existing->hasChildElements())
        failInvalid();
    keyForWriting(Section, Key).setText(text);
    // Writes the whole document, so font, placement and column changes made since the last save
    // reach the disk here too.
    m_document->save(m_fileName, true);
}

QString TKvSettingsModule::textOrEmpty(const QString& Section, const QString& Key) const
{
    // Lets the check and the dialog work with a key that ReadValue refuses; it is shown as blank
    // instead of stopping the start.
    try {
        return forms::varToStrDef(ReadValue(Section, Key), QString());
    } catch (const EKvSettingsError&) {
        return QString();
    }
}

forms::XmlElement& TKvSettingsModule::replaceChild(const QString& Section, const QString& Key, const QString& Name)
{
    // Other children of the key stay, so one key can hold a font and a column list side by side.
    // The new element starts without attributes, and the caller has to set all that its reader
    // requires.
    forms::XmlElement& key = keyForWriting(Section, Key);
    if (const forms::XmlElement* old = key.firstChild(Name))
        key.removeChild(old);
    return key.appendElement(Name);
}

void TKvSettingsModule::ReadFont(const QString& Section, const QString& Key, QFont* Font, int* Color) const
{
    if (!Font)
        return;
    const forms::XmlElement* key = findKey(Section, Key);
    const forms::XmlElement* element = key ? key->firstChild(kFont) : nullptr;
    if (!element)
        return;
    // Everything is read before the font changes, so a bad element leaves it as it was.
    const QString face = requiredText(*element, QStringLiteral("name"));
    const int color = requiredInt(*element, QStringLiteral("color"));
    const int size = requiredInt(*element, QStringLiteral("size"));
    Font->setFamily(face);
    // Size 0 is what WriteFont stores for an unknown size; it keeps the current one.
    if (size > 0)
        Font->setPointSize(size);
    // The style flags are overwritten even when their attributes are missing, so a bold font
    // becomes plain if the element has no "bold".
    Font->setBold(styleFlag(*element, QStringLiteral("bold")));
    Font->setItalic(styleFlag(*element, QStringLiteral("italic")));
    Font->setUnderline(styleFlag(*element, QStringLiteral("underline")));
    Font->setStrikeOut(styleFlag(*element, QStringLiteral("strikeout")));
    if (Color)
        *Color = color;
}

void TKvSettingsModule::WriteFont(const QString& Section, const QString& Key, const QFont* Font, int Color)
{
    if (!Font)
        return;
    // Checked before replaceChild removes the old element, so a refused family name keeps the
    // stored font.
    checkStorable(Font->family());
    forms::XmlElement& element = replaceChild(Section, Key, kFont);
    element.setAttribute(QStringLiteral("name"), Font->family());
    element.setAttribute(QStringLiteral("color"), Color);
    element.setAttribute(QStringLiteral("size"), pointSizeOf(*Font));
    element.setAttribute(QStringLiteral("bold"), Font->bold() ? 1 : 0);
    element.setAttribute(QStringLiteral("italic"), Font->italic() ? 1 : 0);
    element.setAttribute(QStringLiteral("underline"), Font->underline() ? 1 : 0);
    element.setAttribute(QStringLiteral("strikeout"), Font->strikeOut() ? 1 : 0);
}

void TKvSettingsModule::ReadForm(const QString& Section, const QString& Key, QWidget* Form) const
{
    if (!Form)
        return;
    const forms::XmlElement* key = findKey(Section, Key);
    const forms::XmlElement* element = key ? key->firstChild(kForm) : nullptr;
    if (!element)
        return;
    forms::WindowPlacement placement;
    const QString state = element->attribute(QStringLiteral("state"), QString());
    // A maximized window needs no coordinates in the file. Any other state, including a missing or
    // unknown one, which counts as normal, requires all four.
    if (state == QLatin1String("MAXIMIZED")) {
        placement.state = forms::WindowPlacement::State::Maximized;
    } else {
        placement.state = state == QLatin1String("MINIMIZED") ? forms::WindowPlacement::State::Minimized
                                                              : forms::WindowPlacement::State::Normal;
        placement.top = requiredInt(*element, QStringLiteral("top"));
        placement.left = requiredInt(*element, QStringLiteral("left"));
        placement.bottom = requiredInt(*element, QStringLiteral("bottom"));
        placement.right = requiredInt(*element, QStringLiteral("right"));
    }
    forms::applyPlacement(*Form, placement);
}

void TKvSettingsModule::WriteForm(const QString& Section, const QString& Key, const QWidget* Form)
{
    if (!Form)
        return;
    // The placement is read before the stored element is replaced, so a failure while reading
    // keeps the old one.
    const forms::WindowPlacement placement = forms::readPlacement(*Form);
    forms::XmlElement& element = replaceChild(Section, Key, kForm);
    element.setAttribute(QStringLiteral("state"), stateText(placement.state));
    element.setAttribute(QStringLiteral("top"), placement.top);
    element.setAttribute(QStringLiteral("left"), placement.left);
    element.setAttribute(QStringLiteral("bottom"), placement.bottom);
    element.setAttribute(QStringLiteral("right"), placement.right);
}

void TKvSettingsModule::ReadGridColumns(const QString& Section, const QString& Key, forms::DBGrid* Grid) const
{
    if (!Grid)
        return;
    const forms::XmlElement* key = findKey(Section, Key);
    const forms::XmlElement* element = key ? key->firstChild(kColumns) : nullptr;
    if (!element)
        return;
    struct Stored {
        QString name;
        int position;
        int width;
    };
    // Every column the grid has is read before the grid changes, so a bad element leaves it
    // as it was.
    std::vector<Stored> stored;
    for (const forms::XmlElement* column : element->childElements(kColumn)) {
        // A column the grid lacks is skipped before its numbers are read, so a malformed entry for
        // it does no harm.
        const QString name = column->attribute(QStringLiteral("name"), QString());
        if (Grid->findColumn(name) < 0)
            continue;
        stored.push_back({name, requiredInt(*column, QStringLiteral("position")),
                          requiredInt(*column, QStringLiteral("width"))});
    }
    for (const Stored& column : stored) {
        // Looked up again for each column because earlier moves shift the indexes. With A, B, C on
        // screen and C stored at 0, moving C makes the order C, A, B, and A is then found at 1
        // instead of 0.
        const int index = Grid->findColumn(column.name);
        Grid->setGridColumnWidth(index, column.width);
        if (column.position >= 0 && column.position < Grid->gridColumnCount())
            Grid->moveColumn(index, column.position);
    }
}

void TKvSettingsModule::WriteGridColumns(const QString& Section, const QString& Key, const forms::DBGrid* Grid)
{
    if (!Grid)
        return;
    // All names are checked in a pass of their own, before the old list is removed; a refusal in
    // the main loop would leave a half-written list.
    for (int i = 0; i < Grid->gridColumnCount(); ++i)
        checkStorable(Grid->gridColumn(i).fieldName);
    forms::XmlElement& element = replaceChild(Section, Key, kColumns);
    for (int i = 0; i < Grid->gridColumnCount(); ++i) {
        const forms::DataColumn column = Grid->gridColumn(i);
        forms::XmlElement& child = element.appendElement(kColumn);
        child.setAttribute(QStringLiteral("name"), column.fieldName);
        child.setAttribute(QStringLiteral("position"), i);
        child.setAttribute(QStringLiteral("width"), column.width);
    }
}

void TKvSettingsModule::CheckSettings()
{
    const QString path = textOrEmpty(kDatabase, kPath);
    const QString user = textOrEmpty(kDatabase, kUser);
    const QString password = textOrEmpty(kDatabase, kPassword);
    const QString reports = textOrEmpty(kCommon, kReportPath);
    QString warning;
    // One warning at most, with the connection first: an empty password and a missing report
    // folder together report just the connection. The server name is not checked, as a blank one
    // stands for localhost.
    if (path.isEmpty() || user.isEmpty() || password.isEmpty())
        warning = QStringLiteral("Необходимо настроить подключение к базе данных!");
    else if (reports.isEmpty() || !QFileInfo(reports).isDir())
        warning = QStringLiteral("Необходимо указать папку для хранения отчетов!");
    if (warning.isEmpty())
        return;
    forms::MessageBox::show(warning, QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning,
                            forms::MessageBox::Buttons::Ok);
    // Opened once, whatever the user then does; the settings are not checked again after it
    // closes.
    ShowDialog();
}

void TKvSettingsModule::ReadInvertMouse()
{
    // The flag keeps its former value when the stored text is no Boolean word, since the exception
    // comes before the assignment.
    InvertMouseWheel = boolOf(ReadValue(kCommon, kInvertMouse));
}

void TKvSettingsModule::ShowDialog()
{
    auto dialog = std::make_unique<TKvSettingsView>();
    dialog->setWindowTitle(QStringLiteral("Настройки"));
    m_dialog = dialog.get();
    // Clears m_dialog on every way out, exceptions included. It is declared after the dialog and
    // so destroyed before it, which means the member never points at a deleted window.
    struct Release {
        TKvSettingsView*& dialog;
        ~Release() { dialog = nullptr; }
    } release{m_dialog};
    connect(dialog->btnRestore, &QPushButton::clicked, dialog.get(), [this] {
        // Exceptions must not travel through Qt's signal delivery, so they are handed to the
        // application's handler inside the slot.
        try {
            RestoreDialog();
        } catch (...) {
            forms::Application::handleCurrentException();
        }
    });
    FillDialog();
    // StoreDialog reads the widgets through m_dialog, so it has to run before this function ends.
    // Cancel writes nothing.
    if (KvShowModal(*dialog) == QDialog::Accepted)
        StoreDialog();
}

void TKvSettingsModule::FillDialog()
{
    if (!m_dialog)
        return;
    const QString server = textOrEmpty(kDatabase, kServerName);
    // The comparison ignores case, so "LocalHost" counts as local, as does a missing or empty
    // server name; any other name selects the second entry.
    if (!server.isEmpty() && server.toLower() != TKvSettingsView::kLocalhost) {
        m_dialog->cbDBType->setCurrentIndex(1);
        m_dialog->edServer->setText(server);
    } else {
        m_dialog->cbDBType->setCurrentIndex(0);
        m_dialog->edServer->setText(TKvSettingsView::kLocalhost);
    }
    m_dialog->edDBPath->setText(textOrEmpty(kDatabase, kPath));
    m_dialog->edUser->setText(textOrEmpty(kDatabase, kUser));
    m_dialog->edPassword->setText(textOrEmpty(kDatabase, kPassword));
    m_dialog->edReportPath->setText(textOrEmpty(kCommon, kReportPath));
    bool invert = false;
    // An unreadable flag shows as the normal direction, so the dialog still opens and OK replaces
    // the bad value.
    try {
        invert = boolOf(ReadValue(kCommon, kInvertMouse));
    } catch (const EKvSettingsError&) {
    }
    (invert ? m_dialog->rbMouseInvert : m_dialog->rbMouseNormal)->setChecked(true);
}

void TKvSettingsModule::StoreDialog()
{
    if (!m_dialog)
        return;
    // Each call saves the file by itself. If one throws, the fields before it are already stored
    // and those after it keep their old values.
    WriteValue(kDatabase, kServerName, forms::trim(m_dialog->edServer->text()));
    WriteValue(kDatabase, kPath, forms::trim(m_dialog->edDBPath->text()));
    WriteValue(kDatabase, kUser, forms::trim(m_dialog->edUser->text()));
    WriteValue(kDatabase, kPassword, forms::trim(m_dialog->edPassword->text()));
    WriteValue(kCommon, kReportPath, forms::trim(m_dialog->edReportPath->text()));
    WriteValue(kCommon, kInvertMouse, m_dialog->rbMouseInvert->isChecked());
    // Applies the new wheel direction at once, without a restart.
    ReadInvertMouse();
}

void TKvSettingsModule::RestoreDialog()
{
    if (!m_dialog)
        return;
    // Refills from the document in memory, not from the disk. The modified flag is reset
    // afterwards so that the refill cannot leave it set.
    FillDialog();
    m_dialog->SetModified(false);
}

QString TKvSettingsModule::GetDatabaseName() const
{
    const QString path = forms::varToStrDef(ReadValue(kDatabase, kPath), QString());
    const forms::Variant server = ReadValue(kDatabase, kServerName);
    // With PATH "D:\kv.db", a missing server key gives "D:\kv.db", a blank one
    // "localhost:D:\kv.db" and "srv" gives "srv:D:\kv.db". Clearing the server field in the dialog
    // stores a blank key, so it leads to the second form.
    if (server.isUnassigned())
        return path;
    if (server.isNull())
        return TKvSettingsView::kLocalhost + QLatin1Char(':') + path;
    return server.toString() + QLatin1Char(':') + path;
}

QString TKvSettingsModule::GetWorkFolder() const
{
    return KvWorkFolder();
}
