#include "kit/gis/RichTextEntity.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/DrawContext.h"
#include "kit/gis/Errors.h"
#include "kit/gis/PlaneGeometry.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include <QFile>
#include <QPainter>
#include <QTextDocument>
#include <array>
#include <memory>

namespace gis {
namespace {

// The documents of the texts drawn last, so that a repaint does not read and lay out again.
struct DocumentCache {
    struct Entry {
        QByteArray rtf;
        std::unique_ptr<QTextDocument> document;
    };
    std::array<Entry, 8> entries;
    std::size_t next = 0;

    QTextDocument& documentOf(const QByteArray& rtf)
    {
        for (Entry& e : entries)
            if (e.document && e.rtf == rtf)
                return *e.document;
        Entry& e = entries[next];
        next = (next + 1) % entries.size();
        e.rtf = rtf;
        // A fresh document: one that was laid out already would be laid out again piece by piece.
        e.document = std::make_unique<QTextDocument>();
        e.document->setUndoRedoEnabled(false);
        rtf::readRtf(rtf, e.document.get());
        return *e.document;
    }
};

// Entity units are millimetres on a page: the RTF's point sizes are paper points.
void paintWithRtfKit(QPainter& painter, const QByteArray& bytes, const QSizeF& box)
{
    thread_local DocumentCache cache;
    rtf::paint(painter, cache.documentOf(bytes), QRectF(QPointF(0, 0), box));
}

RichText::Painter& installedPainter()
{
    static RichText::Painter painter = paintWithRtfKit;
    return painter;
}

} // namespace

void RichText::setPainter(Painter painter)
{
    installedPainter() = painter ? std::move(painter) : Painter(paintWithRtfKit);
}

QString RichText::plainText() const
{
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    rtf::readRtf(m_rtf, &document);
    return document.toPlainText();
}

void RichText::assign(const Entity& other)
{
    checkSameKind(other);
    *this = static_cast<const RichText&>(other);
}

void RichText::loadRtfFile(const QString& path)
{
    QFile file(path);
    // Throws before m_rtf is touched, so the old content survives a failed open.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read the rich-text file %1: %2").arg(path, file.errorString()));
    m_rtf = file.readAll();
}

std::vector<Vector> RichText::outlines() const
{
    return {Vector{{m_box.x1, m_box.y2}, {m_box.x2, m_box.y2}, {m_box.x2, m_box.y1}, {m_box.x1, m_box.y1}}};
}

void RichText::move(double dx, double dy) { m_box = Box(m_box.x1 + dx, m_box.y1 + dy, m_box.x2 + dx, m_box.y2 + dy); }

void RichText::rotate(const Point& pivot, double angle)
{
    // Only the top-left corner is turned about the pivot; the box follows it unrotated and the
    // text stays level.
    const Point tl = rotatedPoint({m_box.x1, m_box.y2}, pivot, angle);
    move(tl.x - m_box.x1, tl.y - m_box.y2);
}

void RichText::draw(const DrawContext& ctx) const
{
    const Painter& paint = installedPainter();
    if (!paint || m_rtf.isEmpty())
        return;
    QPainter& p = ctx.painter;
    p.save();
    p.translate(ctx.transform.toDevice(Point{m_box.x1, m_box.y2}));
    // After this, one painter unit is one entity unit, so the box size can be passed on
    // unconverted.
    p.scale(ctx.transform.pixelsPerUnitX(), ctx.transform.pixelsPerUnitY());
    paint(p, m_rtf, QSizeF(m_box.width(), m_box.height()));
    p.restore();
}

void RichText::save(ByteWriter& w) const
{
    Entity::save(w);
    w.writeBox(m_box);
    w.writeBlock(m_rtf);
}

void RichText::load(ByteReader& r)
{
    // Everything is read into locals first, so a read that throws changes no member.
    const std::int32_t id = r.readInt32();
    const Box box = r.readBox();
    QByteArray rtf = r.readBlock();
    setId(id);
    m_box = box;
    m_rtf = std::move(rtf);
}

} // namespace gis
