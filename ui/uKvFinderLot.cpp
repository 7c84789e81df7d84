#include "ui/uKvFinderLot.h"
#include "ui/uKvFieldTexts.h"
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

// Holds a flag at true for the length of a scope and resets it even when the callback inside
// throws.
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
    // The base constructor cannot do this, because CreateView is still pure virtual there.
    CreateView();
}

void TKvLotFinder::CreateView()
{
    // This replaces the stored pointer without deleting an older window, so call it only when
    // there is none, as ShowView does.
    SetView(new TKvLotFinderView(*this, Owner()));
}

void TKvLotFinder::Find(QObject* Sender)
{
    auto* view = qobject_cast<TKvLotFinderView*>(View());
    // With no lot window there is nothing to read, and Found keeps its value.
    if (!view)
        return;
    Search(view->Criteria());
}

void TKvLotFinder::Search(const TKvLotSearchCriteria& criteria)
{
    SetFound(false);
    m_finished = false;
    const std::vector<int> ids = KvFindLotIds(criteria);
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
    // Zero keeps Qt's own limit, as for the owner field.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

forms::DatePicker* datePicker(QWidget* parent, const char* name)
{
    auto* picker = new forms::DatePicker(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setShowCheckBox(true);
    // Starts unchecked, which Criteria reads as no bound on that side.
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
    // A text the database cannot take is refused naming its field, before anything is searched.
    for (QLineEdit* edit : {edAddress, edNumber, edExecutor, edNomen, edOwner, edDocs})
        if (const std::optional<QString> message = KvFieldTextMessage(KvControlCaption(*edit), edit->text())) {
            KvShowFieldTextProblem({edit, *message}, this);
            return;
        }
    TKvFinderView::BtnFindClick();
}

TKvLotSearchCriteria TKvLotFinderView::Criteria() const
{
    TKvLotSearchCriteria c;
    // Texts are passed on as typed; whether one counts as empty is decided by the statement.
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
    // Each time the window is shown, typing starts in the address field, wherever the focus was
    // before.
    edAddress->setFocus();
}
