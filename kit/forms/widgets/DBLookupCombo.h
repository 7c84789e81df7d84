#pragma once
// A combo box whose items come from a list data set (shown field and key field); choosing an
// item writes its key into the data field of the bound data source.
#include <QComboBox>
#include <memory>

namespace forms {

class DataSource;
class Field;
class Variant;

class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    ~DBLookupCombo() override;

    void setListSource(DataSource* source);
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    void setDataField(const QString& name);

    // Re-reads the items of the list data set.
    void refillItems();
    // Shows the item whose key equals the data field's value (none when there is none).
    void showFieldValue();

private:
    class ListLink;
    class FieldLink;
    void choose(int index);

    std::unique_ptr<ListLink> m_list;
    std::unique_ptr<FieldLink> m_field;
    QString m_keyField;
    QString m_listField;
    QString m_dataField;
    bool m_filling = false;
};

} // namespace forms
