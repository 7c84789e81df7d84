#include "kit/db/Client.h"
#include "kit/forms/core/Cp1251.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdlib>
#include <dlfcn.h>

namespace db::client {
namespace {

const char* const kNotFound = "Не найдена клиентская библиотека базы данных!";

using GetMasterFn = Firebird::IMaster* (*)();
using SqlCodeFn = int (*)(const intptr_t*);

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot tell the program's folder, so the link to the
    // running executable is resolved: /opt/app/bin/tool gives /opt/app/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

Library* g_library = nullptr;

void shutdownAtExit()
{
    if (g_library)
        g_library->shutdown();
}

// Engine texts are UTF-8 on this platform; older texts may carry code page 1251 arguments.
QString decodeEngineText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, rather than being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return forms::fromCp1251(bytes);
}

} // namespace

std::unique_ptr<Library> Library::load(const QStringList& names)
{
    for (const QString& name : names) {
        // RTLD_NOW makes a library with unresolved symbols fail here, where the next name can
        // still be tried, and not at a later call.
        void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        auto getMaster = reinterpret_cast<GetMasterFn>(dlsym(handle, "fb_get_master_interface"));
        auto sqlCode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
        Firebird::IMaster* master = getMaster ? getMaster() : nullptr;
        // A library that loads but lacks an entry point is closed again, and the search goes on.
        if (!master || !sqlCode) {
            dlclose(handle);
            continue;
        }
        std::unique_ptr<Library> lib(new Library);
        lib->m_handle = handle;
        lib->m_path = name;
        lib->m_master = master;
        lib->m_util = master->getUtilInterface();
        lib->m_dispatcher = master->getDispatcher();
        lib->m_sqlCode = sqlCode;
        return lib;
    }
    throw Error(QString::fromUtf8(kNotFound));
}

QStringList Library::candidateNames()
{
    if (const char* own = std::getenv("KV_FBCLIENT"))
        return {QString::fromLocal8Bit(own)};
    return {programFolder() + QStringLiteral("/libfbclient.so.2"), QStringLiteral("libfbclient.so.2")};
}

Library& Library::instance()
{
    if (!g_library) {
        // A throwing load() leaves g_library null, so the next call tries again. The object is
        // released from its unique_ptr, so it still exists when the exit handler runs.
        g_library = load(candidateNames()).release();
        // Registered after the library's own exit handlers, so it runs before them.
        std::atexit(shutdownAtExit);
    }
    return *g_library;
}

Library::~Library()
{
    // The handle stays open: the engine keeps threads and exit handlers inside it.
    if (m_dispatcher && !m_shutDown)
        m_dispatcher->release();
}

void Library::checkRunning() const
{
    if (m_shutDown)
        throw Error(QStringLiteral("Клиентская библиотека базы данных уже остановлена"));
}

int Library::sqlCode(const intptr_t* errors) const { return m_sqlCode ? m_sqlCode(errors) : 0; }

void Library::shutdown()
{
    if (m_shutDown)
        return;
    // Set before the engine is called, so a repeated call returns at once.
    m_shutDown = true;
    Firebird::IStatus* status = m_master->getStatus();
    // This wrapper records errors without throwing, which matters because the call can come from
    // an exit handler.
    Firebird::CheckStatusWrapper wrapper(status);
    m_dispatcher->shutdown(&wrapper, 0, fb_shutrsn_app_stopped);
    status->dispose();
}

Status::Status() : BaseStatusWrapper(Library::instance().master()->getStatus()) {}

Status::~Status() { status->dispose(); }

void Status::checkException(Status* wrapper)
{
    // A status that holds warnings alone does not throw.
    if (wrapper->dirty && (wrapper->getState() & Firebird::IStatus::STATE_ERRORS))
        raise(wrapper->status);
}

QString formatStatus(Firebird::IStatus* status)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const unsigned length = Library::instance().util()->formatStatus(buffer.data(), unsigned(buffer.size()), status);
    buffer.truncate(qMin<qsizetype>(length, buffer.size()));
    while (buffer.endsWith('\n') || buffer.endsWith('\r') || buffer.endsWith('\0'))
        buffer.chop(1);
    return decodeEngineText(buffer);
}

void raise(Firebird::IStatus* status)
{
    const intptr_t* errors = status->getErrors();
    std::vector<long> codes;
    QStringList arguments;
    for (const intptr_t* at = errors; *at != isc_arg_end;) {
        switch (*at) {
        case isc_arg_gds: codes.push_back(long(at[1])); at += 2; break;
        case isc_arg_number: arguments << QString::number(long(at[1])); at += 2; break;
        case isc_arg_string:
        case isc_arg_interpreted:
            arguments << decodeEngineText(QByteArray(reinterpret_cast<const char*>(at[1])));
            at += 2;
            break;
        case isc_arg_cstring:
            arguments << decodeEngineText(QByteArray(reinterpret_cast<const char*>(at[2]), qsizetype(at[1])));
            at += 3;
            break;
        default: at += 2; break; // sql state, warnings and the like: a value word each
        }
    }
    throw Error(formatStatus(status), Library::instance().sqlCode(errors), std::move(codes), std::move(arguments));
}

} // namespace db::client
