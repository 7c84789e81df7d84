#include "kit/office/UnoDocuments.h"
#include <QFileInfo>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace office::uno {

namespace {

// A model without a view has no controller, and a controller may have no frame. Both cases end in
// the same error, so callers never receive a null frame.
Reference<css::frame::XFrame> frameOf(const Reference<css::frame::XModel>& model)
{
    Reference<css::frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        throw office::Error(QStringLiteral("У документа нет окна"));
    Reference<css::frame::XFrame> frame = controller->getFrame();
    if (!frame.is())
        throw office::Error(QStringLiteral("У документа нет окна"));
    return frame;
}

Reference<css::awt::XWindow> windowOf(const Reference<css::frame::XModel>& model)
{
    Reference<css::awt::XWindow> window = frameOf(model)->getContainerWindow();
    if (!window.is())
        throw office::Error(QStringLiteral("У документа нет окна"));
    return window;
}

} // namespace

UnoDocuments::UnoDocuments(Reference<css::frame::XDesktop2> desktop, const char* storeFilter,
                           std::function<bool(const Reference<css::frame::XModel>&)> isRightKind,
                           QString kindText)
    : m_desktop(std::move(desktop)), m_storeFilter(storeFilter),
      m_isRightKind(std::move(isRightKind)), m_kindText(std::move(kindText))
{
}

void UnoDocuments::open(const QString& path)
{
    guarded(QStringLiteral("Невозможно открыть документ %1").arg(path), [&] {
        // isFile() is false for a folder as well as for a path that does not exist, so both stop
        // here before the office is asked to load anything.
        if (!QFileInfo(path).isFile())
            throw office::Error(QStringLiteral("Файл не найден"));
        Reference<css::frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
        // The target _blank asks for a new frame, so a document already on screen is not replaced.
        // Hidden is false, so the document gets a visible window.
        Reference<css::lang::XComponent> component = loader->loadComponentFromURL(
            fileUrl(path), rtl::OUString::createFromAscii("_blank"), 0,
            properties({property("Hidden", Any(false))}));
        // A plain query gives null both for a null component and for one that is not a model, so
        // the single check below covers both.
        Reference<css::frame::XModel> model(component, UNO_QUERY);
        if (!model.is())
            throw office::Error(QStringLiteral("Офисное приложение не загрузило файл"));
        // The file is already loaded here. It is closed before the error leaves because it is not
        // in m_opened yet, and quit() would never find it.
        if (!m_isRightKind(model)) {
            Reference<css::util::XCloseable> closeable(model, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            throw office::Error(QStringLiteral("Файл не является %1").arg(m_kindText));
        }
        // Reached only after every check, so a failed open keeps the earlier current document.
        // Earlier documents stay open and listed.
        m_opened.push_back(model);
        m_current = model;
    });
}

void UnoDocuments::saveAs(const QString& path)
{
    guarded(QStringLiteral("Невозможно сохранить документ %1").arg(path), [&] {
        Reference<css::frame::XStorable> storable(current(), UNO_QUERY_THROW);
        // storeAsURL also makes the new path the document's own location. Overwrite replaces an
        // existing file.
        storable->storeAsURL(fileUrl(path),
                             properties({property("FilterName", Any(rtl::OUString::createFromAscii(m_storeFilter))),
                                         property("Overwrite", Any(true))}));
    });
}

void UnoDocuments::storeCopy(const QString& path, const char* filter)
{
    guarded(QStringLiteral("Невозможно сохранить копию документа"), [&] {
        Reference<css::frame::XStorable> storable(current(), UNO_QUERY_THROW);
        storable->storeToURL(fileUrl(path),
                             properties({property("FilterName", Any(rtl::OUString::createFromAscii(filter))),
                                         property("Overwrite", Any(true))}));
    });
}

Reference<css::frame::XModel> UnoDocuments::current() const
{
    if (!m_current.is())
        throw office::Error(QStringLiteral("Нет открытого документа"));
    return m_current;
}

bool UnoDocuments::isVisible()
{
    return guarded(QStringLiteral("Сбой офисного приложения"), [&] {
        // isVisible() is declared by XWindow2, not by the XWindow that windowOf() returns, hence
        // the further query.
        Reference<css::awt::XWindow2> window(windowOf(current()), UNO_QUERY_THROW);
        return bool(window->isVisible());
    });
}

void UnoDocuments::setVisible(bool visible)
{
    guarded(QStringLiteral("Сбой офисного приложения"), [&] { windowOf(current())->setVisible(visible); });
}

void UnoDocuments::activate()
{
    guarded(QStringLiteral("Сбой офисного приложения"), [&] {
        Reference<css::frame::XModel> model = current();
        Reference<css::frame::XFrame> frame = frameOf(model);
        frame->activate();
        Reference<css::awt::XWindow> window = frame->getContainerWindow();
        // Raising the window is optional: one that does not offer XTopWindow still receives the
        // focus below.
        Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
        if (window.is())
            window->setFocus();
    });
}

bool UnoDocuments::isAlive() noexcept
{
    if (!m_current.is())
        return false;
    try {
        // A closed document or a broken connection throws here.
        return m_current->getCurrentController().is();
    } catch (...) {
        return false;
    }
}

void UnoDocuments::quit() noexcept
{
    for (const auto& model : m_opened) {
        // The try block sits inside the loop so that one document refusing to close does not keep
        // the later ones open.
        try {
            Reference<css::util::XCloseable> closeable(model, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        } catch (...) {
            // Already closed by the operator, vetoed or unreachable: nothing more to do.
        }
    }
    // Dropping the references makes a second quit() a no-op and lets current() report that no
    // document is open.
    m_opened.clear();
    m_current.clear();
}

} // namespace office::uno
