/*
 * Holds the points of a contour for editing in a table and converts them from and to a map vector.
 * Item 0 of the list is the edit buffer; the real points start at 1, so a record number is also a
 * list position. BeginEdit copies a row into the buffer, SetFieldData changes it there and Post
 * writes it back or inserts a new point. Each point stores the length and azimuth of the side to
 * its next point, so changes to the list must be followed by Recalc.
 */
#include "data/uKvPtSet.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/Text.h"
#include "map/uCommonUtils.h"
#include <cmath>

namespace {

// Keys are handed out in order; a 32-bit counter gives every living point its own.
std::uint32_t g_lastKey = 0;

std::int32_t newKey()
{
    // The counter is unsigned, so running past its end wraps instead of being undefined. The first
    // key is 1.
    return std::int32_t(++g_lastKey);
}

constexpr int AzimuthTextSize = 20;

} // namespace

TKvPoint::TKvPoint() : Key(newKey()) {}

// ---- point list

TKvPointList::TKvPointList()
{
    m_points.push_back(std::make_unique<TKvPoint>());
}

void TKvPointList::Clear()
{
    // The edit buffer is replaced along with the points, so pointers to earlier items are invalid
    // afterwards. The list itself is never left without item 0.
    m_points.clear();
    m_points.push_back(std::make_unique<TKvPoint>());
}

void TKvPointList::RoundPoint(TKvPoint& Point) const
{
    Point.Y = RoundTo(m_precision, Point.Y);
    Point.X = RoundTo(m_precision, Point.X);
}

int TKvPointList::Add(std::unique_ptr<TKvPoint> Point)
{
    // A null point changes nothing and is reported as -1.
    if (!Point)
        return -1;
    RoundPoint(*Point);
    m_points.push_back(std::move(Point));
    const int position = Count() - 1;
    Recalc(position);
    return position;
}

void TKvPointList::Insert(int Index, std::unique_ptr<TKvPoint> Point)
{
    if (!Point)
        return;
    if (Index < 0 || Index > Count())
        throw std::out_of_range("TKvPointList::Insert: index out of range");
    RoundPoint(*Point);
    m_points.insert(m_points.begin() + Index, std::move(Point));
    Recalc(Index);
}

void TKvPointList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("TKvPointList::Delete: index out of range");
    const bool wasLast = Index == Count() - 1;
    m_points.erase(m_points.begin() + Index);
    // Once the last point is gone nothing stands at Index: with items 0 to 4, deleting 4 leaves 3
    // as the highest. Point 1 is recalculated instead. If only the buffer is left, Recalc returns
    // at once.
    Recalc(wasLast ? 1 : Index);
}

int TKvPointList::IndexOf(const TKvPoint* Point) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_points[std::size_t(i)].get() == Point)
            return i;
    return -1;
}

TKvPoint* TKvPointList::Next(const TKvPoint* Point) const
{
    const int index = IndexOf(Point);
    // Below 1 covers both a point that is not in the list (-1) and the edit buffer (0), which has
    // no neighbours.
    return index < 1 ? nullptr : Items(NextIndex(index));
}

TKvPoint* TKvPointList::Prior(const TKvPoint* Point) const
{
    const int index = IndexOf(Point);
    return index < 1 ? nullptr : Items(PriorIndex(index));
}

void TKvPointList::Recalc(int Index)
{
    // The buffer is no part of the contour and has no sides, so neither it nor a list holding
    // nothing else needs work.
    if (Count() <= 1 || Index == 0)
        return;
    TKvPoint& point = *Items(Index);
    // Moving a point changes exactly two sides. For point 2 of three these are 2 to 3, stored in
    // point 2, and 1 to 2, stored in point 1.
    CalcSide(point, *Items(NextIndex(Index)));
    CalcSide(*Items(PriorIndex(Index)), point);
}

void TKvPointList::SetPrecision(short Value)
{
    if (Value == m_precision)
        return;
    m_precision = Value;
    // The rounded values replace the stored ones, so a finer precision set later cannot bring the
    // lost digits back.
    for (const auto& point : m_points)
        RoundPoint(*point);
    // All points are rounded before any side is calculated; otherwise a side could mix old and new
    // coordinates.
    for (int i = 1; i < Count(); ++i)
        Recalc(i);
}

void CalcSide(TKvPoint& P, const TKvPoint& N)
{
    // From (0, 0) to (3, 4) the length is 5; two equal points give 0.
    P.Length = std::sqrt((P.X - N.X) * (P.X - N.X) + (P.Y - N.Y) * (P.Y - N.Y));
    P.Azimuth = DirectionalAngle(P.X, P.Y, N.X, N.Y);
}

void RemoveClosingPoint(gis::Vector& Vector)
{
    // The smallest closed ring is a triangle, A B C A, which has four points and becomes A B C. A
    // sequence A B A is left alone. The comparison is exact, so an end point that is merely close
    // stays, and at most one point is removed.
    if (Vector.count() >= 4 && Vector.last().x == Vector.first().x && Vector.last().y == Vector.first().y)
        Vector.removeLast();
}

// ---- controller

TKvPointSetController::TKvPointSetController(QObject* Owner) : TKvDataSetController(Owner) {}

void TKvPointSetController::InitRecord(int)
{
    // The buffer still holds the values of the previous edit, so a new record has to reset them.
    TKvPoint& edit = *m_list.Items(0);
    edit.X = 0;
    edit.Y = 0;
}

int TKvPointSetController::BeginEdit(int RecNo)
{
    // For record 0 the buffer is kept as it is. In both cases the returned 0 directs the edit to
    // the buffer, and the real point is unchanged until Post.
    if (RecNo != 0) {
        const TKvPoint& source = *m_list.Items(RecNo);
        TKvPoint& edit = *m_list.Items(0);
        edit.X = source.X;
        edit.Y = source.Y;
    }
    return 0;
}

void TKvPointSetController::Post(int, int RecNo, bool Modify)
{
    const TKvPoint& edit = *m_list.Items(0);
    if (Modify) {
        // A value typed over an existing point is stored as typed.
        TKvPoint& point = *m_list.Items(RecNo);
        point.X = edit.X;
        point.Y = edit.Y;
        m_list.Recalc(RecNo);
        return;
    }
    auto point = std::make_unique<TKvPoint>();
    point->X = edit.X;
    point->Y = edit.Y;
    // The new point takes position RecNo and later ones move up: inserting at 3 makes the old
    // point 3 number 4. RecNo equal to Count() appends. Unlike a modified point, an inserted one
    // is rounded.
    m_list.Insert(RecNo, std::move(point));
}

void TKvPointSetController::Delete(int RecNo)
{
    m_list.Delete(RecNo);
}

void TKvPointSetController::InitFieldDefs(forms::FieldDefs& FieldDefs)
{
    FieldDefs.clear();
    // One definition is reused for all the fields, so whatever is not set again carries over: Y
    // keeps the type and precision of X, and Length keeps the type. The order of these assignments
    // therefore matters, and Azimuth has to reset the precision to 0.
    forms::FieldDef def;
    def.name = QStringLiteral("Number");
    def.type = forms::FieldType::SmallInt;
    def.fieldNo = fnNumber;
    FieldDefs.add(def);
    def.name = QStringLiteral("X");
    def.type = forms::FieldType::Float;
    def.precision = 8;
    def.fieldNo = fnX;
    FieldDefs.add(def);
    def.name = QStringLiteral("Y");
    def.fieldNo = fnY;
    FieldDefs.add(def);
    def.name = QStringLiteral("Length");
    def.precision = 9;
    def.fieldNo = fnLength;
    FieldDefs.add(def);
    def.name = QStringLiteral("Azimuth");
    def.type = forms::FieldType::String;
    def.size = AzimuthTextSize;
    def.precision = 0;
    def.fieldNo = fnAzimuth;
    FieldDefs.add(def);
}

int TKvPointSetController::BookmarkToRecNo(const QString& Bookmark)
{
    const std::int32_t key = forms::strToInt(Bookmark);
    // The search starts at 1, so the key of the edit buffer is never found as a record.
    for (int i = 1; i < m_list.Count(); ++i)
        if (m_list.Items(i)->Key == key)
            return i;
    return -1;
}

QString TKvPointSetController::GetBookmark(int RecNo)
{
    // The cast to unsigned keeps a negative key free of a minus sign and within eight hex digits;
    // key 26 gives "$0000001A".
    return QStringLiteral("$%1").arg(std::uint32_t(m_list.Items(RecNo)->Key), 8, 16, QLatin1Char('0')).toUpper();
}

void TKvPointSetController::SetBookmark(int RecNo, const QString& Bookmark)
{
    int key = 0;
    if (RecNo < 1 || RecNo >= m_list.Count() || !forms::tryStrToInt(Bookmark, key))
        return;
    TKvPoint& target = *m_list.Items(RecNo);
    if (target.Key == key)
        return;
    // Keys must stay unique, since a bookmark is resolved to the first match. A key that another
    // item holds, the buffer included, is therefore not assigned.
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list.Items(i)->Key == key)
            return;
    target.Key = key;
}

QString TKvPointSetController::AzimuthText(double Azimuth)
{
    // Cut to the size declared for the Azimuth field, after the outer blanks are gone.
    return forms::trim(AngleToStr(true, true, Azimuth)).left(AzimuthTextSize);
}

forms::Variant TKvPointSetController::GetFieldData(int RecNo, const forms::Field& Field)
{
    switch (Field.fieldNo()) {
    case fnNumber: return RecNo;
    case fnX: return m_list.Items(RecNo)->X;
    case fnY: return m_list.Items(RecNo)->Y;
    // Only the displayed length is rounded; the point keeps the full value.
    case fnLength: return RoundTo(m_list.Precision(), m_list.Items(RecNo)->Length);
    case fnAzimuth: return AzimuthText(m_list.Items(RecNo)->Azimuth);
    default: return forms::Variant();
    }
}

void TKvPointSetController::SetFieldData(int RecNo, const forms::Field& Field, const forms::Variant& Value)
{
    try {
        // Number, Length and Azimuth are derived, so a write to them is ignored.
        switch (Field.fieldNo()) {
        case fnX: m_list.Items(RecNo)->X = Value.toDouble(); break;
        case fnY: m_list.Items(RecNo)->Y = Value.toDouble(); break;
        default: return;
        }
        // Does nothing for the edit buffer; the sides there are worked out when Post stores the
        // point.
        m_list.Recalc(RecNo);
    } catch (...) {
        // A value that is no number or a row that is no item leaves the table as it was.
    }
}

void TKvPointSetController::LoadFromVector(const gis::Vector* Vector)
{
    m_list.Clear();
    if (!Vector)
        return;
    // The closing point is removed from a copy, so the caller's vector keeps it.
    gis::Vector copy = *Vector;
    RemoveClosingPoint(copy);
    for (const gis::Point& p : copy.points()) {
        auto point = std::make_unique<TKvPoint>();
        // The axes are swapped: the map point (10, 20) becomes X 20, Y 10. ToVector swaps them
        // back, so both places must change together.
        point->X = p.y;
        point->Y = p.x;
        // Add rounds to the current precision, so the loaded coordinates can differ slightly from
        // those in the vector.
        m_list.Add(std::move(point));
    }
}

std::unique_ptr<gis::Vector> TKvPointSetController::ToVector() const
{
    auto vector = std::make_unique<gis::Vector>();
    // One less than the count, because the edit buffer is not exported.
    vector->reserve(m_list.Count() - 1);
    for (int i = 1; i < m_list.Count(); ++i)
        vector->append(m_list.Items(i)->Y, m_list.Items(i)->X);
    // A last point entered equal to the first is dropped here, so such a ring leaves the table
    // open.
    RemoveClosingPoint(*vector);
    return vector;
}
