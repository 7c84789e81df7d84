/*
 * Keeps a text control and a data set field in step through a binding that both edit classes
 * share. Data set notifications load the field's text into the control; a change of the control's
 * text during an edit sets the modified flag, and writeField later carries the text back. That
 * flag decides which side wins: while it is set and the data set edits, loads are skipped. Key and
 * paste handlers ask the binding to start editing before they let the text change.
 */
#include "kit/forms/widgets/DataControls.h"

#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Application.h"

#include <QKeyEvent>
#include <QLayout>

namespace forms {

class FieldBinding::Link : public DataLink {
public:
    explicit Link(FieldBinding& binding) : m_binding(binding) {}

protected:
    void activeChanged() override { m_binding.load(); }
    void dataSetChanged() override { m_binding.load(); }
    void dataSetScrolled(int) override { m_binding.load(); }
    // A null field stands for the whole record and reloads too; otherwise only the bound field
    // counts, matched without regard to case.
    void recordChanged(Field* field) override
    {
        if (!field || field->fieldName().compare(m_binding.m_fieldName, Qt::CaseInsensitive) == 0)
            m_binding.load();
    }
    void editingChanged() override
    {
        // Once editing has ended, unwritten text is dropped. The flag is cleared first so that
        // load shows the field's value.
        if (!editing()) {
            m_binding.m_modified = false;
            m_binding.load();
        }
    }
    void updateData() override { m_binding.writeField(); }

private:
    FieldBinding& m_binding;
};

FieldBinding::FieldBinding(Control control) : m_link(std::make_unique<Link>(*this)), m_control(std::move(control)) {}

FieldBinding::~FieldBinding() = default;

void FieldBinding::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
    m_modified = false;
    load();
}

DataSource* FieldBinding::dataSource() const
{
    return m_link->dataSource();
}

void FieldBinding::setFieldName(const QString& name)
{
    m_fieldName = name;
    m_modified = false;
    load();
}

Field* FieldBinding::field() const
{
    DataSet* dataSet = m_link->active() ? m_link->dataSet() : nullptr;
    return dataSet && !m_fieldName.isEmpty() ? dataSet->findField(m_fieldName) : nullptr;
}

void FieldBinding::textChanged()
{
    // m_loading filters out the change signal that load itself causes through setText.
    if (!m_loading && m_link->editing())
        m_modified = true;
}

bool FieldBinding::beginTyping()
{
    Field* bound = field();
    if (!bound)
        return true; // an unbound edit is a plain edit
    // Tested before the editing state, so a read-only field refuses keys even when the row is
    // already being edited.
    if (bound->readOnly())
        return false;
    if (m_link->editing())
        return true;
    try {
        return m_link->edit();
    } catch (...) {
        Application::handleCurrentException();
        return false;
    }
}

void FieldBinding::writeField()
{
    if (!m_modified)
        return;
    Field* bound = field();
    if (!bound || !m_link->editing())
        return;
    // If the field rejects the text and throws, the flag stays set and the typed text survives
    // later loads during this edit.
    bound->setAsString(m_control.text());
    m_modified = false;
}

void FieldBinding::load()
{
    if (m_modified && m_link->editing())
        return;
    Field* bound = field();
    QString text;
    try {
        text = bound ? bound->displayText() : QString();
    } catch (...) {
        Application::handleCurrentException();
    }
    // Setting equal text again would still move the cursor and clear the undo history.
    if (text == m_control.text())
        return;
    m_loading = true;
    m_control.setText(text);
    m_loading = false;
}

namespace {

bool isTypingKey(const QKeyEvent& event)
{
    // Control characters are not printable, so Ctrl+C does not count as typing; Backspace and
    // Delete need their own cases for the same reason.
    if (!event.text().isEmpty() && event.text().at(0).isPrint())
        return true;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut);
    }
}

void writeGuarded(FieldBinding& binding)
{
    try {
        binding.writeField();
    } catch (...) {
        Application::handleCurrentException();
    }
}

} // namespace

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), FieldBoundControl({[this] { return text(); }, [this](const QString& value) { setText(value); }})
{
    connect(this, &QLineEdit::textChanged, this, [this] { m_binding.textChanged(); });
}

DBEdit::~DBEdit() = default;

DBEdit* DBEdit::createInPlaceOf(QWidget* other)
{
    auto* edit = new DBEdit(other->parentWidget());
    edit->setGeometry(other->geometry());
    // replaceWidget hands back the layout item that held the old control, and the caller has to
    // delete it.
    if (QWidget* parent = other->parentWidget(); parent && parent->layout())
        delete parent->layout()->replaceWidget(other, edit);
    QWidget::setTabOrder(other, edit);
    other->hide();
    edit->show();
    return edit;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // Editing must start before the base class inserts the character: textChanged marks the text
    // as modified only while the data set edits. A refused key is accepted so that it does not
    // travel on to the parent widget.
    if (isTypingKey(*event) && !isReadOnly() && !m_binding.beginTyping()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    writeGuarded(m_binding);
    QLineEdit::focusOutEvent(event);
}

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      FieldBoundControl({[this] { return toPlainText(); }, [this](const QString& value) { setPlainText(value); }})
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_binding.textChanged(); });
}

DBMemo::~DBMemo() = default;

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter insert a line break here, but their text is not printable, so isTypingKey
    // misses them.
    const bool typing = isTypingKey(*event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (typing && !isReadOnly() && !m_binding.beginTyping()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    writeGuarded(m_binding);
    QPlainTextEdit::focusOutEvent(event);
}

// Drops and context menu pastes arrive here without a key press, so they need their own request to
// start editing.
void DBMemo::insertFromMimeData(const QMimeData* source)
{
    if (!isReadOnly() && !m_binding.beginTyping())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace forms
