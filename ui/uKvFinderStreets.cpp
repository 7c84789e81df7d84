/*
 * Looks up a street by name in the street list's query and reports its UID, one hit for each press
 * of the search button. The view refuses an empty name, then passes the click to its base class;
 * Find reads the name and the check boxes back from the view. The text remembered from the last
 * search decides between a fresh search and a step to the next match. SetQuery has to supply an
 * active query first, or every search ends as not found.
 */
#include "ui/uKvFinderStreets.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Variant.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TKvStreetsFinder::TKvStreetsFinder(QWidget* owner) : TKvFinder(owner)
{
    // Inside a constructor the virtual call runs this class's CreateView, not that of a class
    // derived from it.
    CreateView();
}

void TKvStreetsFinder::CreateView()
{
    SetView(new TKvStreetFinderView(*this, Owner()));
}

void TKvStreetsFinder::ShowView()
{
    // With the remembered text empty, any typed name differs from it, so Find takes the locate
    // branch.
    m_lastText.clear();
    m_uid = 0;
    TKvFinder::ShowView();
}

void TKvStreetsFinder::Find(QObject* Sender)
{
    auto* view = qobject_cast<TKvStreetFinderView*>(View());
    if (!view)
        return;
    const QString text = view->edName->text();
    forms::LocateOptions options;
    // Both boxes widen the search while unchecked: "лен" then finds "Ленина", which with both
    // checked only "Ленина" itself does.
    options.caseInsensitive = !view->CheckBox1->isChecked();
    options.partialKey = !view->CheckBox2->isChecked();
    const QString key = QStringLiteral("NAME");
    const QList<forms::Variant> values{forms::Variant(text)};

    bool located = false;
    if (text != m_lastText) {
        // Stored before the outcome is known, so a text that missed also counts as the last one.
        m_lastText = text;
        located = m_query && m_query->isActive() && m_query->locate(key, values, options);
    } else {
        located = m_query && m_query->isActive() && m_query->locateNext(key, values, options);
    }
    // Set before DoFound, so a receiver that asks the finder during the call sees this search's
    // result.
    SetFound(located);
    if (located) {
        m_uid = m_query->fieldByName(QStringLiteral("UID")).asInteger();
        DoFound(m_uid);
    }
}

TKvStreetFinderView::TKvStreetFinderView(TKvStreetsFinder& finder, QWidget* owner) : TKvFinderView(finder, owner)
{
    setObjectName(QStringLiteral("KvStreetFinderView"));
    setWindowTitle(QStringLiteral("Поиск улиц"));

    auto* label = new QLabel(QStringLiteral("Наименование"), this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMinimumWidth(280);
    label->setBuddy(edName);
    CheckBox1 = new QCheckBox(QStringLiteral("с учетом регистра"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("фраза целиком"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Body()->addWidget(label);
    Body()->addWidget(edName);
    Body()->addWidget(CheckBox1);
    Body()->addWidget(CheckBox2);

    edName->installEventFilter(this);
}

void TKvStreetFinderView::BtnFindClick()
{
    if (edName->text().isEmpty()) {
        forms::MessageBox::show(QStringLiteral("Введите текст для поиска!"), QStringLiteral("Внимание!"),
                                forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::Ok,
                                forms::MessageBox::Result::Default, this);
        edName->setFocus();
        return;
    }
    TKvFinderView::BtnFindClick();
}

void TKvStreetFinderView::showEvent(QShowEvent* event)
{
    TKvFinderView::showEvent(event);
    FormShow();
}

void TKvStreetFinderView::FormShow()
{
    edName->setFocus();
}

bool TKvStreetFinderView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edName && event->type() == QEvent::KeyPress)
        return edNameKeyPress(static_cast<QKeyEvent*>(event)->key());
    return TKvFinderView::eventFilter(watched, event);
}

bool TKvStreetFinderView::edNameKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    forms::guarded([this] { BtnFindClick(); })();
    return true;
}
