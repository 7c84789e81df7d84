/*
 * Checks the XML tree, its reader and its writer against literal inputs and expected bytes. Many
 * tests walk a table of cases and put the case's text or name in the failure message. One group
 * compares the quick scanner with the full reader by dumping both trees to text; another test
 * builds trees under a nameless container, writes them, reads them back and writes them again. The
 * rest cover refused characters, malformed input, typed reads, lookups and nodes that change
 * parent or thread. Three tests first set a comma as the decimal separator, so that a dependence
 * on that setting would show.
 */
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/forms/core/XmlScanner.h"
#include "tests/kit/forms/QtPrinters.h"
#include "tests/kit/forms/SeparatorGuard.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace forms;
using forms::test::SeparatorGuard;

namespace {

// The literals in the tables are UTF-8, while the writer's output and the undeclared inputs are in
// the code page, so both go through this conversion before they are compared or read.
QByteArray cp1251(const char* utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// Builds one entity under the parent, with a stream that holds one "n" element per number. With
// type 21 and the numbers 1, 2, 3 it gives an entity of type="21" whose stream is
// <n>1</n><n>2</n><n>3</n>.
void addEntity(XmlElement& parent, int type, std::initializer_list<int> bytes)
{
    XmlElement& entity = parent.appendElement(QStringLiteral("entity"));
    entity.setAttribute(QStringLiteral("type"), type);
    XmlElement& stream = entity.appendElement(QStringLiteral("stream"));
    for (int b : bytes)
        stream.appendElement(QStringLiteral("n")).setValue(b);
}

// Every node with its kind, texts and attributes, one per line, children indented.
QString dump(const XmlNode& node, int depth = 0)
{
    // The kind is printed as a number beside data and target, so two nodes with the same text but
    // of different kinds, such as a text and a comment, still give different lines.
    QString out = QString(depth, QLatin1Char(' ')) + QString::number(int(node.kind())) + QLatin1Char('|') + node.data()
                  + QLatin1Char('|') + node.target();
    // Name, attributes and children exist on elements alone; any other node falls through to the
    // last return and ends its line there.
    if (const XmlElement* e = node.asElement()) {
        out += QLatin1Char('<') + e->name();
        for (const XmlAttribute& a : e->attributes())
            out += QLatin1Char(' ') + a.name + QLatin1String("=[") + a.value + QLatin1Char(']');
        out += QLatin1Char('\n');
        for (const auto& child : e->childNodes()) {
            // The parent link does not appear in the dumped text, so it is checked here during the
            // walk. Every tree that goes through dump() thus has its links verified as well.
            EXPECT_EQ(child->parent(), e);
            out += dump(*child, depth + 1);
        }
        return out;
    }
    return out + QLatin1Char('\n');
}

} // namespace

// Each text is read twice, and the column "plain" pins which texts the quick scanner takes itself.
// A change that makes it decline a plain text would leave the results equal and merely cost speed,
// so the comparison of trees alone would not notice it.
TEST(XmlFragment, QuickScannerReadsPlainTextAsTheFullReaderDoes)
{
    struct Case {
        const char* text;
        bool plain; // taken by the quick scanner
    };
    // The rows marked false hold what the scanner must leave to the full reader: comments, CDATA,
    // processing instructions, prefixed names, a non-ASCII name, a name that begins with "xml",
    // and references to U+1F600 and U+007F. Note that non-ASCII text is still plain; it is the
    // name <Ж/> that is not.
    const Case cases[] = {
        {"<a/>", true},
        {"<a b=\"1\" c='2'>x</a><d\r\n e = \"3\"\t/>", true},
        {"\r\n <a/>\t<b>\n</b> ", true},
        {"<a> <b/> \r\n<c/>\t</a>", true},
        {"<a> \r\n\t</a>", true},
        {"<a>&#32;<b/>&#10;&#13;</a>", true},
        {"<a v='&lt;&#10;&#x9;&#13;&#xd;'>&amp;&quot;&apos;&#1046;&#x416;&gt;</a>", true},
        {"<a v=\"x\ty\nz\r\n\">a\rb\r\nc\td\n</a>", true},
        {"abc<a/>def", true},
        {" \r\n\t ", true},
        {"", true},
        {"<caption>План № 1 «А»</caption>", true},
        {"<a v='>'>]>]]</a>", true},
        {"<scene_object index=\"1\" name=\"LOT\" layer=\"\" id=\"4711\"><entity type=\"21\"><stream><n>1</n><n>255</n>"
         "</stream></entity><param>1.5</param></scene_object>",
         true},
        {"<!--c--><a><![CDATA[x\r\ny]]></a>", false},
        {"<a>x<!-- c -->y</a>", false},
        {"<?pi data?><a/>", false},
        {"<a:b c:d='1'/>", false},
        {"<Ж/>", false},
        {"<xmlfoo/>", false},
        {"<a>&#x1F600;</a>", false},
        {"<a>&#x7F;</a>", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // A null result means the scanner declined the text, which is different from an empty
        // fragment: the row "" must give a tree.
        EXPECT_EQ(xml::scanFragment(text) != nullptr, c.plain) << c.text;
        // The comparison also runs for declined texts, so parseFragment() has to give the full
        // reader's tree whether or not the scanner took the text.
        EXPECT_EQ(dump(*xml::parseFragment(text)), dump(*xml::parseFragmentFully(text))) << c.text;
    }
}

// Does for whole documents what the test above does for fragments, with the nodes before and after
// the root and the doctype included in the comparison.
TEST(XmlFragment, QuickScannerReadsPlainDocumentsAsTheFullReaderDoes)
{
    // The parser is passed as auto so that the same lambda runs both functions. An XmlError
    // becomes its message, so for a text that is refused the two must agree on the wording of the
    // error too.
    const auto dumpDocument = [](const QString& text, auto parse) {
        QString out;
        try {
            const xml::ParsedDocument doc = parse(text);
            for (const auto& node : doc.prolog)
                out += dump(*node);
            // The doctype gets its own line even when it is empty, which keeps the nodes before
            // the root apart from the root itself in the dump.
            out += doc.doctype + QLatin1Char('\n') + dump(*doc.root);
            for (const auto& node : doc.epilog)
                out += dump(*node);
        } catch (const XmlError& e) {
            out = e.message();
        }
        return out;
    };
    struct Case {
        const char* text;
        bool plain; // taken by the quick scanner
    };
    // Line breaks around the root are plain, but a second root, text after the root and an empty
    // text are not: there the scanner gives no value, and the outcome is left to the full reader.
    const Case cases[] = {
        {"<r/>", true},
        {"  \r\n<r>\r\n <section name=\"COMMON\">\r\n  <key name=\"X\">a\r\nb</key>\r\n </section>\r\n</r>\r\n", true},
        {"<r> </r>", true},
        {"<!-- before --><r><!-- inside --></r>", false},
        {"<!DOCTYPE r><r/>", false},
        {"<r/><?pi after?>", false},
        {"<r/><s/>", false},
        {"<r/>x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(xml::scanDocument(text).has_value(), c.plain) << c.text;
        EXPECT_EQ(dumpDocument(text, xml::parseDocument), dumpDocument(text, xml::parseDocumentFully)) << c.text;
    }
}

// Compares the writer's output with exact bytes, so attribute order, the short form of empty
// elements and number formats are all fixed by the table. A change to any of them changes the
// files.
TEST(XmlFragment, WritesByteForByte)
{
    struct Case {
        const char* name;
        // Fills a container that has no name. Its children become the top level of the output,
        // while its own tag and attributes are not written, so an untouched container gives no
        // bytes at all.
        std::function<void(XmlElement&)> build;
        const char* expected;
    };
    const Case cases[] = {
        {"empty container", [](XmlElement&) {}, ""},
        {"report head",
         [](XmlElement& doc) {
             XmlElement& system = doc.appendElement(QStringLiteral("system"));
             system.setAttribute(QStringLiteral("reptype"), 3);
             system.setAttribute(QStringLiteral("version"), 1);
             doc.appendElement(QStringLiteral("caption")).setValue(QStringLiteral("План участка"));
             doc.appendElement(QStringLiteral("scale")).setValue(1234.5);
         },
         "<system reptype=\"3\" version=\"1\"/><caption>План участка</caption><scale>1234.5</scale>"},
        {"scene object with entity",
         [](XmlElement& doc) {
             XmlElement& object = doc.appendElement(QStringLiteral("scene_object"));
             object.setAttribute(QStringLiteral("index"), 1);
             object.setAttribute(QStringLiteral("name"), QStringLiteral("HEADER"));
             // An attribute set to a null string is still written, as layer="", and is not left
             // out.
             object.setAttribute(QStringLiteral("layer"), QString());
             object.setAttribute(QStringLiteral("id"), 0);
             addEntity(object, 21, {1, 2, 3});
             doc.setAttribute(QStringLiteral("selected_index"), -1); // the container's own: not written
         },
         "<scene_object index=\"1\" name=\"HEADER\" layer=\"\" id=\"0\"><entity type=\"21\"><stream><n>1</n><n>2</n>"
         "<n>3</n></stream></entity></scene_object>"},
        {"scene attributes set last",
         [](XmlElement& doc) {
             XmlElement& scene = doc.appendElement(QStringLiteral("points"));
             // The children are added before the attributes on purpose. Writing starts after the
             // tree is complete, so the late attributes must still land in the start tag of
             // "points".
             scene.appendElement(QStringLiteral("scene_object")).appendElement(QStringLiteral("entity"));
             scene.setAttribute(QStringLiteral("selected_index"), -1);
             // A bool attribute is written as a digit, here visible="0". The next call sets
             // selected_index again, which replaces -1 by 2 without moving it behind "visible".
             scene.setAttribute(QStringLiteral("visible"), false);
             scene.setAttribute(QStringLiteral("selected_index"), 2); // keeps its place
         },
         "<points selected_index=\"2\" visible=\"0\"><scene_object><entity/></scene_object></points>"},
        {"escapes",
         [](XmlElement& doc) {
             XmlElement& e = doc.appendElement(QStringLiteral("caption"));
             // Covers the five characters that XML has named entities for. The writer escapes four
             // of them, in attributes and in text alike, and leaves the apostrophe as it is, which
             // works because attribute values are put in double quotes.
             e.setAttribute(QStringLiteral("a"), QStringLiteral("\"&<>'"));
             e.setText(QStringLiteral("Tom & \"Jerry\" <b> it's"));
         },
         "<caption a=\"&quot;&amp;&lt;&gt;'\">Tom &amp; &quot;Jerry&quot; &lt;b&gt; it's</caption>"},
        {"values",
         [](XmlElement& doc) {
             // An unset value and a null one are kept apart: the first gives an empty <param/>,
             // the second the text {{null}}. Exponents use a capital E without a plus sign, and
             // the time 9:07:03 is written as 09-07-03 with dashes.
             const Variant values[] = {Variant(), Variant::null(), Variant(true), Variant(qint64(-5)), Variant(0.1),
                                       Variant(1.5e20), Variant(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)))};
             for (const Variant& v : values)
                 doc.appendElement(QStringLiteral("param")).setValue(v);
         },
         "<param/><param>{{null}}</param><param>1</param><param>-5</param><param>0.1</param><param>1.5E20</param>"
         "<param>2024-03-05T09-07-03</param>"},
    };
    const SeparatorGuard guard(QLatin1Char(',')); // files always use "."
    for (const Case& c : cases) {
        // The braces matter: XmlElement doc(QString()) would declare a function instead of a
        // variable.
        XmlElement doc{QString()};
        c.build(doc);
        const QByteArray bytes = writeXmlFragment(doc);
        EXPECT_EQ(bytes, cp1251(c.expected)) << c.name;
        // Reading back and writing again gives the same bytes.
        EXPECT_EQ(writeXmlFragment(*readXmlFragment(bytes)), bytes) << c.name;
    }
}

// A text that cannot be stored must raise ConvertError naming the code point, so that characters
// are not silently lost or replaced.
TEST(XmlFragment, RefusesTextsTheFileCannotHold)
{
    struct Case {
        QString text;
        const char* codePoint;
    };
    // Three different reasons to refuse: a character that the code page lacks, a control character
    // that XML 1.0 forbids, and half of a surrogate pair, which is no character by itself.
    const Case cases[] = {
        {QStringLiteral("Участок 中"), "U+4E2D"},
        {QStringLiteral("a") + QChar(0x01), "U+0001"},
        {QString(QChar(0xD800)), "U+D800"},
    };
    for (const Case& c : cases) {
        XmlElement doc{QString()};
        // An acceptable element comes first, so the refusal has to happen when part of the tree is
        // already in order.
        doc.appendElement(QStringLiteral("ok")).setText(QStringLiteral("fine"));
        doc.appendElement(QStringLiteral("caption")).setAttribute(QStringLiteral("v"), c.text);
        try {
            writeXmlFragment(doc);
            ADD_FAILURE() << c.codePoint;
        } catch (const ConvertError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.codePoint))) << e.what();
        }
    }
}

TEST(XmlFragment, ChecksEveryTextBeforeTheCodePage)
{
    // A character XML cannot carry is refused before one the code page lacks, wherever each stands.
    XmlElement doc{QString()};
    // The character missing from the code page stands first in the tree and the control character
    // second. The error must still name U+0002, so a writer that checked and encoded node by node
    // would fail here with U+4E2D.
    doc.appendElement(QStringLiteral("caption")).setAttribute(QStringLiteral("v"), QStringLiteral("中"));
    doc.appendElement(QStringLiteral("x")).setText(QStringLiteral("a") + QChar(0x02));
    try {
        writeXmlFragment(doc);
        ADD_FAILURE() << "written";
    } catch (const ConvertError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("U+0002"))) << e.what();
    }
    // Names are not checked, only encoded.
    XmlElement named{QString()};
    named.appendElement(QStringLiteral("ok"));
    named.appendElement(QStringLiteral("中"));
    try {
        writeXmlFragment(named);
        ADD_FAILURE() << "written";
    } catch (const ConvertError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("U+4E2D"))) << e.what();
    }
}

// A standard XML parser turns \r\n into \n and line breaks or tabs inside attributes into spaces.
// Here they must come back unchanged, since the written bytes hold them raw and not as character
// references.
TEST(XmlFragment, KeepsLineBreaksAndTabsAsWritten)
{
    XmlElement doc{QString()};
    XmlElement& e = doc.appendElement(QStringLiteral("caption"));
    e.setAttribute(QStringLiteral("v"), QStringLiteral("x\ty\nz\r\n"));
    e.setText(QStringLiteral("a\rb\r\nc\td\n"));
    const QByteArray bytes = writeXmlFragment(doc);
    EXPECT_EQ(bytes, QByteArray("<caption v=\"x\ty\nz\r\n\">a\rb\r\nc\td\n</caption>"));
    const auto back = readXmlFragment(bytes);
    const XmlElement* caption = back->firstChild(QStringLiteral("caption"));
    // Stops the test here if the element is absent, because the next lines dereference the
    // pointer.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->attribute(QStringLiteral("v")), QStringLiteral("x\ty\nz\r\n"));
    EXPECT_EQ(caption->text(), QStringLiteral("a\rb\r\nc\td\n"));
    EXPECT_EQ(writeXmlFragment(*back), bytes);
}

TEST(XmlFragment, ReaderIsTolerant)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList topLevel; // element names in order
        // Null when the input has no caption to look at; the text check is then skipped.
        const char* captionText;
    };
    // The bytes D0 96 are one letter, Ж, in UTF-8 but two characters in the code page. The rows
    // with a UTF-8 declaration or byte-order mark therefore show which decoding was used. Both
    // &#1046; and &#x416; name the same letter, as hexadecimal 416 is 1046.
    const Case cases[] = {
        {"several roots", cp1251("<system reptype=\"3\"/><caption>План</caption>"),
         {"system", "caption"}, "План"},
        {"declaration and whitespace",
         cp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<system/>\r\n  <caption>Чертеж</caption>\n"),
         {"system", "caption"}, "Чертеж"},
        {"whitespace before the declaration", cp1251("\r\n <?xml version='1.0'?><caption>x</caption>"), {"caption"},
         "x"},
        {"utf-8 declared", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><caption>\xD0\x96</caption>"),
         {"caption"}, "Ж"},
        {"utf-8 byte-order mark", QByteArray("\xEF\xBB\xBF<caption>\xD0\x96</caption>"), {"caption"}, "Ж"},
        {"entities", cp1251("<caption>&lt;&amp;&gt;&quot;&apos;&#1046;&#x416;</caption>"), {"caption"}, "<&>\"'ЖЖ"},
        {"comments and CDATA", cp1251("<!-- c --><caption><![CDATA[a<b]]></caption><!-- d -->"), {"caption"}, "a<b"},
        {"no elements", QByteArray(""), {}, nullptr},
        {"whitespace only", QByteArray(" \r\n\t "), {}, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<XmlElement> doc;
        // Ends the test at the first input that throws, since doc would then be null and the loop
        // below would dereference it.
        ASSERT_NO_THROW(doc = readXmlFragment(c.bytes)) << c.name;
        QStringList names;
        for (const XmlElement* e : doc->childElements())
            names.append(e->name());
        EXPECT_EQ(names, c.topLevel) << c.name;
        if (c.captionText) {
            ASSERT_NE(doc->firstChild(QStringLiteral("caption")), nullptr) << c.name;
            EXPECT_EQ(doc->firstChild(QStringLiteral("caption"))->text(), QString::fromUtf8(c.captionText)) << c.name;
        }
    }
}

TEST(XmlFragment, MalformedTextThrows)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The row with </_> has an end tag without a matching start tag, which must fail even if the
    // reader puts an outer element around the fragment. In the UTF-8 row, C3 announces a second
    // byte but "<" follows. The 300 nested elements are properly closed, so their depth is the
    // sole reason to refuse them.
    const Case cases[] = {
        {"unclosed element", "<a>"},
        {"mismatched end tag", "<a></b>"},
        {"duplicate attribute", "<a b='1' b='2'/>"},
        {"closes the wrapper", "<a/></_><b/>"},
        {"undefined entity", "<a>&nothing;</a>"},
        {"bare ampersand", "<a>&</a>"},
        {"unknown encoding", "<?xml version='1.0' encoding='KOI8-R'?><a/>"},
        {"unclosed declaration", "<?xml version='1.0' <a/>"},
        {"declaration in the middle", "<a/><?xml version='1.0'?><b/>"},
        {"UTF-16", "\xFF\xFE<\0a\0/\0>\0"},
        {"invalid UTF-8", "<?xml version='1.0' encoding='utf-8'?><a>\xC3</a>"},
        {"doctype", "<!DOCTYPE a><a/>"},
        {"too deep", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300)},
        {"unquoted attribute", "<a b=1/>"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(readXmlFragment(c.bytes), XmlError) << c.name;
}

// The default passed to a typed read is for a missing attribute. One that is present but cannot be
// converted throws ConvertError, and that includes an empty value.
TEST(XmlValues, TypedReadsOfAttributesAndTexts)
{
    const auto doc = readXmlFragment(
        "<e i=\"300\" neg=\"-1\" hex=\"$2A\" f=\"1234.5\" t=\"1\" z=\"0\" w=\"TRUE\" n=\"2\" bad=\"x\" empty=\"\">12</e>");
    const XmlElement& e = *doc->firstChild(QStringLiteral("e"));
    const SeparatorGuard guard(QLatin1Char(','));
    EXPECT_EQ(e.attributeInt(QStringLiteral("i"), 0), 300);
    EXPECT_EQ(e.attributeInt(QStringLiteral("neg"), 0), -1);
    // A leading $ marks hexadecimal: 2A is 2 * 16 + 10 = 42.
    EXPECT_EQ(e.attributeInt(QStringLiteral("hex"), 0), 42);
    EXPECT_EQ(e.attributeInt(QStringLiteral("missing"), -1), -1);
    EXPECT_DOUBLE_EQ(e.attributeFloat(QStringLiteral("f"), 0), 1234.5);
    EXPECT_TRUE(e.attributeBool(QStringLiteral("t"), false));
    EXPECT_FALSE(e.attributeBool(QStringLiteral("z"), true));
    EXPECT_TRUE(e.attributeBool(QStringLiteral("w"), false));
    // Besides 1 and TRUE, the number 2 also reads as true, while "x" throws further down.
    EXPECT_TRUE(e.attributeBool(QStringLiteral("n"), false));
    EXPECT_TRUE(e.attributeBool(QStringLiteral("missing"), true));
    EXPECT_EQ(e.textInt(), 12);
    EXPECT_THROW(e.attributeInt(QStringLiteral("bad"), 0), ConvertError);
    EXPECT_THROW(e.attributeInt(QStringLiteral("empty"), 0), ConvertError);
    EXPECT_THROW(e.attributeFloat(QStringLiteral("bad"), 0), ConvertError);
    EXPECT_THROW(e.attributeBool(QStringLiteral("bad"), false), ConvertError);
    // The untyped read keeps the two cases apart: an empty attribute gives an empty string, a
    // missing one gives no value.
    EXPECT_EQ(e.attribute(QStringLiteral("empty")), QString());
    EXPECT_FALSE(e.attribute(QStringLiteral("missing")).has_value());
}

TEST(XmlValues, TextForms)
{
    struct Case {
        Variant value;
        std::optional<QString> text;
    };
    // The large negative number is -2 to the power 40, which needs more than 32 bits. "a&b" stays
    // unescaped because escaping is the writer's work, and a date without a time is given
    // midnight.
    const Case cases[] = {
        {Variant(), std::nullopt},
        {Variant::null(), QStringLiteral("{{null}}")},
        {Variant(5), QStringLiteral("5")},
        {Variant(qint64(-1) << 40), QStringLiteral("-1099511627776")},
        {Variant(true), QStringLiteral("1")},
        {Variant(false), QStringLiteral("0")},
        {Variant(0.75), QStringLiteral("0.75")},
        {Variant(1e-7), QStringLiteral("1E-7")},
        {Variant(Currency::fromDouble(2.5)), QStringLiteral("2.5")},
        {Variant(QStringLiteral("a&b")), QStringLiteral("a&b")},
        {Variant(QDate(2024, 12, 31)), QStringLiteral("2024-12-31T00-00-00")},
    };
    const SeparatorGuard guard(QLatin1Char(','));
    for (const Case& c : cases)
        EXPECT_EQ(xmlValueText(c.value), c.text) << c.value.toString().toStdString();
}

TEST(XmlNodeTree, ChildrenAndLookups)
{
    XmlElement root(QStringLiteral("root"));
    XmlElement& unnamed = root.appendElement(QStringLiteral("section"));
    XmlElement& mixed = root.findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("Common"));
    EXPECT_EQ(root.findNamedChild(QStringLiteral("section"), QString()), nullptr); // no name attribute: never found
    // Compares addresses: the second call must return the element made before and not append
    // another. The lookup is case-sensitive, so "COMMON" below does make a new one, for three
    // sections in total.
    EXPECT_EQ(&root.findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("Common")), &mixed);
    XmlElement& upper = root.findOrAppendNamedChild(QStringLiteral("section"), QStringLiteral("COMMON"));
    EXPECT_NE(&upper, &mixed);
    EXPECT_EQ(root.childElements().size(), 3);
    EXPECT_EQ(root.childElements().back(), &upper);
    EXPECT_EQ(root.firstChild(QStringLiteral("section")), &unnamed);
    EXPECT_EQ(upper.parent(), &root);

    // Taking a child out hands its ownership to the caller and clears its parent, but the node
    // itself lives on. A second take finds it no longer among the children and returns null.
    auto taken = root.takeChild(&mixed);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(root.childElements().size(), 2);
    EXPECT_EQ(root.takeChild(taken.get()), nullptr);
    root.insertChild(0, std::move(taken));
    EXPECT_EQ(root.firstChildElement()->attribute(QStringLiteral("name")), QStringLiteral("Common"));

    auto copy = root.cloneElement();
    EXPECT_EQ(writeXmlElement(*copy), writeXmlElement(root));
    // "upper" still refers to a node inside root. If the clone shared nodes with root, this change
    // would show in both and the texts would remain equal.
    upper.setText(QStringLiteral("x"));
    EXPECT_NE(writeXmlElement(*copy), writeXmlElement(root));
}

TEST(XmlNodeTree, NodesOutliveTheThreadThatMadeThem)
{
    std::unique_ptr<XmlElement> made;
    // The join comes before any use of "made", so the tree is built in one thread and used in
    // another without overlapping access. The node added here is made in that thread too.
    std::thread([&] {
        made = readXmlFragment("<a b=\"1\"><c>x</c><c>y</c></a>");
        made->firstChildElement()->appendElement(QStringLiteral("d")).setText(QStringLiteral("z"));
    }).join();
    // Takes the first "c", the one with the text x, out of the tree; "y" and the added "d" remain.
    auto moved = made->firstChildElement()->takeChild(made->firstChildElement()->firstChild(QStringLiteral("c")));
    EXPECT_EQ(writeXmlFragment(*made), QByteArray("<a b=\"1\"><c>y</c><d>z</d></a>"));
    // Destroys the tree while the taken node lives on, then a third thread reads and frees that
    // node. Nodes therefore must not depend on their old tree or on storage that belongs to the
    // thread that made them.
    made.reset();
    std::thread([&] {
        EXPECT_EQ(writeXmlElement(*moved->asElement()), QByteArray("<c>x</c>"));
        moved.reset();
    }).join();
    EXPECT_EQ(moved, nullptr);
}
