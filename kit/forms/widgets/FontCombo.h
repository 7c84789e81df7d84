#pragma once
// A combo box of the scalable font families, sorted, each name drawn in its own face. Where the
// chosen name is stored in a map text, families that code page 1251 cannot hold or longer than
// the stored record's 27 bytes are left out, so no stored name is ever cut.
#include <QComboBox>

namespace forms {

class FontCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int storedNameBytes = 27;

    explicit FontCombo(QWidget* parent = nullptr);

    void setStorableNamesOnly(bool on);
    bool storableNamesOnly() const { return m_storableOnly; }

    QString currentFamily() const { return currentText(); }
    // Selects the family (letter case ignored); false leaves the selection when it is not listed.
    bool setCurrentFamily(const QString& family);

    static bool isStorableFamilyName(const QString& family);
    // The families the combo lists under the given rule.
    static QStringList scalableFamilies(bool storableOnly);

signals:
    // The operator chose a family (not emitted for the program's selections).
    void familyChosen(const QString& family);

private:
    void refill();

    bool m_storableOnly = false;
};

} // namespace forms
