/*
 * Checks reading, editing and writing of XML settings documents down to the byte. Literals are
 * UTF-8 in the source, and cp1251() turns them into the bytes a file in that code page would hold.
 * The main path runs from kSettings through parse() and toBytes() to kSettingsSaved; other tests
 * build or change the tree with find-or-append calls and write it out again. Those calls return
 * references to elements of the tree, so the document has to outlive them. The file tests work in
 * a temporary folder and check that a refused save leaves the old file as it was.
 */
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlDocument.h"
#include "tests/kit/forms/QtPrinters.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace forms;

namespace {

QByteArray cp1251(const char* utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// A file that can't be opened reads as empty. The tests compare the result with non-empty bytes,
// so this still shows up as a failure.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly empties an existing file. The QFile closes when the function returns, so
// the bytes are written out before a test loads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A settings file as another program laid it out, with content this program does not know.
const char* const kSettings = "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\n"
                              "<kv-settings>\n"
                              "\t<!-- written by hand -->\n"
                              "\t<section name=\"COMMON\" extra=\"1\">\n"
                              "\t\t<key name=\"REPORT_PATH\">/home/отчеты</key>\n"
                              "\t\t<key name=\"EMPTY\"/>\n"
                              "\t\t<key name=\"OPEN\"></key>\n"
                              "\t\t<key name=\"MIXED\">a<b/>c</key>\n"
                              "\t\t<key name=\"FONT\"><font name=\"Arial\" size=\"10\"/></key>\n"
                              "\t</section>\n"
                              "\t<unknown>text</unknown>\n"
                              "\t<section>no name</section>\n"
                              "</kv-settings>\n";

// What saving makes of kSettings: one space per level instead of tabs, CR LF instead of LF, and
// the empty OPEN element closed in itself like EMPTY. FONT holds nothing but an element, so that
// moves to its own line. MIXED stays on one line, because blanks added there would become part of
// its text. The comment, the extra attribute, the unknown element and the section without a name
// are all kept.
const char* const kSettingsSaved = "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n"
                                   "<kv-settings>\r\n"
                                   " <!-- written by hand -->\r\n"
                                   " <section name=\"COMMON\" extra=\"1\">\r\n"
                                   "  <key name=\"REPORT_PATH\">/home/отчеты</key>\r\n"
                                   "  <key name=\"EMPTY\"/>\r\n"
                                   "  <key name=\"OPEN\"/>\r\n"
                                   "  <key name=\"MIXED\">a<b/>c</key>\r\n"
                                   "  <key name=\"FONT\">\r\n"
                                   "   <font name=\"Arial\" size=\"10\"/>\r\n"
                                   "  </key>\r\n"
                                   " </section>\r\n"
                                   " <unknown>text</unknown>\r\n"
                                   " <section>no name</section>\r\n"
                                   "</kv-settings>\r\n";

} // namespace

TEST(XmlDocument, ReadsSectionsAndKeysByName)
{
    const XmlDocument doc = XmlDocument::parse(cp1251(kSettings));
    ASSERT_NE(doc.root(), nullptr);
    EXPECT_EQ(doc.root()->name(), QStringLiteral("kv-settings"));
    EXPECT_EQ(doc.encoding(), XmlEncoding::Cp1251);
    const XmlElement* common = doc.root()->findNamedChild(QStringLiteral("section"), QStringLiteral("COMMON"));
    ASSERT_NE(common, nullptr);
    // Names are compared with their letter case, so "common" doesn't find COMMON.
    EXPECT_EQ(doc.root()->findNamedChild(QStringLiteral("section"), QStringLiteral("common")), nullptr);

    struct Case {
        const char* key;
        const char* text;
        bool hasChild;
    };
    // The text of an element is its own text without the child elements: "a<b/>c" gives "ac", and
    // FONT, which has only a child, gives "". EMPTY and OPEN look the same once parsed.
    const Case cases[] = {
        {"REPORT_PATH", "/home/отчеты", false}, {"EMPTY", "", false}, {"OPEN", "", false},
        {"MIXED", "ac", true},                  {"FONT", "", true},
    };
    for (const Case& c : cases) {
        const XmlElement* key = common->findNamedChild(QStringLiteral("key"), QString::fromUtf8(c.key));
        // An ASSERT and not an EXPECT, because the pointer is dereferenced right below.
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(key->text(), QString::fromUtf8(c.text)) << c.key;
        EXPECT_EQ(key->hasChildElements(), c.hasChild) << c.key;
    }
    // FONT is dereferenced without a check of its own; the loop above has already asserted that it
    // exists.
    const XmlElement* font = common->findNamedChild(QStringLiteral("key"), QStringLiteral("FONT"))->firstChild(
        QStringLiteral("font"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->attributeInt(QStringLiteral("size"), 0), 10);
}

TEST(XmlDocument, SavesWithTheDeclarationCrLfAndIndentationKeepingUnknownContent)
{
    const XmlDocument doc = XmlDocument::parse(cp1251(kSettings));
    const QByteArray saved = doc.toBytes();
    // The comparison is by bytes, so line ends, indentation and encoding count as well as the
    // content.
    EXPECT_EQ(saved, cp1251(kSettingsSaved));
    // A saved file reads back to the same bytes.
    EXPECT_EQ(XmlDocument::parse(saved).toBytes(), saved);
}

TEST(XmlDocument, CreatesSectionsAndKeysAtTheEnd)
{
    XmlDocument doc = XmlDocument::parse(cp1251("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>"
                                                "<r><section name=\"Common\"><key name=\"X\">1</key></section></r>"));
    // The document has only "Common", which is another name, so a new section is appended behind
    // it. The later call for "Common" finds the old section and changes X in place.
    XmlElement& section = doc.root()->findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("COMMON"));
    section.findOrAppendNamedChild(QStringLiteral("key"), QStringLiteral("INVERT_MOUSE")).setValue(QStringLiteral("True"));
    doc.root()->findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("Common"))
        .findOrAppendNamedChild(QStringLiteral("key"), QStringLiteral("X"))
        .setText(QStringLiteral("Значение"));
    // The old text 1 is replaced and not added to, no second X appears, and input that stood on
    // one line comes out indented.
    EXPECT_EQ(doc.toBytes(), cp1251("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n"
                                    "<r>\r\n"
                                    " <section name=\"Common\">\r\n"
                                    "  <key name=\"X\">Значение</key>\r\n"
                                    " </section>\r\n"
                                    " <section name=\"COMMON\">\r\n"
                                    "  <key name=\"INVERT_MOUSE\">True</key>\r\n"
                                    " </section>\r\n"
                                    "</r>\r\n"));
}

TEST(XmlDocument, EncodingFollowsTheDeclaration)
{
    struct Case {
        const char* name;
        QByteArray input;
        XmlEncoding encoding;
        QByteArray saved;
    };
    // The declaration is written back as it was read, with its letter case and its kind of quotes,
    // and none is added where there was none. Without a named encoding the bytes are taken as code
    // page 1251 and not as UTF-8, the default of XML. Ж is the single byte C6 in the code page and
    // D0 96 in UTF-8.
    const Case cases[] = {
        {"code page 1251", cp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>Ж</r>"), XmlEncoding::Cp1251,
         cp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<r>Ж</r>\r\n")},
        {"UTF-8", QByteArray("<?xml version='1.0' encoding='utf-8'?><r>\xD0\x96</r>"), XmlEncoding::Utf8,
         QByteArray("<?xml version='1.0' encoding='utf-8'?>\r\n<r>\xD0\x96</r>\r\n")},
        {"no declaration", cp1251("<r>Ж</r>"), XmlEncoding::Cp1251, cp1251("<r>Ж</r>\r\n")},
        {"declaration without encoding", cp1251("<?xml version=\"1.0\"?><r>Ж</r>"), XmlEncoding::Cp1251,
         cp1251("<?xml version=\"1.0\"?>\r\n<r>Ж</r>\r\n")},
    };
    for (const Case& c : cases) {
        const XmlDocument doc = XmlDocument::parse(c.input);
        EXPECT_EQ(doc.encoding(), c.encoding) << c.name;
        // The rows differ in their bytes but must all decode to the same letter.
        EXPECT_EQ(doc.root()->text(), QStringLiteral("Ж")) << c.name;
        EXPECT_EQ(doc.toBytes(), c.saved) << c.name;
    }
}

TEST(XmlDocument, MalformedFilesThrow)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Empty input counts as malformed too and gives no empty document. The binary row passes its
    // length of 3, because a QByteArray made from the literal alone would stop at the leading zero
    // byte and repeat the row "empty".
    const Case cases[] = {
        {"empty", ""},
        {"whitespace", "  \r\n"},
        {"two roots", "<a/><b/>"},
        {"unclosed", "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?><a><b></a>"},
        {"text outside the root", "<a/>text"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><a/>"},
        {"binary", QByteArray("\x00\x01\x02", 3)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(XmlDocument::parse(c.bytes), XmlError) << c.name;
}

TEST(XmlDocument, SaveReplacesTheFileOrLeavesItAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kvset_demo.xml"));
    // The hand-made layout is written, not the saved one. Any save would change the tabs and line
    // ends, so an untouched file can be told from a rewritten one.
    writeFile(path, cp1251(kSettings));
    XmlDocument doc = XmlDocument::load(path);

    // A value the code page cannot hold: refused before anything is written.
    XmlElement& key = doc.root()->findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("DATABASE"))
                          .findOrAppendNamedChild(QStringLiteral("key"), QStringLiteral("PASSWORD"));
    key.setText(QStringLiteral("密码"));
    // The tree itself took the text without complaint; the error comes only when the document is
    // encoded for saving. The document stays usable, and the same key gets a text that fits below.
    EXPECT_THROW(doc.save(path, true), ConvertError);
    EXPECT_EQ(readFile(path), cp1251(kSettings));

    key.setText(QStringLiteral("пароль"));
    // With true as the second argument the file has to end up readable and writable by its owner
    // alone, though it existed before with the mode writeFile() gave it.
    doc.save(path, true);
    EXPECT_EQ(readFile(path), doc.toBytes());
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat st{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Loaded anew from disk, so this checks what the file holds and not the tree in memory.
    EXPECT_EQ(XmlDocument::load(path).root()->findNamedChild(QStringLiteral("section"), QStringLiteral("DATABASE"))
                  ->findNamedChild(QStringLiteral("key"), QStringLiteral("PASSWORD"))->text(),
              QStringLiteral("пароль"));

    // Saving doesn't create missing folders, and loading a missing file throws instead of giving
    // an empty document.
    EXPECT_THROW(doc.save(dir.filePath(QStringLiteral("missing/folder/x.xml"))), Error);
    EXPECT_THROW(XmlDocument::load(dir.filePath(QStringLiteral("none.xml"))), Error);
}

TEST(XmlDocument, NewDocument)
{
    XmlDocument doc;
    // The declaration also settles the encoding, as the last check of this test shows.
    doc.setDeclaration(QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>"));
    XmlElement& root = doc.createRoot(QStringLiteral("kv-settings"));
    // The key is created but gets no text, so it is written as a self-closing element.
    root.findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("COMMON"))
        .findOrAppendNamedChild(QStringLiteral("key"), QStringLiteral("REPORT_PATH"));
    EXPECT_EQ(doc.toBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n"
                                        "<kv-settings>\r\n"
                                        " <section name=\"COMMON\">\r\n"
                                        "  <key name=\"REPORT_PATH\"/>\r\n"
                                        " </section>\r\n"
                                        "</kv-settings>\r\n"));
    // An encoding that is not known is refused when it is set, not at the next save, and the
    // document keeps the encoding it had.
    EXPECT_THROW(doc.setDeclaration(QStringLiteral("<?xml version=\"1.0\" encoding=\"EBCDIC\"?>")), XmlError);
    EXPECT_EQ(doc.encoding(), XmlEncoding::Cp1251);
}
