/*
 * Turns the contours of an entity into formatted text rows and serves them to the dataset base as
 * editable records. Because element 0 of m_rows is the edit row, a record number is also its
 * vector index, and the record count is one less than the size. Edits work on copies: internalEdit
 * copies a record into row 0, setFieldData changes it there, and posting copies it back or inserts
 * a new row, while cancelling discards it. Keys are left out of these copies, so an edited record
 * keeps its bookmark.
 */
#include "reports/uKvPointsDataSet.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/core/Format.h"
#include "map/uCommonUtils.h"
#include "map/uKvEzUtils.h"

using forms::RecordBuffer;

namespace {

// Row keys are handed out in order, so every living row has its own.
std::uint32_t g_lastKey = 0;

// Large enough for the nine characters bookmarkOf makes: "$" and eight digits.
constexpr int BookmarkSize = 10;

// The azimuth text "%3d° %2d' %2d\"" is 12 characters; the field is sized to hold it whole.
constexpr int AzimuthSize = 12;

QString bookmarkOf(std::int32_t key)
{
    // Zero padding gives a fixed length: key 42 becomes "$0000002A". FindByBookmark parses the
    // same form back into the key.
    return QStringLiteral("$%1").arg(std::uint32_t(key), 8, 16, QLatin1Char('0')).toUpper();
}

void copyTexts(const TkvPoint& from, TkvPoint& to)
{
    // Key is deliberately not copied: it identifies the row, and two rows with one key would make
    // a bookmark ambiguous.
    to.Number = from.Number;
    to.X = from.X;
    to.Y = from.Y;
    to.Azimuth = from.Azimuth;
    to.Length = from.Length;
    to.ToPoint = from.ToPoint;
}

void clearTexts(TkvPoint& row)
{
    for (QString* text : {&row.Number, &row.X, &row.Y, &row.Azimuth, &row.Length, &row.ToPoint})
        text->clear();
}

QString* textOf(TkvPoint& row, int field)
{
    // The cases follow FieldNo, where the length comes before the azimuth; TkvPoint declares these
    // two the other way round. An unknown number gives null, which callers treat as no field.
    switch (field) {
    case TkvPointsDataSet::fnNumber: return &row.Number;
    case TkvPointsDataSet::fnX: return &row.X;
    case TkvPointsDataSet::fnY: return &row.Y;
    case TkvPointsDataSet::fnLength: return &row.Length;
    case TkvPointsDataSet::fnAzimuth: return &row.Azimuth;
    case TkvPointsDataSet::fnToPoint: return &row.ToPoint;
    default: return nullptr;
    }
}

} // namespace

// The counter is raised first, so the first row made gets key 1. Rows made only for editing use up
// keys too.
TkvPoint::TkvPoint() : Key(std::int32_t(++g_lastKey)) {}

TkvPointsDataSet::TkvPointsDataSet(QObject* Owner) : TKvRecNoDataSet(Owner, QStringLiteral("Error in GetRecord()"))
{
    // The edit row must exist from the start: getRecordCount subtracts it, and an empty list would
    // count as -1.
    AppendRow(std::make_unique<TkvPoint>());
    setBookmarkSize(BookmarkSize);
}

TkvPointsDataSet::~TkvPointsDataSet()
{
    // Closed here while virtual calls still reach this class's overrides and m_rows still exists.
    // An exception leaving a destructor would end the program, so failures stop here.
    try {
        close();
    } catch (...) {
    }
}

// ---- rows

TkvPoint& TkvPointsDataSet::RowAt(int Index) const
{
    if (Index < 0 || Index >= int(m_rows.size()))
        throw forms::DataSetError(QStringLiteral("Invalid row index value!"));
    return *m_rows[std::size_t(Index)];
}

void TkvPointsDataSet::LoadFromEntity(const gis::Entity* Entity)
{
    if (!Entity)
        return;
    const uKvEzUtils::TKvContourList contours = GetContourList(*Entity);
    // Drops the records but keeps the edit row. With no entity the old records have already been
    // left as they were.
    m_rows.resize(1);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // Two contours of 4 and 3 points give 9 records, with headers "I" and "II"; a single
        // contour of 4 points gives just 4. A header fills Number alone, so its other fields read
        // as null.
        if (contours.size() > 1) {
            auto header = std::make_unique<TkvPoint>();
            header->Number = IntToRoman(int(i) + 1);
            AppendRow(std::move(header));
        }
        for (const TKvContourPoint& point : contours[i]) {
            auto row = std::make_unique<TkvPoint>();
            row->Number = QString::number(point.Number);
            row->X = forms::format(QStringLiteral("%8.2f"), point.X);
            row->Y = forms::format(QStringLiteral("%8.2f"), point.Y);
            row->Length = forms::format(QStringLiteral("%8.2f"), point.Length);
            row->Azimuth = AngleToStr(true, true, point.Azimuth);
            row->ToPoint = QString::number(point.NextNumber);
            AppendRow(std::move(row));
        }
    }
}

std::unique_ptr<TkvPointsDataSet> TkvPointsDataSet::Clone() const
{
    auto clone = std::make_unique<TkvPointsDataSet>();
    // Starts at 1 because the new table already has its own edit row; texts being edited here are
    // not carried over.
    for (std::size_t i = 1; i < m_rows.size(); ++i) {
        auto row = std::make_unique<TkvPoint>();
        copyTexts(*m_rows[i], *row);
        clone->AppendRow(std::move(row));
    }
    return clone;
}

void TkvPointsDataSet::ResetRow(int Index)
{
    // Called for its range check, which the plain indexing below lacks. The old row object is
    // destroyed, so references to it end here, and the new one has a new key.
    RowAt(Index);
    m_rows[std::size_t(Index)] = std::make_unique<TkvPoint>();
}

void TkvPointsDataSet::ClearRow(int Index)
{
    clearTexts(RowAt(Index));
}

int TkvPointsDataSet::PrepareEditRow(int Index)
{
    // Index 0 keeps the edit row with its current texts, so a caller wanting it blank must clear
    // it, as internalInitRecord does.
    if (Index > 0) {
        const TkvPoint& source = RowAt(Index);
        auto edit = std::make_unique<TkvPoint>();
        copyTexts(source, *edit);
        m_rows[0] = std::move(edit);
    } else if (m_rows.empty()) {
        AppendRow(std::make_unique<TkvPoint>());
    }
    return 0;
}

void TkvPointsDataSet::StoreEditRow(int Index, bool Replace)
{
    const TkvPoint& edit = RowAt(0);
    // Replacing changes only the texts of the target, so its key and bookmark stay valid.
    if (Replace) {
        copyTexts(edit, RowAt(Index));
        return;
    }
    // Inserting may also append: with three records the list holds four rows, so positions 1 to 4
    // are accepted. Position 0 is refused because it would displace the edit row.
    if (Index < 1 || Index > int(m_rows.size()))
        throw forms::DataSetError(QStringLiteral("Invalid row index value!"));
    auto row = std::make_unique<TkvPoint>();
    copyTexts(edit, *row);
    m_rows.insert(m_rows.begin() + Index, std::move(row));
}

int TkvPointsDataSet::FindByBookmark(const QString& Bookmark) const
{
    int key = 0;
    if (!forms::tryStrToInt(Bookmark, key))
        return -1;
    // The edit row is skipped, so its key never counts as a record's bookmark.
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        if (m_rows[i]->Key == key)
            return int(i);
    return -1;
}

QString TkvPointsDataSet::GetRowField(int Row, int Field) const
{
    const QString* text = textOf(RowAt(Row), Field);
    return text ? *text : QString();
}

void TkvPointsDataSet::SetRowField(int Row, int Field, const QString& Text)
{
    if (QString* text = textOf(RowAt(Row), Field))
        *text = Text;
}

// ---- record protocol

void TkvPointsDataSet::internalInitFieldDefs()
{
    struct Def {
        const char* name;
        int size;
    };
    // Must stay in FieldNo order, because fieldNo() is passed unchanged to GetRowField and
    // SetRowField.
    static const Def defs[] = {
        {"Номер", 20}, {"X", 10}, {"Y", 10}, {"Длина", 10}, {"Азимут", AzimuthSize}, {"На точку", 20},
    };
    fieldDefs().clear();
    for (const Def& def : defs)
        fieldDefs().add(QString::fromUtf8(def.name), forms::FieldType::String, def.size);
}

void TkvPointsDataSet::internalOpen()
{
    initFieldDefs();
    // The mask is set only on default fields; persistent ones keep their own settings. The
    // definitions come first, since the default fields need them.
    if (!hasPersistentFields()) {
        createDefaultFields();
        if (forms::Field* azimuth = findField(QStringLiteral("Азимут")))
            azimuth->setEditMask(QStringLiteral("#90°90'90\";1;"));
    }
    bindFields(true);
    openCursor();
    setBookmarkSize(BookmarkSize);
}

void TkvPointsDataSet::internalInitRecord(RecordBuffer&)
{
    // During an edit the current edit row is cleared as it is; otherwise row 0 is chosen first.
    // Only the texts go, the key stays.
    if (!isEditing())
        m_editRow = PrepareEditRow(0);
    ClearRow(m_editRow);
}

void TkvPointsDataSet::internalEdit()
{
    // Copies the record, which stays unchanged until postEditRow stores the edit row.
    m_editRow = PrepareEditRow(activeBuffer().recNo);
}

void TkvPointsDataSet::internalCancel()
{
    ResetRow(m_editRow);
}

void TkvPointsDataSet::internalDelete()
{
    const int recNo = activeBuffer().recNo;
    if (recNo < 1 || recNo > getRecordCount())
        throw forms::DataSetError(QStringLiteral("Invalid row index value!"));
    m_rows.erase(m_rows.begin() + recNo);
    // Deleting the last of three records moves the cursor from 3 to 2; deleting the only one
    // leaves it at 0.
    if (cursorRecNo() > getRecordCount())
        setCursorRecNo(getRecordCount());
}

forms::Variant TkvPointsDataSet::getFieldData(const forms::Field& field) const
{
    QString text;
    if (readsEditRow()) {
        text = GetRowField(m_editRow, field.fieldNo());
    } else {
        const int recNo = activeBuffer().recNo;
        // With no current record, as in an empty table, the value is unassigned; an empty text in
        // an existing row is Null instead.
        if (recNo < 1 || recNo > getRecordCount())
            return forms::Variant();
        text = GetRowField(recNo, field.fieldNo());
    }
    return text.isEmpty() ? forms::Variant::null() : forms::Variant(text);
}

void TkvPointsDataSet::setFieldData(const forms::Field& field, const forms::Variant& value)
{
    SetRowField(m_editRow, field.fieldNo(), value.toString());
}

QByteArray TkvPointsDataSet::getBookmarkData(const RecordBuffer& buffer) const
{
    if (bookmarkSize() <= 0 || buffer.recNo < 1 || buffer.recNo > getRecordCount())
        return QByteArray();
    return bookmarkOf(m_rows[std::size_t(buffer.recNo)]->Key).toLatin1();
}

void TkvPointsDataSet::setBookmarkData(RecordBuffer& buffer, const QByteArray& data)
{
    // The framework may hand a recycled buffer that names another row or none: keys stay
    // unique and nothing fails.
    int key = 0;
    if (buffer.recNo < 1 || buffer.recNo > getRecordCount() || !forms::tryStrToInt(QString::fromLatin1(data), key))
        return;
    TkvPoint& row = *m_rows[std::size_t(buffer.recNo)];
    if (row.Key == key)
        return;
    // The edit row is compared too. A key already in use is refused silently, because
    // FindByBookmark would find only the first of two equal rows.
    for (const auto& other : m_rows)
        if (other->Key == key)
            return;
    row.Key = key;
}

void TkvPointsDataSet::internalGotoBookmark(const QByteArray& bookmark)
{
    // An unknown or unreadable bookmark leaves the cursor where it is.
    const int recNo = FindByBookmark(QString::fromLatin1(bookmark));
    if (recNo != -1)
        setCursorRecNo(recNo);
}

bool TkvPointsDataSet::bookmarkValid(const QByteArray& bookmark) const
{
    return FindByBookmark(QString::fromLatin1(bookmark)) != -1;
}
