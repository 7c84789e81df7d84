#pragma once
// The font dialog of the lot plan's coordinate table: the title font, the contour-number font
// (kept and edited, its group hidden) and the cell font, each with a font box, a size and a
// button that opens the full font dialog. The dialog edits working copies; the caller takes
// them back after OK.
#include "kit/forms/widgets/FontDialog.h"
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class FontCombo;
class UpDown;
}

class TKvCoordTableSettingsEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int SmallestSize = 6;
    static constexpr int LargestSize = 100;

    explicit TKvCoordTableSettingsEditor(QWidget* parent = nullptr);
    ~TKvCoordTableSettingsEditor() override;

    // Each copies the font into its group's working font and shows its name and size.
    void LoadTitleFont(const forms::FontChoice& Font);
    void LoadContourFont(const forms::FontChoice& Font);
    void LoadCellFont(const forms::FontChoice& Font);

    const forms::FontChoice& TitleFont() const { return m_groups[0].font; }
    const forms::FontChoice& ContourFont() const { return m_groups[1].font; }
    const forms::FontChoice& CellFont() const { return m_groups[2].font; }

    QGroupBox* gbCaption = nullptr;  // "Заголовок"
    QGroupBox* gbContour = nullptr;  // "Номер контура", hidden
    QGroupBox* gbCell = nullptr;     // "Координаты"
    forms::FontCombo* cbFont1 = nullptr;
    forms::FontCombo* cbFont2 = nullptr;
    forms::FontCombo* cbFont3 = nullptr;
    QLineEdit* edSize1 = nullptr;
    QLineEdit* edSize2 = nullptr;
    QLineEdit* edSize3 = nullptr;
    forms::UpDown* UpDown1 = nullptr;
    forms::UpDown* UpDown2 = nullptr;
    forms::UpDown* UpDown3 = nullptr;
    QPushButton* btnSel1 = nullptr;
    QPushButton* btnSel2 = nullptr;
    QPushButton* btnSel3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Group {
        QGroupBox* box = nullptr;
        forms::FontCombo* fontBox = nullptr;
        forms::UpDown* size = nullptr;
        QPushButton* select = nullptr;
        forms::FontChoice font;
    };

    Group MakeGroup(const QString& Name, const QString& Caption, int Number);
    void LoadFont(Group& G, const forms::FontChoice& Font);
    void SelectFont(Group& G);
    // Groups stacked from the top in order, hidden ones left out; the buttons under them.
    void ArrangeControls();

    std::array<Group, 3> m_groups;
};
