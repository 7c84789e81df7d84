/*
 * Fills a read-only combo from the font database, keeping public scalable families and, on
 * request, only those whose names fit the stored form. A change of that rule rebuilds the list and
 * selects the former family again if it is still there.
 */
#include "kit/forms/widgets/FontCombo.h"

#include "kit/forms/core/Cp1251.h"

#include <QFontDatabase>
#include <QStandardItemModel>

namespace forms {

FontCombo::FontCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    // activated comes only from the user's own pick, not from setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int index) { emit familyChosen(itemText(index)); });
    refill();
}

bool FontCombo::isStorableFamilyName(const QString& family)
{
    QByteArray bytes;
    // The conversion must run first: the limit applies to the encoded bytes it writes, not to the
    // characters of the name.
    return !family.isEmpty() && tryToCp1251(family, bytes) && bytes.size() <= storedNameBytes;
}

QStringList FontCombo::scalableFamilies(bool storableOnly)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isScalable(family))
            continue;
        if (storableOnly && !isStorableFamilyName(family))
            continue;
        families << family;
    }
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    return families;
}

void FontCombo::setStorableNamesOnly(bool on)
{
    if (m_storableOnly == on)
        return;
    m_storableOnly = on;
    refill();
}

void FontCombo::refill()
{
    const QString kept = currentText();
    // Keeps the passing selections of the rebuild from reaching listeners as index changes.
    const QSignalBlocker quiet(this);
    clear();
    auto* items = new QStandardItemModel(this);
    for (const QString& family : scalableFamilies(m_storableOnly)) {
        auto* item = new QStandardItem(family);
        QFont face(family);
        // pointSize() is -1 for a font sized in pixels; 10 is used then.
        face.setPointSize(font().pointSize() > 0 ? font().pointSize() : 10);
        item->setData(face, Qt::FontRole);
        items->appendRow(item);
    }
    setModel(items);
    if (!kept.isEmpty())
        setCurrentFamily(kept);
}

bool FontCombo::setCurrentFamily(const QString& family)
{
    // MatchFixedString compares the whole name and ignores letter case.
    const int index = findText(family, Qt::MatchFixedString);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

} // namespace forms
