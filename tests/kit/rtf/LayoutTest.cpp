// Paragraph indents in ruler terms, and documents laid out and painted in millimetres.
#include "kit/rtf/Indents.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(RtfIndents, RulerIndentsMapToBlockMarginsAndBack)
{
    struct Case {
        rtf::ParaIndents indents;
        double leftMargin, textIndent, rightMargin;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{18, 0, 0}, 24, 0, 0},         // first line only: the whole paragraph moves
        {{0, 18, 0}, 24, -24, 0},       // a hanging paragraph
        {{36, -18, 9}, 24, 24, 12},     // other lines left of the first
        {{7.5, 15, 30}, 30, -20, 40},
    };
    for (const Case& c : cases) {
        QTextBlockFormat f;
        f.setAlignment(Qt::AlignRight);
        rtf::toBlockFormat(c.indents, f);
        EXPECT_DOUBLE_EQ(f.leftMargin(), c.leftMargin);
        EXPECT_DOUBLE_EQ(f.textIndent(), c.textIndent);
        EXPECT_DOUBLE_EQ(f.rightMargin(), c.rightMargin);
        EXPECT_EQ(f.alignment(), Qt::AlignRight) << "other properties stay";
        const rtf::ParaIndents back = rtf::fromBlockFormat(f);
        EXPECT_DOUBLE_EQ(back.first, c.indents.first);
        EXPECT_DOUBLE_EQ(back.left, c.indents.left);
        EXPECT_DOUBLE_EQ(back.right, c.indents.right);
    }
}

TEST(RtfIndents, WordProcessorIndentsReadAsRulerIndents)
{
    // \li720 \fi-360: other lines at 36 pt, the first line at 18 pt.
    QTextDocument doc;
    rtf::readRtf("{\\rtf1\\li720\\fi-360\\ri200 x}", &doc);
    const rtf::ParaIndents i = rtf::fromBlockFormat(doc.begin().blockFormat());
    EXPECT_DOUBLE_EQ(i.first, 18);
    EXPECT_DOUBLE_EQ(i.left, 18);
    EXPECT_DOUBLE_EQ(i.right, 10);
}

TEST(RtfLayout, PointSizesArePaperPointsWhateverTheScreen)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs144 Ag}", &doc);
    rtf::layoutForBox(doc, 100);
    EXPECT_NEAR(doc.textWidth(), 100 * 96 / 25.4, 1e-9);
    // A 72 pt line is a little more than an inch: 96 units at 96 dpi.
    const double height = doc.documentLayout()->documentSize().height();
    EXPECT_GT(height, 96);
    EXPECT_LT(height, 130);
}

TEST(RtfLayout, PaintingFillsTheBoxFromItsTopLeftAndRunsOnBelowIt)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 \\qc " + QByteArray("слово ").repeated(60) + "}", &doc);
    // 4 px per mm; the box starts at (10, 20) mm, 50 x 10 mm.
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(4, 4);
        rtf::paint(p, doc, QRectF(10, 20, 50, 10));
    }
    int minX = 400, maxX = 0, minY = 400, maxY = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GE(minX, 40);
    EXPECT_LE(maxX, 240);
    EXPECT_GT(maxX, 200) << "centred lines reach the box's right part";
    EXPECT_GE(minY, 80);
    EXPECT_GT(maxY, 140) << "the text runs on below the box";
}

} // namespace
