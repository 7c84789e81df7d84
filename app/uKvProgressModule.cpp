/*
 * Holds a maximum, a position and a text and copies them into a progress window. Show opens that
 * window and disables the others; Hide, also reached when position and maximum become equal,
 * closes it and enables them again.
 */
#include "app/uKvProgressModule.h"
#include "app/uKvProgressForm.h"
#include "kit/forms/widgets/Windows.h"
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {
// Runs pending event handlers before returning, so the window can repaint and other code may run
// inside Show or a setter.
void runMessageLoopOnce() { QCoreApplication::processEvents(); }
} // namespace

TKvProgressModule::TKvProgressModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("KvProgressModule"));
}

TKvProgressModule::~TKvProgressModule() = default;

void TKvProgressModule::UpdateForm()
{
    // Created on first use; Show and Hide rely on m_form being set after this call.
    if (!m_form)
        m_form = std::make_unique<TKvProgressForm>();
    m_form->ProgressBar->setMinimum(0);
    m_form->ProgressBar->setMaximum(m_max);
    m_form->ProgressBar->setValue(m_position);
    m_form->Text->setText(m_text);
    if (m_form->isVisible())
        m_form->raise();
}

void TKvProgressModule::Show()
{
    UpdateForm();
    if (!m_form->isVisible()) {
        m_form->show();
        m_form->raise();
        forms::setAllWindowsEnabled(false, m_form.get());
    }
    runMessageLoopOnce();
}

void TKvProgressModule::Hide()
{
    UpdateForm();
    m_form->hide();
    forms::setAllWindowsEnabled(true, nullptr);
}

void TKvProgressModule::SetMax(int value)
{
    if (value == m_max)
        return;
    m_max = value;
    // With the position at 50, SetMax(50) counts as finished and hides the window.
    if (value == m_position)
        Hide();
    else
        UpdateForm();
    runMessageLoopOnce();
}

void TKvProgressModule::SetPosition(int value)
{
    if (value == m_position)
        return;
    m_position = value;
    if (value == m_max)
        Hide();
    else
        UpdateForm();
    runMessageLoopOnce();
}

bool TKvProgressModule::IsVisible() const { return m_form && m_form->isVisible(); }
