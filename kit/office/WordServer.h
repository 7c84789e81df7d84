#pragma once
// A word-processor server object: the documents it opened and its current document.
// Every failing operation throws office::Error.
#include <QString>

namespace office {

class WordServer {
public:
    virtual ~WordServer() = default;

    // Loads the document and makes it the current document.
    virtual void open(const QString& path) = 0;
    // Stores the current document as a Word 97 file under path, overwriting; the document
    // stays open under the new name.
    virtual void saveAs(const QString& path) = 0;

    // Search rules of both replace operations: case-sensitive plain text in the body of the
    // current document (tables included; headers, footers and frames not). A carriage return
    // in the replacement becomes a paragraph break, a line feed a line break.
    // Replaces the first match; false when no match is left.
    virtual bool replaceFirst(const QString& find, const QString& replace) = 0;
    // Replaces every match in one pass, each search continuing after the text just inserted;
    // returns the number of replacements.
    virtual int replaceAll(const QString& find, const QString& replace) = 0;

    // Captures the whole content of the current document inside the server (no clipboard).
    virtual void copyWholeStory() = 0;
    // Appends a page break at the end of the current document and inserts the captured
    // content after it.
    virtual void insertCopyAfterPageBreak() = 0;

    // The current document's window.
    virtual bool isVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void activate() = 0;

    // True while the office answers and the current document is not closed.
    virtual bool isAlive() noexcept = 0;
    // Closes without saving every document this server opened; the office itself keeps
    // running. Never throws.
    virtual void quit() noexcept = 0;
};

} // namespace office
