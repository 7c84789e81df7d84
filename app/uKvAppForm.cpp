/*
 * Turns on application-wide minimising for each form built on this base.
 */
#include "app/uKvAppForm.h"

TKvAppForm::TKvAppForm(QWidget* parent, Qt::WindowFlags flags) : forms::AppForm(parent, flags)
{
    setObjectName(QStringLiteral("KvAppForm"));
    setMinimizeApplication(true);
}
