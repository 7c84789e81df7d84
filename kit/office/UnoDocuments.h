#pragma once
// Private to the office layer: the documents one server object opened, and its current one.
#include "kit/office/UnoSupport.h"
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <functional>
#include <vector>

namespace office::uno {

class UnoDocuments {
public:
    // isRightKind tells whether a loaded model is the kind this server works on; storeFilter
    // is the export filter of saveAs.
    UnoDocuments(Reference<css::frame::XDesktop2> desktop, const char* storeFilter,
                 std::function<bool(const Reference<css::frame::XModel>&)> isRightKind,
                 QString kindText);

    void open(const QString& path);
    void saveAs(const QString& path);
    // Stores a copy without changing the document's own location.
    void storeCopy(const QString& path, const char* filter);

    // Throws office::Error when no document is open.
    Reference<css::frame::XModel> current() const;

    bool isVisible();
    void setVisible(bool visible);
    void activate();
    bool isAlive() noexcept;
    void quit() noexcept;

private:
    Reference<css::frame::XDesktop2> m_desktop;
    const char* m_storeFilter;
    std::function<bool(const Reference<css::frame::XModel>&)> m_isRightKind;
    QString m_kindText;
    std::vector<Reference<css::frame::XModel>> m_opened;
    Reference<css::frame::XModel> m_current;
};

// The document half of a UNO server object (Server is WordServer or CalcServer): opening,
// storing, the window and the lifetime, all on the server's documents.
template <class Server>
class UnoDocumentServer : public Server {
public:
    void open(const QString& path) override { m_documents.open(path); }
    void saveAs(const QString& path) override { m_documents.saveAs(path); }

    bool isVisible() override { return m_documents.isVisible(); }
    void setVisible(bool visible) override { m_documents.setVisible(visible); }
    void activate() override { m_documents.activate(); }
    bool isAlive() noexcept override { return m_documents.isAlive(); }
    void quit() noexcept override { m_documents.quit(); }

protected:
    explicit UnoDocumentServer(UnoDocuments documents) : m_documents(std::move(documents)) {}

    UnoDocuments m_documents;
};

} // namespace office::uno
