#pragma once
// The label dialog ("Параметры надписи"): text, font name, style, height, colour and rotation
// angle of a map text. All changes act on the dialog's own working text until OK.
#include "kit/gis/TextEntity.h"
#include <QColor>
#include <QDialog>
#include <QFont>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace forms {
class FontCombo;
class RotatedLabel;
} // namespace forms

class TKvTrueTypeTextEditor : public QDialog {
    Q_OBJECT
public:
    explicit TKvTrueTypeTextEditor(QWidget* parent = nullptr);

    // The working font: name, style, pixel height at the screen's resolution, and colour.
    void SetDialogFont(const QFont& Font, const QColor& Color);
    const QFont& DialogFont() const { return m_font; }
    QColor DialogColor() const { return m_color; }
    int PixelsPerInch() const;

    // The working text takes the dialog font; the sample, the font box and the size follow it.
    void ApplyFont();
    // Turns the angle to the direction from the rotated label's centre to (X, Y).
    void SetAngleFromMouse(int X, int Y);

    gis::TrueTypeText WorkText;

    QGroupBox* gbText = nullptr;
    QPlainTextEdit* memoText = nullptr;
    QGroupBox* gbFont = nullptr;
    forms::FontCombo* cbFont = nullptr;
    QLineEdit* edSize = nullptr;
    QSpinBox* udSize = nullptr;
    QPushButton* btnSelect = nullptr;
    QLabel* lblSample = nullptr;
    QGroupBox* gbAngle = nullptr;
    forms::RotatedLabel* lblRotated = nullptr;
    QLineEdit* edAngle = nullptr;
    QSpinBox* udAngle = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeChanged(int Value);
    void AngleChanged(int Value);
    void OkClicked();

    QFont m_font;
    QColor m_color = Qt::black;
};

// Edits the text entity in place in the one label dialog; true after OK.
bool EditTrueTypeText(gis::TrueTypeText& Entity);

// The one label dialog, made on first use.
TKvTrueTypeTextEditor& TrueTypeTextEditor();
