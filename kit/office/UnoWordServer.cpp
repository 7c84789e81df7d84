// The word processor over LibreOffice Writer.
#include "kit/office/UnoDocuments.h"
#include "kit/office/UnoServers.h"
#include <QTemporaryDir>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <optional>
#include <vector>

namespace office::uno {

namespace {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;

rtl::OUString ascii(const char* text) { return rtl::OUString::createFromAscii(text); }

class UnoWordServer final : public UnoDocumentServer<WordServer> {
public:
    // A model counts as the right kind when it offers XTextDocument. The last argument completes
    // the sentence of the error that open() throws for other files.
    explicit UnoWordServer(Reference<css::frame::XDesktop2> desktop)
        : UnoDocumentServer(UnoDocuments(
              std::move(desktop), "MS Word 97",
              [](const Reference<css::frame::XModel>& model) { return Reference<css::text::XTextDocument>(model, UNO_QUERY).is(); },
              QStringLiteral("текстовым документом")))
    {
    }

    bool replaceFirst(const QString& find, const QString& replace) override
    {
        return guarded(QStringLiteral("Невозможно заменить текст в документе"), [&] {
            if (find.isEmpty())
                return false;
            Search& search = searchFor(find);
            Reference<XTextRange> match = search.next(m_copyStart);
            if (!match.is())
                return false;
            replaceRange(match, replace);
            return true;
        });
    }

    int replaceAll(const QString& find, const QString& replace) override
    {
        return replaceAllAtOnce({{find, replace}});
    }

    int replaceAllAtOnce(const std::vector<Replacement>& replacements) override
    {
        return guarded(QStringLiteral("Невозможно заменить текст в документе"), [&] {
            refuseOverlappingFinds(replacements);
            // Every match of every find text is taken before the first is replaced, so text a
            // value brings in is never searched again.
            std::vector<std::pair<Reference<XTextRange>, const QString*>> matches;
            for (const Replacement& replacement : replacements) {
                if (replacement.find.isEmpty())
                    continue;
                for (Reference<XTextRange>& match : searchFor(replacement.find).all(m_copyStart))
                    matches.emplace_back(std::move(match), &replacement.replace);
            }
            for (const auto& [match, replace] : matches)
                replaceRange(match, *replace);
            return int(matches.size());
        });
    }

    void copyWholeStory() override
    {
        guarded(QStringLiteral("Невозможно скопировать документ"), [&] {
            if (!m_copyFolder) {
                m_copyFolder.emplace();
                if (!m_copyFolder->isValid())
                    throw office::Error(QStringLiteral("Невозможно создать временную папку"));
            }
            m_copyPath = m_copyFolder->filePath(QStringLiteral("copy.odt"));
            m_documents.storeCopy(m_copyPath, "writer8");
            // The copy's paragraphs, counted as a cursor walks them.
            Reference<css::text::XParagraphCursor> cursor(document()->getText()->createTextCursor(), UNO_QUERY_THROW);
            cursor->gotoStart(false);
            m_copyParagraphs = 1;
            while (cursor->gotoNextParagraph(false))
                ++m_copyParagraphs;
        });
    }

    void insertCopyAfterPageBreak() override
    {
        guarded(QStringLiteral("Невозможно вставить копию документа"), [&] {
            if (m_copyPath.isEmpty())
                throw office::Error(QStringLiteral("Документ не скопирован"));
            Reference<XText> body = document()->getText();
            Reference<XTextCursor> cursor = body->createTextCursor();
            cursor->gotoEnd(false);
            body->insertControlCharacter(Reference<XTextRange>(cursor.get()),
                                         css::text::ControlCharacter::PARAGRAPH_BREAK, false);
            Reference<css::beans::XPropertySet> paragraph(cursor, UNO_QUERY_THROW);
            paragraph->setPropertyValue(ascii("BreakType"), Any(css::style::BreakType_PAGE_BEFORE));
            Reference<css::document::XDocumentInsertable> insertable(cursor, UNO_QUERY_THROW);
            insertable->insertDocumentFromURL(fileUrl(m_copyPath), Sequence<css::beans::PropertyValue>());
            m_copyStart = startOfLastCopy(body);
        });
    }

private:
    // Matches in the body of the document, tables included, in document order.
    class Search {
    public:
        explicit Search(const Reference<css::text::XTextDocument>& document)
            : m_document(document), m_searchable(document, UNO_QUERY_THROW), m_body(document->getText()),
              m_compare(m_body, UNO_QUERY_THROW)
        {
            m_descriptor = m_searchable->createSearchDescriptor();
            Reference<css::beans::XPropertySet> options(m_descriptor, UNO_QUERY_THROW);
            options->setPropertyValue(ascii("SearchCaseSensitive"), Any(true));
            options->setPropertyValue(ascii("SearchRegularExpression"), Any(false));
            options->setPropertyValue(ascii("SearchWords"), Any(false));
            options->setPropertyValue(ascii("SearchSimilarity"), Any(false));
        }

        bool searches(const Reference<css::frame::XModel>& model) const { return m_document == model; }
        void setFind(const QString& find) { m_descriptor->setSearchString(toOUString(find)); }

        // The first match after `after`, or from the start when after is null.
        Reference<XTextRange> next(const Reference<XTextRange>& after)
        {
            Reference<css::uno::XInterface> hit =
                after.is() ? m_searchable->findNext(Reference<css::uno::XInterface>(after.get()), m_descriptor)
                           : m_searchable->findFirst(m_descriptor);
            // The office also searches headers, footers and frames. A hit there is skipped, not
            // taken as the end, and the search goes on from that hit.
            while (hit.is()) {
                Reference<XTextRange> range(hit, UNO_QUERY);
                if (range.is() && inBody(range))
                    return range;
                hit = m_searchable->findNext(hit, m_descriptor);
            }
            return nullptr;
        }

        // Every match from `after` on (the whole document when after is null), in document
        // order, found in one search of the office.
        std::vector<Reference<XTextRange>> all(const Reference<XTextRange>& after)
        {
            std::vector<Reference<XTextRange>> matches;
            Reference<css::container::XIndexAccess> hits = m_searchable->findAll(m_descriptor);
            const sal_Int32 count = hits.is() ? hits->getCount() : 0;
            if (count == 0)
                return matches;
            const Reference<XTextRange> from = after.is() ? after : m_body->getStart();
            for (sal_Int32 i = 0; i < count; ++i) {
                Reference<XTextRange> range;
                if ((hits->getByIndex(i) >>= range) && range.is() && startsFrom(from, range))
                    matches.push_back(range);
            }
            return matches;
        }

    private:
        bool inBody(const Reference<XTextRange>& range) const { return startsFrom(m_body->getStart(), range); }

        // True when the range lies in the body (tables of the body included) and starts at
        // `from` or after it. The body's comparison refuses the ranges of headers, footers and
        // frames; it is -1 when `from` starts behind the range.
        bool startsFrom(const Reference<XTextRange>& from, const Reference<XTextRange>& range) const
        {
            try {
                return m_compare->compareRegionStarts(from, range) >= 0;
            } catch (const css::lang::IllegalArgumentException&) {
                return false;
            }
        }

        Reference<css::text::XTextDocument> m_document;
        Reference<css::util::XSearchable> m_searchable;
        // Must stay declared before m_compare, which is initialised from it.
        Reference<XText> m_body;
        Reference<css::text::XTextRangeCompare> m_compare;
        Reference<css::util::XSearchDescriptor> m_descriptor;
    };

    // The search over the current document, made once per document, looking for `find`.
    Search& searchFor(const QString& find)
    {
        const Reference<css::frame::XModel> model = m_documents.current();
        if (!m_search || !m_search->searches(model))
            m_search.emplace(Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW));
        m_search->setFind(find);
        return *m_search;
    }

    // Asks for the current document on every call, so operations follow the latest open(). Throws
    // when none is open.
    Reference<css::text::XTextDocument> document() const
    {
        return Reference<css::text::XTextDocument>(m_documents.current(), UNO_QUERY_THROW);
    }

    // Puts the replacement over the range.
    static void replaceRange(const Reference<XTextRange>& range, const QString& replacement)
    {
        if (!replacement.contains(QLatin1Char('\n'))) {
            // The range then spans the new text; Writer makes each carriage return a paragraph
            // break.
            range->setString(toOUString(replacement));
            return;
        }
        Reference<XText> text = range->getText();
        Reference<XTextCursor> cursor = text->createTextCursorByRange(range);
        cursor->setString(rtl::OUString());
        cursor->collapseToEnd();
        const Reference<XTextRange> at(cursor.get());
        QString piece;
        const auto flush = [&] {
            if (!piece.isEmpty())
                text->insertString(at, toOUString(piece), false);
            piece.clear();
        };
        for (qsizetype i = 0; i < replacement.size(); ++i) {
            const QChar c = replacement.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                flush();
                const bool paragraph = c == QLatin1Char('\r');
                text->insertControlCharacter(at,
                                             paragraph ? css::text::ControlCharacter::PARAGRAPH_BREAK
                                                       : css::text::ControlCharacter::LINE_BREAK,
                                             false);
                if (paragraph && i + 1 < replacement.size() && replacement.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else {
                piece.append(c);
            }
        }
        flush();
    }

    // The start of the copy that ends the document: as many paragraphs back from the end as
    // the copy has; the whole document when the walk does not fit.
    Reference<XTextRange> startOfLastCopy(const Reference<XText>& body) const
    {
        Reference<css::text::XParagraphCursor> cursor(body->createTextCursor(), UNO_QUERY_THROW);
        cursor->gotoEnd(false);
        for (int i = 1; i < m_copyParagraphs; ++i)
            if (!cursor->gotoPreviousParagraph(false))
                return nullptr;
        cursor->gotoStartOfParagraph(false);
        return Reference<XTextRange>(cursor.get());
    }

    std::optional<Search> m_search;
    std::optional<QTemporaryDir> m_copyFolder;
    QString m_copyPath;
    int m_copyParagraphs = 0;
    // Null: searches cover the whole document.
    Reference<XTextRange> m_copyStart;
};

} // namespace

std::unique_ptr<WordServer> makeWordServer(Reference<css::frame::XDesktop2> desktop)
{
    return std::make_unique<UnoWordServer>(std::move(desktop));
}

} // namespace office::uno
