#pragma once
// A data source connects one data set to any number of data links (grids, edits, models,
// possibly in several windows); a data link turns the data set's events into calls of its
// virtual notification methods.
#include "kit/forms/core/DataSet.h"
#include <functional>
#include <vector>

namespace forms {

class DataLink;

class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* dataSet);
    // A disabled source tells its links that they are inactive.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Controls may put the data set into edit state on their own (default true).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // The data set's state; Inactive without data set or while disabled.
    DataSetState state() const;
    // Starts editing when auto-edit allows and the data set browses.
    void edit();

    std::function<void(Field*)> onDataChange; // record, field, data set changed or scrolled
    std::function<void()> onStateChange;
    std::function<void()> onUpdateData;

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(DataEvent event, const void* info, int distance);
    void notifyState();
    void attach(DataLink* link);
    void detach(DataLink* link);

    DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_lastState = DataSetState::Inactive;
    std::vector<DataLink*> m_links;
};

class DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    // The source is enabled and its data set open.
    bool active() const { return m_active; }
    // Active and the data set in edit or insert state (and the link not read-only).
    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Asks the source to start editing (auto-edit); true when the data set then edits.
    bool edit();
    // Calls updateData() without this link hearing of its own field change.
    void updateRecord();

protected:
    virtual void activeChanged() {}
    // Open, post, cancel, delete, refresh, first/last and the other jumps.
    virtual void dataSetChanged() {}
    // One field (field set) or the whole record (nullptr) changed.
    virtual void recordChanged(Field* field) {}
    // next/prior/moveBy moved the cursor by distance rows.
    virtual void dataSetScrolled(int distance) {}
    // The fields changed; by default as dataSetChanged().
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void editingChanged() {}
    // Write the control's pending text into its field (run before post).
    virtual void updateData() {}
    // Before the data set leaves the row (browse-mode check, cancel, delete).
    virtual void checkBrowseMode() {}

private:
    friend class DataSource;
    void dataEvent(DataEvent event, const void* info, int distance);
    void updateState();

    DataSource* m_source = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

} // namespace forms
