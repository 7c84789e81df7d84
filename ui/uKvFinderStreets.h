#pragma once
// The street finder: finds a street of the street list by the start of its name or by the
// whole name; pressing "Найти" again with the same text finds the next one.
#include "ui/uKvFinder.h"
#include <QString>

class QCheckBox;
class QLineEdit;

namespace db {
class Query;
}

class TKvStreetsFinder : public TKvFinder {
public:
    explicit TKvStreetsFinder(QWidget* owner = nullptr);

    // The street list of the streets module (columns NAME and UID); not owned.
    db::Query* Query() const { return m_query; }
    void SetQuery(db::Query* Query) { m_query = Query; }

    // The text of the last search and the UID of the street found last (0 before any).
    const QString& LastText() const { return m_lastText; }
    int UID() const { return m_uid; }

    void CreateView() override;
    // The next search starts from the first street again.
    void ShowView() override;
    // A new text is looked for from the first street, the same text again from the street
    // after the one found last. A hit stores its UID and calls OnFound with it; the list
    // stays on that street.
    void Find(QObject* Sender) override;

private:
    db::Query* m_query = nullptr;
    QString m_lastText;
    int m_uid = 0;
};

class TKvStreetFinderView : public TKvFinderView {
    Q_OBJECT
public:
    explicit TKvStreetFinderView(TKvStreetsFinder& finder, QWidget* owner = nullptr);

    QLineEdit* edName = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "с учетом регистра"
    QCheckBox* CheckBox2 = nullptr; // "фраза целиком"

    // An empty name is refused with a warning; otherwise the search runs.
    void BtnFindClick() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // Enter in the name runs the search once (the default button does not see that key).
    bool edNameKeyPress(int key);
};
