#pragma once
// What every office server object offers: the documents it opened, its current document, that
// document's window, and its lifetime. Every failing operation throws office::Error.
#include <QString>

namespace office {

class DocumentServer {
public:
    virtual ~DocumentServer() = default;

    // Loads the document and makes it the current one.
    virtual void open(const QString& path) = 0;
    // Stores the current document in the server's Office 97 format under path, overwriting;
    // the document stays open under the new name.
    virtual void saveAs(const QString& path) = 0;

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
