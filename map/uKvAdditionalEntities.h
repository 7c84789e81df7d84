#pragma once
// The program's own entity kinds: the cadastral block (a polygon with a name shown as a
// label centred on the outline) and the 1:500 map sheet (a 250 m frame placed from the
// sheet's name, with the name as a caption). Both append their own items to the kit's
// stream form of their base and are created from their kind numbers through the kit's
// kind table once RegisterKvEntityKinds has run.
#include "kit/gis/BoxEntities.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/TextEntity.h"
#include <QString>

// Kind numbers of the program's entities; part of stored map data, never to change.
inline constexpr int idMap500 = 29;
inline constexpr int idCadastralBlock = 30;
static_assert(idMap500 == gis::Kind::Map500 && idCadastralBlock == gis::Kind::CadastralBlock);

// Registers kinds 29 and 30 with the kit's kind table. Calling it again does nothing; a
// number already taken by another class throws gis::Error.
void RegisterKvEntityKinds();

class TEzCadastralBlockEntity : public gis::Polygon {
public:
    static constexpr double LabelHeight = 25;

    TEzCadastralBlockEntity();
    explicit TEzCadastralBlockEntity(const gis::Vector& Points);

    int kind() const override { return idCadastralBlock; }
    std::unique_ptr<gis::Entity> clone() const override;
    void assign(const gis::Entity& other) override;
    // Empty name and label text, visible label.
    void init() override;

    const QString& GetBlockName() const { return m_blockName; }
    // A different name (exact comparison) becomes the name and the label's text, and the
    // label is centred on the outline; an equal name changes nothing.
    void SetBlockName(const QString& Name);
    gis::FontTool& LabelFont() { return m_label.font(); }
    const gis::FontTool& LabelFont() const { return m_label.font(); }
    const gis::TrueTypeText& Label() const { return m_label; }
    bool LabelVisible() const { return m_labelVisible; }
    void SetLabelVisible(bool Visible) { m_labelVisible = Visible; }
    // With a name and at least one vertex: the label's box is centred on the outline's
    // centroid. Changing the outline later does not move the label.
    void PlaceLabel();

    // The polygon's stream, the label's 49-byte font record, int32 name length, the name
    // in code page 1251 (no bytes when the length is 0 or less).
    void save(gis::ByteWriter& w) const override;
    // Reads those items, then SetBlockName with the read name. A failure changes nothing.
    void load(gis::ByteReader& r) override;
    // The polygon's stream size plus the length of the name.
    int storageSize() const override;
    // The outline, then the label when it is visible.
    void draw(const gis::DrawContext& ctx) const override;
    // The label goes along with the outline.
    void move(double dx, double dy) override;
    void rotate(const gis::Point& pivot, double angle) override;

private:
    void readItems(gis::ByteReader& r);

    gis::TrueTypeText m_label;
    QString m_blockName;
    bool m_labelVisible = true;
};

class TEzMap500Entity : public gis::Rectangle {
public:
    static constexpr double SheetSize = 250;
    static constexpr double CaptionHeight = 25;
    // The name of a frame without a valid name.
    static const QString& ErrorName();

    TEzMap500Entity();

    int kind() const override { return idMap500; }
    std::unique_ptr<gis::Entity> clone() const override;
    void assign(const gis::Entity& other) override;
    // An invalid name becomes "Ошибка"; the frame and the caption are made anew.
    void init() override;

    const QString& SheetName() const { return m_sheetName; }
    // Name ("Ошибка" when empty) becomes the sheet name; the frame follows it.
    void SetSheetName(const QString& Name);
    // True when the sheet name is empty or "Ошибка".
    bool IsNameInvalid() const;
    // The north-west corner of the sheet named "row-column-sheet" in metres. Fewer than
    // three parts set the name to "Ошибка"; a row letter outside the alphabet or a sheet
    // number outside 1..16 give false with the name kept; a sheet part that is no integer
    // throws forms::ConvertError.
    bool ParseSheetName(int& North, int& East);
    // I = 1, V = 5, X = 10, any other character 0; a smaller letter before a larger one
    // counts their difference.
    static int RomanToInt(const QString& Text);
    // Corners (East, North) and (East + 250, North - 250) from the name, (0, 0) when it is
    // invalid; then a new caption.
    void UpdateSheetFrame();
    // A new caption with the sheet name, centred across the frame at its middle.
    void MakeCaption();
    gis::FontTool& CaptionFont() { return m_caption.font(); }
    const gis::FontTool& CaptionFont() const { return m_caption.font(); }
    const gis::TrueTypeText& Caption() const { return m_caption; }

    // The rectangle's stream, int32 name length, the name in code page 1251 (no bytes when
    // the length is 0 or less), the caption's 49-byte font record.
    void save(gis::ByteWriter& w) const override;
    // Reads the rectangle and the name, sets the name (frame and caption made anew), then
    // reads the caption's font. A failure changes nothing.
    void load(gis::ByteReader& r) override;
    // The frame, then the caption.
    void draw(const gis::DrawContext& ctx) const override;
    // The caption goes along with the frame.
    void move(double dx, double dy) override;
    void rotate(const gis::Point& pivot, double angle) override;

private:
    void readItems(gis::ByteReader& r);

    gis::TrueTypeText m_caption;
    QString m_sheetName;
};
