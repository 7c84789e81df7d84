#pragma once
// A word-processor server object: the documents it opened and its current document (stored by
// saveAs as a Word 97 file). Every failing operation throws office::Error.
#include "kit/office/DocumentServer.h"
#include <vector>

namespace office {

// One text to find and the text to put in its place.
struct Replacement {
    QString find;
    QString replace;
};

// Throws office::Error when two find texts of the list could match overlapping text (one holds
// the other, or one ends the way the other starts), so their matches would cut into each other.
void refuseOverlappingFinds(const std::vector<Replacement>& replacements);

class WordServer : public DocumentServer {
public:
    // Search rules of both replace operations: case-sensitive plain text in the body of the
    // current document (tables included; headers, footers and frames not). A carriage return
    // in the replacement becomes a paragraph break, a line feed a line break. Once a copy was
    // inserted (insertCopyAfterPageBreak), both search only that last copy, so values put
    // into the copies before are never searched again.
    // Replaces the first match; false when no match is left.
    virtual bool replaceFirst(const QString& find, const QString& replace) = 0;
    // Replaces every match in one pass, each search continuing after the text just inserted;
    // returns the number of replacements.
    virtual int replaceAll(const QString& find, const QString& replace) = 0;
    // Replaces every match of every find text of the list in one pass: the matches of all of
    // them are taken before the first is replaced, so no replacement text is searched for any
    // find text. Empty find texts are skipped; find texts that could overlap are refused (see
    // refuseOverlappingFinds) before anything changes. Returns the number of replacements.
    virtual int replaceAllAtOnce(const std::vector<Replacement>& replacements) = 0;

    // Captures the whole content of the current document inside the server (no clipboard).
    virtual void copyWholeStory() = 0;
    // Appends a page break at the end of the current document and inserts the captured
    // content after it; the replace operations then work on this copy.
    virtual void insertCopyAfterPageBreak() = 0;
};

} // namespace office
