#pragma once
// Edits bound to a field of a data source. They show the current row's value; any change of
// their text (the operator's or the program's) while the data set is in edit or insert state
// marks them modified, and their text is written to the field when the focus leaves them and
// before the data set posts. Typing while the data set browses starts editing (auto-edit).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

namespace forms {

class DataSource;
class Field;

// Binds one control to one field and carries the modified state.
class FieldBinding {
public:
    struct Control {
        std::function<QString()> text;
        std::function<void(const QString&)> setText;
    };
    explicit FieldBinding(Control control);
    ~FieldBinding();

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setFieldName(const QString& name);
    QString fieldName() const { return m_fieldName; }
    Field* field() const;

    bool modified() const { return m_modified; }
    // The control's text changed; counts only while the data set edits.
    void textChanged();
    // Before the operator types: starts editing when auto-edit allows; false refuses the key.
    bool beginTyping();
    // Writes a modified text into the field.
    void writeField();
    // Shows the field's value of the current row (unless the control holds unwritten text).
    void load();

private:
    class Link;
    std::unique_ptr<Link> m_link;
    Control m_control;
    QString m_fieldName;
    bool m_modified = false;
    bool m_loading = false;
};

// The data-aware face of a bound edit: its data source, field and modified state.
class FieldBoundControl {
public:
    void setDataSource(DataSource* source) { m_binding.setDataSource(source); }
    DataSource* dataSource() const { return m_binding.dataSource(); }
    void setDataField(const QString& name) { m_binding.setFieldName(name); }
    QString dataField() const { return m_binding.fieldName(); }
    Field* field() const { return m_binding.field(); }
    bool isFieldModified() const { return m_binding.modified(); }

protected:
    explicit FieldBoundControl(FieldBinding::Control control) : m_binding(std::move(control)) {}

    FieldBinding m_binding;
};

class DBEdit : public QLineEdit, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    // A bound edit made at run time in the place of another control: same parent and geometry
    // (and the same place in a layout); the other control is hidden.
    static DBEdit* createInPlaceOf(QWidget* other);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class DBMemo : public QPlainTextEdit, public FieldBoundControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    ~DBMemo() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace forms
