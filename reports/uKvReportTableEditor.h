#pragma once
// The coordinate-table editor of the lot plan: the rows of the plan's table in a data grid,
// odd records on the tool-tip colour, with OK and Cancel under it. Its placement and grid
// columns are kept in the settings under "controls" / "table_editor".
#include "app/uKvAppForm.h"
#include <memory>

class QPushButton;
class TkvPointsDataSet;
class TsxDBGrid;

namespace forms {
class DataSource;
}

class TKvReportTableEditor : public TKvAppForm {
    Q_OBJECT
public:
    static const QString SettingsSection; // "controls"
    static const QString SettingsKey;     // "table_editor"

    explicit TKvReportTableEditor(QWidget* parent = nullptr);
    ~TKvReportTableEditor() override;

    TsxDBGrid* DBGrid = nullptr;
    std::unique_ptr<forms::DataSource> DataSource;
    QPushButton* btnOK = nullptr;     // default: closes with OK
    QPushButton* btnCancel = nullptr; // closes with Cancel

    // The grid over the top of the window, the buttons under it at the right.
    void ArrangeControls();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Edits the rows of a copy of the plan's point table (opened when closed). OK: a pending edit
// is posted and the answer is true; Cancel: a pending edit is cancelled and the answer is
// false. The caller keeps or drops the copy.
bool KvEditCoordTable(TkvPointsDataSet& Copy);
