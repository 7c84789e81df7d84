// The lot plan's header, filled from a word processor's template, edited from the preview
// window in the rich-text editor: Enter on the selected header opens it, Yes puts the edited
// text on the page, No leaves the page's bytes as they were.
#include "LotPlanFixture.h"
#include "ModalDriver.h"
#include "RtfFixtures.h"
#include "TypeText.h"
#include "kit/gis/RichTextEntity.h"
#include "map/uKvEzScene.h"
#include "ui/uKvRichTextEd.h"
#include <QTextBlock>
#include <QTextEdit>

using namespace lotplantest;
using Box = forms::MessageBox;

namespace {

class LotPlanHeaderEdit : public LotPlanTest {
protected:
    void SetUp() override
    {
        LotPlanTest::SetUp();
        const QString path = templates + TKvLotObjectMapReport::HeaderTemplate;
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(rtftest::writerRtfPath(QStringLiteral("header")), path));
        SetEditRtfText(EditRtfText);
        report = Run();
        ASSERT_NE(report, nullptr);
        ASSERT_NE(Preview(report), nullptr);
    }
    void TearDown() override
    {
        SetEditRtfText(nullptr);
        gis::RichText::setPainter(nullptr);
        LotPlanTest::TearDown();
    }
    QByteArray headerBytes() const
    {
        const std::unique_ptr<gis::Entity> entity = PageEntity(report, QStringLiteral("HEADER"));
        const auto* header = dynamic_cast<const gis::RichText*>(entity.get());
        return header ? header->rtf() : QByteArray();
    }
    static QString textOf(const QByteArray& rtf)
    {
        QTextDocument doc;
        rtf::readRtf(rtf, &doc);
        return doc.toPlainText();
    }
    // Enter on the selected header, with the editor's steps run while it is open.
    bool editHeader(const std::function<void(TKvRichTextEditor&)>& steps)
    {
        ClickPageItem(report, QStringLiteral("HEADER"));
        return driveModal<TKvRichTextEditor>([this] { QTest::keyClick(report->PageBox(), Qt::Key_Return); },
                                             [&](TKvRichTextEditor& e) {
                                                 QApplication::setActiveWindow(&e);
                                                 steps(e);
                                             });
    }
    // Closes the editor by its key, answering the closing question.
    void closeAnswering(TKvRichTextEditor& e, Box::Result answer)
    {
        Box::ResponderScope scope([this, answer](const Box::Request& r) {
            asked << r.text;
            return answer;
        });
        QTest::keyClick(&e, Qt::Key_X, Qt::AltModifier);
        EXPECT_FALSE(e.isVisible());
    }

    TKvLotObjectMapReport* report = nullptr;
    QStringList asked;
};

TEST_F(LotPlanHeaderEdit, YesPutsTheEditedHeaderOnThePage)
{
    const QString filled = textOf(headerBytes());
    ASSERT_TRUE(filled.contains(QStringLiteral("Адрес: ул. Садовая, 5"))) << filled.toStdString();
    ASSERT_TRUE(editHeader([&](TKvRichTextEditor& e) {
        EXPECT_EQ(e.Editor->toPlainText(), filled) << "the editor opens on the page's header";
        QTest::keyClick(e.Editor, Qt::Key_Home, Qt::ControlModifier);
        typeText(e.Editor, QStringLiteral("Изменено: "));
        closeAnswering(e, Box::Result::Yes);
    }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Сохранить изменения?")});
    const QByteArray edited = headerBytes();
    EXPECT_EQ(textOf(edited), QStringLiteral("Изменено: ") + filled);

    // The page box draws the stored text.
    QByteArray drawn;
    gis::RichText::setPainter([&](QPainter&, const QByteArray& rtf, const QSizeF&) { drawn = rtf; });
    report->PageBox()->grab();
    EXPECT_EQ(drawn, edited);
}

TEST_F(LotPlanHeaderEdit, NoLeavesThePagesHeaderByteForByte)
{
    const QByteArray before = headerBytes();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(editHeader([this](TKvRichTextEditor& e) {
        typeText(e.Editor, QStringLiteral("лишнее"));
        closeAnswering(e, Box::Result::No);
    }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Сохранить изменения?")});
    EXPECT_EQ(headerBytes(), before);
    EXPECT_TRUE(failures.empty());
}

} // namespace
