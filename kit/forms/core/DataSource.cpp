/*
 * Passes a data set's events on to the data links and to the source's own callbacks. An event
 * enters at DataSource::dataEvent, goes to the attached links first and then to onDataChange or
 * onUpdateData. State changes take their own path through notifyState, from which each link works
 * out its cached active and editing flags. Those flags then decide which later events a link lets
 * through to its virtual methods.
 */
#include "kit/forms/core/DataSource.h"
#include <algorithm>

namespace forms {

DataSource::DataSource(DataSet* dataSet) { setDataSet(dataSet); }

DataSource::~DataSource()
{
    // Leaving the data set first lets the links turn inactive while still attached. The copy is
    // needed because setDataSource(nullptr) calls detach, which erases from m_links.
    setDataSet(nullptr);
    const std::vector<DataLink*> links = m_links;
    for (DataLink* link : links)
        link->setDataSource(nullptr);
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addDataSource(this);
    notifyState();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    notifyState();
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    if (m_autoEdit && state() == DataSetState::Browse)
        m_dataSet->edit();
}

void DataSource::notifyState()
{
    const DataSetState now = state();
    // A link's callback may detach or destroy links, so the loop runs over a copy and skips those
    // no longer in m_links. A link attached meanwhile is not in the copy.
    const std::vector<DataLink*> links = m_links;
    for (DataLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->updateState();
    if (now != m_lastState) {
        m_lastState = now;
        if (onStateChange)
            onStateChange();
    }
}

void DataSource::dataEvent(DataEvent event, const void* info, int distance)
{
    // Handled before the enabled check, so a disabled source still passes state changes on;
    // state() then reports Inactive.
    if (event == DataEvent::UpdateState) {
        notifyState();
        return;
    }
    if (!m_enabled)
        return;
    const std::vector<DataLink*> links = m_links;
    for (DataLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->dataEvent(event, info, distance);
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
        // info is read as a Field only for FieldChange; the other events give the callback
        // nullptr.
        if (onDataChange)
            onDataChange(event == DataEvent::FieldChange ? static_cast<Field*>(const_cast<void*>(info)) : nullptr);
        break;
    case DataEvent::UpdateRecord:
        if (onUpdateData)
            onUpdateData();
        break;
    default:
        break;
    }
}

void DataSource::attach(DataLink* link) { m_links.push_back(link); }

void DataSource::detach(DataLink* link) { m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end()); }

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    if (m_source)
        m_source->detach(this);
}

void DataLink::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->detach(this);
    m_source = source;
    if (m_source)
        m_source->attach(this);
    updateState();
}

DataSet* DataLink::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void DataLink::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    updateState();
}

bool DataLink::edit()
{
    if (!m_readOnly && m_source)
        m_source->edit();
    // The flag is the one updateState() keeps, so a read-only link returns false even while the
    // data set is being edited.
    return m_editing;
}

void DataLink::updateRecord()
{
    m_updating = true;
    try {
        updateData();
    } catch (...) {
        // Without this reset a failed updateData() would leave the link deaf to later field and
        // record changes.
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::updateState()
{
    const DataSetState state = m_source ? m_source->state() : DataSetState::Inactive;
    const bool active = state != DataSetState::Inactive;
    const bool editing = active && !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    // Activity is reported before editing. Going from Edit to Inactive clears m_editing first, so
    // only activeChanged() runs; going from Inactive to Insert runs activeChanged(), then
    // editingChanged().
    if (active != m_active) {
        m_active = active;
        if (!active)
            m_editing = false;
        activeChanged();
    }
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, const void* info, int distance)
{
    if (event == DataEvent::UpdateState) {
        updateState();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
        if (!m_updating)
            recordChanged(static_cast<Field*>(const_cast<void*>(info)));
        break;
    case DataEvent::DataSetChange: dataSetChanged(); break;
    case DataEvent::DataSetScroll: dataSetScrolled(distance); break;
    case DataEvent::LayoutChange: layoutChanged(); break;
    case DataEvent::UpdateRecord: updateRecord(); break;
    case DataEvent::CheckBrowseMode: checkBrowseMode(); break;
    case DataEvent::UpdateState: break;
    }
}

} // namespace forms
