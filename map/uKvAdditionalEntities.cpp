/*
 * Implements two map entities that pair an outline with a text: a polygon labelled at its
 * centroid, and a square sheet frame whose position is computed from its name. The outline lives
 * in the gis base class and the text in a member, so drawing, moving and rotating are passed to
 * both. Names change through SetBlockName() and SetSheetName(), which also update the text and its
 * place. Loading reads into a copy and moves it over the object at the end, so a read that throws
 * leaves the object unchanged.
 */
#include "map/uKvAdditionalEntities.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Numbers.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/PlaneGeometry.h"
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// Can be called repeatedly: a kind already registered is accepted when a sample made by the
// registry is a T, and throws otherwise.
template <class T>
void registerKind(gis::EntityRegistry& registry, int kind)
{
    if (registry.isRegistered(kind)) {
        if (!dynamic_cast<T*>(registry.create(kind).get()))
            throw gis::Error(QStringLiteral("entity kind %1 is registered to another class").arg(kind));
        return;
    }
    registry.registerKind(kind, [] { return std::unique_ptr<gis::Entity>(std::make_unique<T>()); });
}

// The other entity as T; an entity of T's kind but of another class throws.
template <class T>
const T& sameClass(const gis::Entity& other)
{
    const auto* same = dynamic_cast<const T*>(&other);
    if (!same)
        throw gis::Error(QStringLiteral("an entity of kind %1 is not of the program's class").arg(other.kind()));
    return *same;
}

// int32 length + code page 1251 bytes, no bytes when the length is 0 or less.
QString readName(gis::ByteReader& r)
{
    const std::int32_t n = r.readInt32();
    return n > 0 ? forms::fromCp1251(r.readBytes(n)) : QString();
}

// Splits a sheet name as delimited text with the delimiter "-": parts end at every "-"
// and at every blank or control character; blanks around a delimiter are skipped, two
// delimiters in a row give an empty part, and so does a delimiter at the very end.
QStringList splitSheetName(const QString& text)
{
    // A null character ends the name; whatever follows it is ignored.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QString s = nul < 0 ? text : text.left(nul);
    const auto blank = [](QChar c) { return c.unicode() <= u' '; };
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && blank(s[i]))
        ++i;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && !blank(s[i]) && s[i] != u'-')
            ++i;
        // "A - B" gives A and B, "A B" gives the same without a delimiter, and "A--B" gives A, an
        // empty part and B.
        parts << s.mid(start, i - start);
        while (i < n && blank(s[i]))
            ++i;
        if (i < n && s[i] == u'-') {
            // The loop ends after a final delimiter, so its empty part is added here: "A-" gives A
            // and an empty part.
            if (i + 1 == n)
                parts << QString();
            do
                ++i;
            while (i < n && blank(s[i]));
        }
    }
    return parts;
}

// Values outside the range of int stop at its limits instead of wrapping.
int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The alphabet without Ё, Й, Ъ, Ы and Ь. Sheet rows are computed from a letter's place here, so
// adding or moving a letter shifts sheets on the map. Lower-case letters are not found.
const QString kRowLetters = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ");

} // namespace

void RegisterKvEntityKinds()
{
    gis::EntityRegistry& registry = gis::EntityRegistry::instance();
    registerKind<TEzMap500Entity>(registry, idMap500);
    registerKind<TEzCadastralBlockEntity>(registry, idCadastralBlock);
}

// ---------------------------------------------------------------- cadastral block

TEzCadastralBlockEntity::TEzCadastralBlockEntity() : m_label(gis::Point{0, 0}, LabelHeight, 0, QString()) {}

TEzCadastralBlockEntity::TEzCadastralBlockEntity(const gis::Vector& Points) : TEzCadastralBlockEntity()
{
    setPoints(Points);
}

std::unique_ptr<gis::Entity> TEzCadastralBlockEntity::clone() const
{
    return std::make_unique<TEzCadastralBlockEntity>(*this);
}

void TEzCadastralBlockEntity::assign(const gis::Entity& other)
{
    checkSameKind(other);
    *this = sameClass<TEzCadastralBlockEntity>(other);
}

void TEzCadastralBlockEntity::init()
{
    gis::Polygon::init();
    m_blockName.clear();
    m_label.setText(QString());
    m_labelVisible = true;
}

// An unchanged name returns at once, without placing the label again.
void TEzCadastralBlockEntity::SetBlockName(const QString& Name)
{
    if (Name == m_blockName)
        return;
    m_blockName = Name;
    m_label.setText(Name);
    PlaceLabel();
}

void TEzCadastralBlockEntity::PlaceLabel()
{
    if (m_blockName.isEmpty() || points().isEmpty())
        return;
    // The text or font may have changed since the box was last measured, and the centring below
    // depends on its current size.
    m_label.updateExtent();
    const gis::Point c = gis::contoursCentroid(outlines());
    // The label's base point is its top-left corner: shifting it by the distance from the
    // box's centre to the centroid centres the box, whatever the label's angle.
    const gis::Point middle = m_label.extent().centre();
    const gis::Point base = m_label.basePoint();
    // With the base at (10, 20), the box centre at (14, 18) and the centroid at (100, 50), the
    // base moves to (96, 52), which puts the box centre on the centroid.
    m_label.setBasePoint({base.x + c.x - middle.x, base.y + c.y - middle.y});
    m_label.updateExtent();
}

// The order polygon, font, name is the stored format and must match readItems(). The label's
// visibility is not written.
void TEzCadastralBlockEntity::save(gis::ByteWriter& w) const
{
    gis::Polygon::save(w);
    m_label.font().save(w);
    w.writeString(m_blockName);
}

void TEzCadastralBlockEntity::readItems(gis::ByteReader& r)
{
    gis::Polygon::load(r);
    // The font is set before the name, because SetBlockName() measures the label to centre it.
    m_label.setFont(gis::FontTool::load(r));
    SetBlockName(readName(r));
}

void TEzCadastralBlockEntity::load(gis::ByteReader& r)
{
    TEzCadastralBlockEntity loaded(*this);
    loaded.readItems(r);
    *this = std::move(loaded);
}

int TEzCadastralBlockEntity::storageSize() const
{
    gis::ByteWriter w;
    gis::Polygon::save(w);
    return int(w.size() + m_blockName.size());
}

void TEzCadastralBlockEntity::draw(const gis::DrawContext& ctx) const
{
    // The polygon is drawn first so that its fill does not cover the label.
    gis::Polygon::draw(ctx);
    if (m_labelVisible)
        m_label.draw(ctx);
}

void TEzCadastralBlockEntity::move(double dx, double dy)
{
    gis::Polygon::move(dx, dy);
    m_label.move(dx, dy);
}

void TEzCadastralBlockEntity::rotate(const gis::Point& pivot, double angle)
{
    gis::Polygon::rotate(pivot, angle);
    m_label.rotate(pivot, angle);
}

// ---------------------------------------------------------------- map sheet

const QString& TEzMap500Entity::ErrorName()
{
    // Serves both as the caption shown for an unusable name and as the marker that IsNameInvalid()
    // compares with.
    static const QString name = QStringLiteral("Ошибка");
    return name;
}

TEzMap500Entity::TEzMap500Entity() : m_caption(gis::Point{0, 0}, CaptionHeight, 0, QString())
{
    TEzMap500Entity::init();
}

std::unique_ptr<gis::Entity> TEzMap500Entity::clone() const { return std::make_unique<TEzMap500Entity>(*this); }

void TEzMap500Entity::assign(const gis::Entity& other)
{
    checkSameKind(other);
    *this = sameClass<TEzMap500Entity>(other);
}

void TEzMap500Entity::init()
{
    gis::Rectangle::init();
    // A usable name survives init(); only an empty one or the error marker is set again.
    if (IsNameInvalid())
        SetSheetName(QString());
    UpdateSheetFrame();
}

void TEzMap500Entity::SetSheetName(const QString& Name)
{
    m_sheetName = Name.isEmpty() ? ErrorName() : Name;
    UpdateSheetFrame();
}

bool TEzMap500Entity::IsNameInvalid() const { return m_sheetName.isEmpty() || m_sheetName == ErrorName(); }

// A numeral smaller than its right neighbour forms a subtractive pair and both are consumed: XIV
// is 10, then 5 - 1, giving 14. Other characters count as 0.
int TEzMap500Entity::RomanToInt(const QString& Text)
{
    const auto value = [](QChar c) -> qint64 {
        switch (c.unicode()) {
        case u'I': return 1;
        case u'V': return 5;
        case u'X': return 10;
        default: return 0;
        }
    };
    qint64 sum = 0;
    qsizetype i = 0;
    while (i < Text.size()) {
        const qint64 current = value(Text[i]);
        if (i + 1 < Text.size() && current < value(Text[i + 1])) {
            sum += value(Text[i + 1]) - current;
            i += 2;
        } else {
            sum += current;
            i += 1;
        }
    }
    return clampToInt(sum);
}

// Reads row, column and sheet number, ignoring further parts, and writes North and East only on
// success. Fewer than three parts replace the name by the error text; a bad row letter or sheet
// number leaves it as entered. Л-XII-7 gives row 3 and column 12, hence north 3000 - 250 = 2750
// and east 12000 - 11000 + 500 = 1500.
bool TEzMap500Entity::ParseSheetName(int& North, int& East)
{
    const QStringList parts = splitSheetName(m_sheetName);
    if (parts.size() < 3) {
        m_sheetName = ErrorName();
        return false;
    }

    const QString& row = parts[0];
    const bool rowPrefixed = row.startsWith(u'0');
    const qsizetype letterAt = rowPrefixed ? 1 : 0;
    if (row.size() <= letterAt)
        return false;
    // Adding 1 makes positions start at 1 and turns the -1 of an unknown letter into 0.
    const qsizetype position = kRowLetters.indexOf(row[letterAt]) + 1;
    if (position == 0)
        return false;
    qint64 r;
    // Without the leading zero, rows run from 13 for А down to -14 for Я. With it, the first 22
    // letters give 14 to 35 and the last six -19 to -14.
    if (!rowPrefixed)
        r = 14 - position;
    else
        r = position <= 22 ? position + 13 : position - 42;
    qint64 north = 1000 * r;

    const int sheet = forms::strToInt(parts[2]);
    if (sheet < 1 || sheet > 16)
        return false;
    // The 16 sheets lie in four rows of four, numbered eastwards and then southwards. Sheet 7 is
    // in the second row, third place: 250 south and 500 east of the corner.
    north -= 250 * ((sheet - 1) / 4);

    QString column = parts[1];
    // Left in place, the zero would pair with the next numeral: 0IV would read as 1 + 5 = 6
    // instead of 4.
    if (column.size() > 1 && column.startsWith(u'0'))
        column.remove(0, 1);
    const qint64 east = 1000 * qint64(RomanToInt(column)) - 11000 + 250 * ((sheet - 1) % 4);

    North = clampToInt(north);
    East = clampToInt(east);
    return true;
}

void TEzMap500Entity::UpdateSheetFrame()
{
    // An unusable name puts the frame's corner at the origin.
    int north = 0, east = 0;
    if (!IsNameInvalid()) {
        int n = 0, e = 0;
        if (ParseSheetName(n, e)) {
            north = n;
            east = e;
        }
    }
    // The x axis is east and y is north, so the parsed point is the top-left corner. Without two
    // points there is no frame to set, but the caption is still rebuilt.
    if (points().count() == 2)
        setCorners({double(east), double(north)}, {east + SheetSize, north - SheetSize});
    MakeCaption();
}

void TEzMap500Entity::MakeCaption()
{
    // Built anew at the origin, so any font set earlier is lost and the box below is measured
    // relative to the base point.
    m_caption = gis::TrueTypeText(gis::Point{0, 0}, CaptionHeight, 0, m_sheetName);
    const gis::Box c = m_caption.extent();
    const gis::Box f = extent();
    const double h = m_caption.font().height();
    // Half the free width goes on each side of the text. Vertically, the base is the top of the
    // text, so it lies half the font height above the middle of the sheet.
    m_caption.setBasePoint({f.x1 + (SheetSize - c.x1 - c.x2) / 2, f.y1 + SheetSize / 2 + h / 2});
    m_caption.updateExtent();
}

void TEzMap500Entity::save(gis::ByteWriter& w) const
{
    gis::Rectangle::save(w);
    w.writeString(m_sheetName);
    m_caption.font().save(w);
}

void TEzMap500Entity::readItems(gis::ByteReader& r)
{
    gis::Rectangle::load(r);
    // Recomputes the corners from the name, replacing those just read, and rebuilds the caption.
    // The stored font must therefore be applied afterwards.
    SetSheetName(readName(r));
    m_caption.setFont(gis::FontTool::load(r));
    m_caption.updateExtent();
}

void TEzMap500Entity::load(gis::ByteReader& r)
{
    TEzMap500Entity loaded(*this);
    loaded.readItems(r);
    *this = std::move(loaded);
}

void TEzMap500Entity::draw(const gis::DrawContext& ctx) const
{
    gis::Rectangle::draw(ctx);
    m_caption.draw(ctx);
}

// The name is not changed, so the next UpdateSheetFrame() returns the frame to the place the name
// gives.
void TEzMap500Entity::move(double dx, double dy)
{
    gis::Rectangle::move(dx, dy);
    m_caption.move(dx, dy);
}

void TEzMap500Entity::rotate(const gis::Point& pivot, double angle)
{
    gis::Rectangle::rotate(pivot, angle);
    m_caption.rotate(pivot, angle);
}
