/*
 * Fills a combo box from one data set and ties its selection to a field of another. One link
 * listens to the list side and rebuilds the items; the other listens to the data side and
 * reselects the item whose stored key matches the field. A user's pick travels back through
 * choose, which starts an edit if needed and stores the key. A rebuild ends by reselecting, since
 * clearing the items loses the selection.
 */
#include "kit/forms/widgets/DBLookupCombo.h"

#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Application.h"

namespace forms {

// Scrolling is not handled here: the items cover the whole list, whichever row its cursor is on.
class DBLookupCombo::ListLink : public DataLink {
public:
    explicit ListLink(DBLookupCombo& combo) : m_combo(combo) {}

protected:
    void activeChanged() override { m_combo.refillItems(); }
    void dataSetChanged() override { m_combo.refillItems(); }

private:
    DBLookupCombo& m_combo;
};

class DBLookupCombo::FieldLink : public DataLink {
public:
    explicit FieldLink(DBLookupCombo& combo) : m_combo(combo) {}

protected:
    void activeChanged() override { m_combo.showFieldValue(); }
    void dataSetChanged() override { m_combo.showFieldValue(); }
    void dataSetScrolled(int) override { m_combo.showFieldValue(); }
    void recordChanged(Field*) override { m_combo.showFieldValue(); }
    void editingChanged() override { m_combo.showFieldValue(); }

private:
    DBLookupCombo& m_combo;
};

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent), m_list(std::make_unique<ListLink>(*this)), m_field(std::make_unique<FieldLink>(*this))
{
    setEditable(false);
    // activated fires on the user's picks and not on setCurrentIndex, so showing a value never
    // writes it back.
    connect(this, &QComboBox::activated, this, &DBLookupCombo::choose);
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setListSource(DataSource* source)
{
    m_list->setDataSource(source);
    refillItems();
}

void DBLookupCombo::setKeyField(const QString& name)
{
    m_keyField = name;
    refillItems();
}

void DBLookupCombo::setListField(const QString& name)
{
    m_listField = name;
    refillItems();
}

void DBLookupCombo::setDataSource(DataSource* source)
{
    m_field->setDataSource(source);
    showFieldValue();
}

DataSource* DBLookupCombo::dataSource() const
{
    return m_field->dataSource();
}

void DBLookupCombo::setDataField(const QString& name)
{
    m_dataField = name;
    showFieldValue();
}

void DBLookupCombo::refillItems()
{
    // While this is set, a field notification that arrives during the fill returns early instead
    // of searching a half-built list.
    m_filling = true;
    clear();
    DataSet* list = m_list->active() ? m_list->dataSet() : nullptr;
    Field* key = list ? list->findField(m_keyField) : nullptr;
    Field* shown = list ? list->findField(m_listField) : nullptr;
    if (key && shown) {
        try {
            const int count = list->recordCount();
            for (int recNo = 1; recNo <= count; ++recNo)
                addItem(list->readFieldAt(recNo, *shown).toString(),
                        list->readFieldAt(recNo, *key).toQVariant());
        } catch (...) {
            Application::handleCurrentException();
        }
    }
    m_filling = false;
    showFieldValue();
}

void DBLookupCombo::showFieldValue()
{
    if (m_filling)
        return;
    DataSet* data = m_field->active() ? m_field->dataSet() : nullptr;
    Field* field = data ? data->findField(m_dataField) : nullptr;
    int found = -1;
    if (field && !field->isNull()) {
        // Keys are compared as text, so a stored number 7 matches a field that reads "7". With
        // duplicate keys the first item wins; a null field or an unknown key leaves -1, which
        // selects nothing.
        const QString key = field->asString();
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString() == key)
                found = i;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(found);
}

void DBLookupCombo::choose(int index)
{
    DataSet* data = m_field->active() ? m_field->dataSet() : nullptr;
    Field* field = data ? data->findField(m_dataField) : nullptr;
    if (!field || index < 0)
        return;
    try {
        // The combo already displays the pick at this point, so a refused edit has to put the
        // field's item back.
        if (!m_field->editing() && !m_field->edit()) {
            showFieldValue();
            return;
        }
        field->setValue(Variant::fromQVariant(itemData(index)));
    } catch (...) {
        Application::handleCurrentException();
        showFieldValue();
    }
}

} // namespace forms
