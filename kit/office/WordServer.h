#pragma once
// A word-processor server object: the documents it opened and its current document (stored by
// saveAs as a Word 97 file). Every failing operation throws office::Error.
#include "kit/office/DocumentServer.h"

namespace office {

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

    // Captures the whole content of the current document inside the server (no clipboard).
    virtual void copyWholeStory() = 0;
    // Appends a page break at the end of the current document and inserts the captured
    // content after it; the replace operations then work on this copy.
    virtual void insertCopyAfterPageBreak() = 0;
};

} // namespace office
