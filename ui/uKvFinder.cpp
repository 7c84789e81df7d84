/*
 * Ties a finder's active state to its modeless search window. SetActive shows or closes the
 * window, and a window closed by the user reports back through finished, FormClose and ViewClosed,
 * so both sides agree. A press of the find button runs the finder's Find and then reads Found to
 * decide on the message.
 */
#include "ui/uKvFinder.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/Windows.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TKvFinder::TKvFinder(QWidget* owner) : m_owner(owner) {}

TKvFinder::~TKvFinder()
{
    // In a destructor the virtual call reaches this class's version, not an override. The window
    // holds a reference to the finder, so it must go first.
    DestroyView();
}

void TKvFinder::SetActive(bool Value)
{
    if (m_active == Value)
        return;
    m_active = Value;
    if (Value)
        ShowView();
    else
        HideView();
}

void TKvFinder::DestroyView()
{
    if (!m_view)
        return;
    TKvFinderView* view = m_view;
    // The member is cleared first, so View() already returns null while the window is hidden and
    // deleted.
    m_view = nullptr;
    if (view->isVisible())
        view->hide();
    delete view;
}

void TKvFinder::ShowView()
{
    if (!m_view)
        CreateView();
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void TKvFinder::HideView()
{
    if (m_view)
        m_view->close();
}

TKvFinderView::TKvFinderView(TKvFinder& finder, QWidget* owner) : QDialog(nullptr), m_finder(finder)
{
    forms::makeStayOnTopToolWindow(this, owner);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);

    auto* layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    auto* buttons = new QHBoxLayout;
    BtnFind = new QPushButton(QStringLiteral("Найти"), this);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFind->setDefault(true);
    BtnStop = new QPushButton(QStringLiteral("Стоп"), this);
    BtnStop->setObjectName(QStringLiteral("BtnStop"));
    BtnStop->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnFind);
    buttons->addWidget(BtnStop);
    layout->addLayout(buttons);

    connect(BtnFind, &QPushButton::clicked, this, forms::guarded([this] { BtnFindClick(); }));
    connect(BtnStop, &QPushButton::clicked, this, [this] { BtnStopClick(); });
    // Every way the window closes (Стоп, Esc, the close box) ends in finished.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

void TKvFinderView::BtnFindClick()
{
    // Found starts as true, so a Find that returns without setting it brings up no message; a
    // search that finds nothing must set it to false.
    m_finder.SetFound(true);
    m_finder.Find(this);
    if (!m_finder.Found())
        forms::MessageBox::show(QStringLiteral("Ничего не найдено!"), QStringLiteral("Поиск"),
                                forms::MessageBox::Icon::None, forms::MessageBox::Buttons::Ok,
                                forms::MessageBox::Result::Default, this);
}
