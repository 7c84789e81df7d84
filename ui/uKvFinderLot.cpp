#include "ui/uKvFinderLot.h"
#include "data/uKvDbObject.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>
#include <vector>

namespace {

// "%" + the text with every blank made "%", upper-cased by code page 1251, + "%".
QString likePattern(const QString& text)
{
    QString pattern = forms::ansiUpperCase(text);
    pattern.replace(QLatin1Char(' '), QLatin1Char('%'));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

bool used(const QString& text) { return !forms::trim(text).isEmpty(); }

// The statement text and the values it binds; values go only through parameters.
class LotStatement {
public:
    void addText(const QString& text, const QString& column, const QString& param)
    {
        if (!used(text))
            return;
        add(QStringLiteral("(UPPER(%1) LIKE :%2)").arg(column, param));
        m_texts.push_back({param, likePattern(text)});
    }
    // The owners are joined, so the engine reads the semantic rows only of lots whose owners
    // match; DISTINCT reports a lot once however many of its owners match.
    void addOwner(const QString& text)
    {
        if (!used(text))
            return;
        m_select = QStringLiteral("SELECT DISTINCT LOTS_SEMANTIC.LOT_ID FROM LOTS_SEMANTIC "
                                  "JOIN LOTS_OWNERS O ON O.LOT_ID=LOTS_SEMANTIC.LOT_ID");
        add(QStringLiteral("(UPPER(O.NAME) LIKE :OWNER)"));
        m_texts.push_back({QStringLiteral("OWNER"), likePattern(text)});
    }
    void addDates(const std::optional<QDate>& from, const std::optional<QDate>& to)
    {
        if (from && to)
            add(QStringLiteral("((LOT_DATE>=:DATE1) AND (LOT_DATE<=:DATE2))"));
        else if (from)
            add(QStringLiteral("(LOT_DATE>=:DATE1)"));
        else if (to)
            add(QStringLiteral("(LOT_DATE<=:DATE2)"));
        m_from = from;
        m_to = to;
    }
    void addArea(const std::optional<double>& area)
    {
        if (area)
            add(QStringLiteral("(AREA=:AREA)"));
        m_area = area;
    }

    void applyTo(db::Query& query) const
    {
        query.setSql(QStringList{m_select, m_condition});
        for (const auto& [param, pattern] : m_texts)
            query.paramByName(param).setString(pattern);
        if (m_from)
            query.paramByName(QStringLiteral("DATE1")).setDate(*m_from);
        if (m_to)
            query.paramByName(QStringLiteral("DATE2")).setDate(*m_to);
        if (m_area)
            query.paramByName(QStringLiteral("AREA")).setDouble(*m_area);
    }

private:
    void add(const QString& condition)
    {
        m_condition += m_condition.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
        m_condition += condition;
    }

    QString m_select = QStringLiteral("SELECT LOT_ID FROM LOTS_SEMANTIC");
    QString m_condition;
    std::vector<std::pair<QString, QString>> m_texts;
    std::optional<QDate> m_from, m_to;
    std::optional<double> m_area;
};

LotStatement statementFor(const TKvLotSearchCriteria& c)
{
    LotStatement s;
    s.addText(c.Address, QStringLiteral("ADDRESS"), QStringLiteral("ADDRESS"));
    s.addText(c.Executor, QStringLiteral("EXECUTOR"), QStringLiteral("EXECUTOR"));
    s.addText(c.Nomenclature, QStringLiteral("NOMENCLATURE"), QStringLiteral("NOMENCLATURE"));
    s.addText(c.Number, QStringLiteral("LOT_NUMBER"), QStringLiteral("LOT_NUMBER"));
    s.addText(c.Docs, QStringLiteral("DOCS"), QStringLiteral("DOCS"));
    s.addDates(c.DateFrom, c.DateTo);
    s.addArea(c.Area);
    s.addOwner(c.Owner);
    return s;
}

// The LOT_IDs the statement selects, read on a new pooled query whose transaction is
// committed after reading, or rolled back when anything fails.
std::vector<int> selectLotIds(const LotStatement& statement)
{
    if (!KvDbObjectSource)
        throw std::logic_error("no source of database objects");
    TKvDbObject object = KvDbObjectSource->GetDbObject(TKvDbObjectKind::Query);
    if (!object.Query)
        throw std::logic_error("no pooled query");
    db::Query& query = *object.Query;
    std::vector<int> ids;
    try {
        statement.applyTo(query);
        query.open();
        ids.reserve(std::size_t(query.recordCount()));
        const forms::Field& lotId = query.fieldByName(QStringLiteral("LOT_ID"));
        for (query.first(); !query.eof(); query.next())
            ids.push_back(lotId.asInteger());
        query.close();
        object.Transaction->commit();
    } catch (...) {
        if (object.Transaction->inTransaction()) {
            try {
                object.Transaction->rollback();
            } catch (...) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
    return ids;
}

class FinishedScope {
public:
    explicit FinishedScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FinishedScope() { m_flag = false; }
    FinishedScope(const FinishedScope&) = delete;
    FinishedScope& operator=(const FinishedScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

TKvLotFinder::TKvLotFinder(QWidget* owner) : TKvFinder(owner)
{
    CreateView();
}

void TKvLotFinder::CreateView()
{
    SetView(new TKvLotFinderView(*this, Owner()));
}

void TKvLotFinder::Find(QObject* Sender)
{
    auto* view = qobject_cast<TKvLotFinderView*>(View());
    if (!view)
        return;
    Search(view->Criteria());
}

void TKvLotFinder::Search(const TKvLotSearchCriteria& criteria)
{
    SetFound(false);
    m_finished = false;
    const std::vector<int> ids = selectLotIds(statementFor(criteria));
    for (int id : ids) {
        DoFound(id);
        SetFound(true);
    }
    if (Found()) {
        FinishedScope finished(m_finished);
        DoFound(1);
    }
}

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

forms::DatePicker* datePicker(QWidget* parent, const char* name)
{
    auto* picker = new forms::DatePicker(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setShowCheckBox(true);
    picker->setChecked(false);
    return picker;
}

} // namespace

TKvLotFinderView::TKvLotFinderView(TKvLotFinder& finder, QWidget* owner) : TKvFinderView(finder, owner)
{
    setObjectName(QStringLiteral("KvLotFinderView"));
    setWindowTitle(QStringLiteral("Поиск участков"));

    edAddress = lineEdit(this, "edAddress", 100);
    edAddress->setMinimumWidth(320);
    Date1 = datePicker(this, "Date1");
    Date2 = datePicker(this, "Date2");
    edNumber = lineEdit(this, "edNumber", 10);
    edArea = lineEdit(this, "edArea", 15);
    edExecutor = lineEdit(this, "edExecutor", 30);
    edNomen = lineEdit(this, "edNomen", 100);
    edOwner = lineEdit(this, "edOwner", 0);
    edDocs = lineEdit(this, "edDocs", 100);

    auto* dates = new QGroupBox(QStringLiteral("Дата"), this);
    auto* datesLayout = new QFormLayout(dates);
    datesLayout->addRow(QStringLiteral("От"), Date1);
    datesLayout->addRow(QStringLiteral("До"), Date2);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Адрес"), edAddress);
    form->addRow(dates);
    form->addRow(QStringLiteral("Номер"), edNumber);
    form->addRow(QStringLiteral("Площадь"), edArea);
    form->addRow(QStringLiteral("Геодезист"), edExecutor);
    form->addRow(QStringLiteral("Номенклатура"), edNomen);
    form->addRow(QStringLiteral("Заказчик"), edOwner);
    form->addRow(QStringLiteral("Документы"), edDocs);
    Body()->addLayout(form);
}

void TKvLotFinderView::BtnFindClick()
{
    const QString area = forms::trim(edArea->text());
    if (!area.isEmpty() && !forms::tryStrToFloat(area)) {
        forms::MessageBox::show(QStringLiteral("Проверте площадь!"), QStringLiteral("Внимание!"),
                                forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::Ok,
                                forms::MessageBox::Result::Default, this);
        edArea->setFocus();
        return;
    }
    TKvFinderView::BtnFindClick();
}

TKvLotSearchCriteria TKvLotFinderView::Criteria() const
{
    TKvLotSearchCriteria c;
    c.Address = edAddress->text();
    c.Executor = edExecutor->text();
    c.Nomenclature = edNomen->text();
    c.Number = edNumber->text();
    c.Docs = edDocs->text();
    c.Owner = edOwner->text();
    if (Date1->checked())
        c.DateFrom = Date1->date();
    if (Date2->checked())
        c.DateTo = Date2->date();
    const QString area = forms::trim(edArea->text());
    if (!area.isEmpty())
        c.Area = forms::strToFloat(area);
    return c;
}

void TKvLotFinderView::showEvent(QShowEvent* event)
{
    TKvFinderView::showEvent(event);
    edAddress->setFocus();
}
