#pragma once
// The measuring window "Намеряли": a tool window staying on top that shows the area, the
// perimeter and the distance from the last point of the running measurement, and adds the
// next point from a distance and an azimuth. One window serves the whole program; it is made
// on first use and shown again, at its stored placement, by the next measurement.
#include "map/uKvEzActions.h"
#include <QWidget>

class QLineEdit;
class QToolButton;

class TfrmMeasureResult : public QWidget {
public:
    explicit TfrmMeasureResult(QWidget* parent = nullptr);
    ~TfrmMeasureResult() override;

    QLineEdit* edArea = nullptr;
    QLineEdit* edLength = nullptr;
    QLineEdit* edLastLength = nullptr;
    QLineEdit* edNewLength = nullptr;
    QLineEdit* edNewGrad = nullptr;
    QLineEdit* edNewMin = nullptr;
    QLineEdit* edNewSec = nullptr;
    QToolButton* btnGo = nullptr;

    // Input checks: the edit turns light red while its text is no number (an integer for
    // the azimuth edits); "Пошли" is enabled exactly when all four convert.
    void edNewLengthChange();
    void edNewGradChange(QLineEdit* Edit);

    // The action whose next-point step "Пошли" runs (null: none).
    void BindNextPoint(TKvMeasureAction* Action) { m_action = Action; }
    void UnbindNextPoint(TKvMeasureAction* Action);
    TKvMeasureAction* BoundAction() const { return m_action; }
    void btnGoClick();

private:
    void updateGoButton();

    TKvMeasureAction* m_action = nullptr;
};

// Makes the window when missing; each value of 0 or more is written as "%0.2f" (a negative one
// leaves its edit); a hidden window takes its placement from the settings and is shown, a
// visible one is repainted.
void ShowMeasureResult(double LastLength, double Perimeter, double Area);
// Stores the window's placement in the settings and closes it, when it exists.
void HideMeasureResult();
// The window, null before its first use.
TfrmMeasureResult* MeasureResultForm();
// What measuring actions report to: the program's one measuring window.
IKvMeasureResultView& KvMeasureResultView();
// Frees the window (the program's end; tests).
void FreeMeasureResult();
