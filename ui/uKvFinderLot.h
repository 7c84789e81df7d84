#pragma once
// The lot finder: finds lots by any combination of their semantic fields and owners.
#include "data/uKvLotSearch.h"
#include "ui/uKvFinder.h"
#include <QDate>
#include <QString>
#include <optional>

class QLineEdit;

namespace forms {
class DatePicker;
}

class TKvLotFinder : public TKvFinder {
public:
    explicit TKvLotFinder(QWidget* owner = nullptr);

    // True only during the closing call of OnFound after a search that found lots.
    bool Finished() const { return m_finished; }

    void CreateView() override;
    // The criteria of the search window.
    void Find(QObject* Sender) override;
    // One search on a new pooled query, committed before anything is reported. OnFound
    // gets every LOT_ID found once, in the database's order, then 1 with Finished set.
    // Found stays off while the first lot of a search is reported, so a receiver that
    // empties its list on a hit with Found off lists each search's lots exactly once.
    // A database failure rolls back and passes on; nothing is reported then.
    void Search(const TKvLotSearchCriteria& criteria);

private:
    bool m_finished = false;
};

class TKvLotFinderView : public TKvFinderView {
    Q_OBJECT
public:
    explicit TKvLotFinderView(TKvLotFinder& finder, QWidget* owner = nullptr);

    QLineEdit* edAddress = nullptr;
    forms::DatePicker* Date1 = nullptr; // "От"
    forms::DatePicker* Date2 = nullptr; // "До"
    QLineEdit* edNumber = nullptr;
    QLineEdit* edArea = nullptr;
    QLineEdit* edExecutor = nullptr;
    QLineEdit* edNomen = nullptr;
    QLineEdit* edOwner = nullptr;
    QLineEdit* edDocs = nullptr;

    // An area that is no number is refused with a warning; otherwise the search runs.
    void BtnFindClick() override;
    // The controls as search criteria (the area must be a number or blank).
    TKvLotSearchCriteria Criteria() const;

protected:
    void showEvent(QShowEvent* event) override;
};
