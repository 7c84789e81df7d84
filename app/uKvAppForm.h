#pragma once
// Base of the report preview windows and the report editors: minimising one minimises the
// whole application.
#include "kit/forms/widgets/AppForm.h"

class TKvAppForm : public forms::AppForm {
    Q_OBJECT
public:
    explicit TKvAppForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    bool MinimizeApplication() const { return minimizeApplication(); }
    void SetMinimizeApplication(bool on) { setMinimizeApplication(on); }
};
