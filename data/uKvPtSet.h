#pragma once
// The boundary point table: the closed ring of points of the contour being entered or edited,
// each with its northing X, easting Y, the length of the side to the next point and that
// side's directional angle. Position 0 of the list is the edit row; positions 1 .. n are the
// ring, which closes from point n back to point 1. The controller serves the ring to a
// TKvDataSet. A map vector holds (easting, northing): every conversion swaps the axes.
#include "data/uKvDataSet.h"
#include "kit/gis/Vector.h"
#include <cstdint>
#include <memory>
#include <vector>

class TKvPoint {
public:
    // X = Y = Length = Azimuth = 0 and a key no living point holds.
    TKvPoint();

    double X = 0;       // northing
    double Y = 0;       // easting
    double Length = 0;  // to the next point of the ring
    double Azimuth = 0; // directional angle to the next point, radians in [0, 2*pi)
    // Identity of the point; the bookmark is made from it. Only SetBookmark changes it.
    std::int32_t Key;
};

class TKvPointList {
public:
    // Precision 2 and the edit row.
    TKvPointList();

    // Frees every point, then makes a new edit row.
    void Clear();
    // Items including the edit row.
    int Count() const { return int(m_points.size()); }
    // std::out_of_range for an index outside 0 .. Count() - 1.
    TKvPoint* Items(int Index) const { return m_points.at(std::size_t(Index)).get(); }
    // Y and X rounded to Precision, appended, sides recomputed; -1 (nothing done) without a point.
    int Add(std::unique_ptr<TKvPoint> Point);
    // Y and X rounded, inserted at Index (Count() appends), sides recomputed.
    void Insert(int Index, std::unique_ptr<TKvPoint> Point);
    // Frees the point at Index and recomputes the side that closes the gap.
    void Delete(int Index);
    TKvPoint* First() const { return Items(1); }
    TKvPoint* Last() const { return Items(Count() - 1); }
    // The ring's neighbours: point 1 follows the last point; the edit row has none (nullptr).
    TKvPoint* Next(const TKvPoint* Point) const;
    TKvPoint* Prior(const TKvPoint* Point) const;
    // The side of point Index and the side of its predecessor; nothing for the edit row or
    // an empty ring.
    void Recalc(int Index);

    short Precision() const { return m_precision; }
    // A new value rounds X and Y of every item (edit row included) and recomputes every side.
    void SetPrecision(short Value);

private:
    int IndexOf(const TKvPoint* Point) const;
    int NextIndex(int Index) const { return Index == Count() - 1 ? 1 : Index + 1; }
    int PriorIndex(int Index) const { return Index == 1 ? Count() - 1 : Index - 1; }
    void RoundPoint(TKvPoint& Point) const;

    std::vector<std::unique_ptr<TKvPoint>> m_points;
    short m_precision = 2;
};

// The side from P to N: Euclidean length and directional angle on the shown axes.
void CalcSide(TKvPoint& P, const TKvPoint& N);

// With 4 or more points and the last equal to the first in both coordinates, the last point
// goes; a 3-point vector stays as it is.
void RemoveClosingPoint(gis::Vector& Vector);

class TKvPointSetController : public TKvDataSetController {
    Q_OBJECT
    Q_PROPERTY(short Precision READ Precision WRITE SetPrecision)
public:
    // Field numbers of InitFieldDefs.
    enum FieldNo { fnNumber = 1, fnX = 2, fnY = 3, fnLength = 4, fnAzimuth = 5 };

    explicit TKvPointSetController(QObject* Owner = nullptr);

    void InitRecord(int RecNo) override;
    int BeginEdit(int RecNo) override;
    void Post(int EditRecNo, int RecNo, bool Modify) override;
    void Delete(int RecNo) override;
    void InitFieldDefs(forms::FieldDefs& FieldDefs) override;
    // The text read as an integer ("$" hexadecimal); a text that is no number throws
    // forms::ConvertError.
    int BookmarkToRecNo(const QString& Bookmark) override;
    void CancelEdit(int EditRecNo) override {}
    // "$" and the key in 8 upper-case hexadecimal digits.
    QString GetBookmark(int RecNo) override;
    int GetBookmarkSize() override { return 10; }
    bool CanModify() override { return true; }
    forms::Variant GetFieldData(int RecNo, const forms::Field& Field) override;
    int GetRecordCount() override { return m_list.Count() - 1; }
    // Point RecNo takes the key, unless RecNo names no point or another point holds the key
    // (the framework may hand a recycled buffer): keys stay unique and nothing fails.
    void SetBookmark(int RecNo, const QString& Bookmark) override;
    // X or Y of item RecNo, then its sides; every failure is swallowed.
    void SetFieldData(int RecNo, const forms::Field& Field, const forms::Variant& Value) override;

    // Empties the table and, given a vector, fills it from a copy without its closing point,
    // rounded to Precision. The data set must be closed and opened again to show the rows.
    void LoadFromVector(const gis::Vector* Vector);
    // Rows 1 .. n as (easting, northing), without a closing point.
    std::unique_ptr<gis::Vector> ToVector() const;

    short Precision() const { return m_list.Precision(); }
    void SetPrecision(short Value) { m_list.SetPrecision(Value); }

    TKvPointList& PointList() { return m_list; }
    const TKvPointList& PointList() const { return m_list; }

    // The azimuth text of a point: whole degrees, minutes and seconds, each truncated,
    // without the blanks around it.
    static QString AzimuthText(double Azimuth);

private:
    TKvPointList m_list;
};
