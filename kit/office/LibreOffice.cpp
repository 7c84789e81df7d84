#include "kit/office/LibreOffice.h"
#include "kit/office/UnoServers.h"
#include "kit/office/UnoSupport.h"
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KV_LIBREOFFICE_PROGRAM
// Must stay a string literal, because it is joined to neighbouring literals at compile time; a
// build may define its own.
#define KV_LIBREOFFICE_PROGRAM "/usr/lib/libreoffice/program"
#endif

namespace office {

using namespace office::uno;

namespace {

const QString startFailure = QStringLiteral("Невозможно запустить офисное приложение!");

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists under
// another user. Zero and negative ids are refused first, since kill() would address process groups
// with them.
bool processRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Makes the profile folder owner-only when missing; refuses a link or another user's folder.
void prepareProfileFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // lstat() looks at the link itself, so the S_ISLNK test below can see one; stat() would follow
    // it.
    if (::lstat(path.constData(), &info) != 0) {
        // Parent folders get default permissions; only the last one is made 0700. mkdir() also
        // fails if something has appeared at the path since the lstat(), so a folder made by
        // someone else in between is not accepted.
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()) || ::mkdir(path.constData(), 0700) != 0)
            throw Error(QStringLiteral("Невозможно создать папку профиля офисного приложения %1").arg(folder));
        return;
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw Error(QStringLiteral("Папка профиля офисного приложения %1 не принадлежит пользователю").arg(folder));
}

// The local UNO context; its type manager must know the office API, hence URE_BOOTSTRAP.
Reference<css::uno::XComponentContext> localContext()
{
    // Built once on first use. If the initializer throws, the static stays unset and the next call
    // tries again. The final 0 of setenv keeps a URE_BOOTSTRAP that is already set.
    static Reference<css::uno::XComponentContext> context = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" KV_LIBREOFFICE_PROGRAM "/fundamentalrc", 0);
        try {
            return cppu::defaultBootstrap_InitialComponentContext();
        } catch (const cppu::BootstrapException& error) {
            throw Error(toQString(error.getMessage()));
        }
    }();
    return context;
}

} // namespace

LibreOfficeOptions LibreOfficeOptions::fromEnvironment()
{
    LibreOfficeOptions options;
    const QString profile = qEnvironmentVariable("KV_OFFICE_PROFILE");
    // An empty variable counts as unset. For uid 1000 and a temp folder of /tmp the default is
    // /tmp/Kvadrum-office-1000, so users do not share a profile.
    options.profileFolder = profile.isEmpty()
        ? QDir::tempPath() + QStringLiteral("/Kvadrum-office-%1").arg(::getuid())
        : profile;
    // Exactly "1" is needed; "true" or "yes" leaves the windows on.
    options.headless = qEnvironmentVariable("KV_OFFICE_HEADLESS") == QLatin1String("1");
    return options;
}

// The connection is a socket: a write after the office died would end the program by
// SIGPIPE instead of failing the call. A handler the program installed itself is kept.
static void ignoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

struct LibreOffice::Impl {
    LibreOfficeOptions options = LibreOfficeOptions::fromEnvironment();
    Reference<css::frame::XDesktop2> desktop;
    // Id of the process launched last; 0 before a launch and after shutDown(), and also when an
    // office already running was joined at first connection.
    qint64 startedPid = 0;

    QString pipeName() const
    {
        // The absolute path makes relative and full spellings of one folder give one name. The
        // first 16 of the 40 hex digits keep the name short whatever the path length.
        const QByteArray key = QFileInfo(options.profileFolder).absoluteFilePath().toUtf8();
        return QStringLiteral("kvadrum_office_%1_%2")
            .arg(::getuid())
            .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16)));
    }

    // A held reference says nothing about the other process, so a cheap remote call is made; if
    // the office has gone, it throws and the answer is false.
    bool answers() noexcept
    {
        if (!desktop.is())
            return false;
        try {
            desktop->getName();
            return true;
        } catch (...) {
            return false;
        }
    }

    Reference<css::frame::XDesktop2> connectedDesktop()
    {
        if (answers())
            return desktop;
        // Cleared before connecting, so a failed attempt leaves no dead desktop behind and the
        // next call starts afresh.
        desktop.clear();
        try {
            connect();
        } catch (...) {
            rethrowAsError(startFailure);
        }
        return desktop;
    }

    // Returns an empty reference when nobody listens on the pipe yet, which lets connect() poll.
    // Other exceptions pass through and end the attempt.
    Reference<css::uno::XComponentContext> resolve(const Reference<css::bridge::XUnoUrlResolver>& resolver)
    {
        const rtl::OUString url =
            toOUString(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName()));
        try {
            return Reference<css::uno::XComponentContext>(resolver->resolve(url), UNO_QUERY_THROW);
        } catch (const css::connection::NoConnectException&) {
            return nullptr;
        }
    }

    void connect()
    {
        ignoreBrokenPipes();
        prepareProfileFolder(options.profileFolder);
        const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(localContext());
        // An office started earlier on this profile still listens on its pipe.
        Reference<css::uno::XComponentContext> remote = resolve(resolver);
        if (!remote.is()) {
            startOffice();
            QDeadlineTimer deadline(options.startTimeoutMs);
            QDeadlineTimer afterExit(QDeadlineTimer::Forever);
            while (!(remote = resolve(resolver)).is()) {
                if (deadline.hasExpired())
                    throw Error(QStringLiteral("Офисное приложение не отвечает"));
                // The started process may hand over to an office already running on the
                // profile and end; give that office a moment to answer.
                if (!processRunning(startedPid) && afterExit.isForever())
                    afterExit.setRemainingTime(10000);
                if (afterExit.hasExpired())
                    throw Error(QStringLiteral("Офисное приложение завершилось при запуске"));
                QThread::msleep(100);
            }
        }
        desktop = css::frame::Desktop::create(remote);
        if (!options.headless)
            hideStartupTips(remote);
    }

    void startOffice()
    {
        const QString program = QStringLiteral(KV_LIBREOFFICE_PROGRAM "/soffice");
        if (!QFileInfo(program).isExecutable())
            throw Error(QStringLiteral("Не найдена программа %1").arg(program));
        // The option takes a file URL, so special characters must be encoded: a space in the
        // folder name becomes %20.
        const QString profileUrl =
            QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(options.profileFolder).absoluteFilePath()).toEncoded());
        // The accept string must agree with the URL in resolve(), or the office would start but
        // never be reached. The last three options suppress document recovery, the splash screen
        // and the initial empty window.
        QStringList arguments{
            QStringLiteral("-env:UserInstallation=") + profileUrl,
            QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName()),
            QStringLiteral("--norestore"),
            QStringLiteral("--nologo"),
            QStringLiteral("--nodefault"),
        };
        if (options.headless)
            arguments << QStringLiteral("--headless") << QStringLiteral("--invisible");
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // The office outlives this program and must hold none of its streams.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Reset first, so that a failed launch does not leave the id of an earlier process to be
        // waited for.
        startedPid = 0;
        if (!process.startDetached(&startedPid))
            throw Error(QStringLiteral("Невозможно запустить %1").arg(program));
    }

    // A new profile would greet the operator with a tip dialog on the first document.
    static void hideStartupTips(const Reference<css::uno::XComponentContext>& remote) noexcept
    {
        try {
            Reference<css::lang::XMultiServiceFactory> provider(
                remote->getServiceManager()->createInstanceWithContext(
                    rtl::OUString::createFromAscii("com.sun.star.configuration.ConfigurationProvider"), remote),
                UNO_QUERY_THROW);
            css::uno::Sequence<Any> arguments(1);
            arguments.getArray()[0] <<= property("nodepath", Any(rtl::OUString::createFromAscii(
                                                                 "/org.openoffice.Office.Common/Misc")));
            Reference<css::beans::XPropertySet> misc(
                provider->createInstanceWithArguments(
                    rtl::OUString::createFromAscii("com.sun.star.configuration.ConfigurationUpdateAccess"), arguments),
                UNO_QUERY_THROW);
            // The change stays pending in the update access until commitChanges() writes it to the
            // profile.
            misc->setPropertyValue(rtl::OUString::createFromAscii("ShowTipOfTheDay"), Any(false));
            Reference<css::util::XChangesBatch>(misc, UNO_QUERY_THROW)->commitChanges();
        } catch (...) {
            // Only a convenience.
        }
    }

    // Closes the documents, ends the office, then waits for the launched process. Errors are
    // swallowed, since the connection is expected to break on the way.
    void shutDown() noexcept
    {
        if (answers()) {
            try {
                // Closing first: a modified document would make terminate() ask the operator.
                Reference<css::container::XEnumeration> components =
                    desktop->getComponents()->createEnumeration();
                while (components->hasMoreElements()) {
                    // Queried without throwing, as a component need not be closeable. close(true)
                    // leaves a vetoing party responsible for closing later, so a veto is passed
                    // over and the loop goes on.
                    Reference<css::util::XCloseable> closeable(components->nextElement(), UNO_QUERY);
                    try {
                        if (closeable.is())
                            closeable->close(true);
                    } catch (const css::util::CloseVetoException&) {
                    }
                }
                desktop->terminate();
            } catch (...) {
                // The connection drops while the office ends.
            }
        }
        desktop.clear();
        // Let the started process end so that its profile may be removed.
        QDeadlineTimer deadline(30000);
        // Waits at most 30 s. With no launched process the id is 0, processRunning() answers false
        // and the loop is skipped.
        while (processRunning(startedPid) && !deadline.hasExpired())
            QThread::msleep(50);
        startedPid = 0;
    }
};

LibreOffice& LibreOffice::instance()
{
    // Never destroyed: releasing remote references while the UNO runtime shuts down at
    // exit is unsafe, and the office keeps running for the operator anyway.
    static LibreOffice* const office = new LibreOffice;
    return *office;
}

LibreOffice::LibreOffice() : m_impl(std::make_unique<Impl>()) {}
LibreOffice::~LibreOffice() = default;

// Only stores the options: a live connection goes on with the old ones, while pipeName() follows
// the new profile at once.
void LibreOffice::configure(const LibreOfficeOptions& options) { m_impl->options = options; }
LibreOfficeOptions LibreOffice::options() const { return m_impl->options; }

std::unique_ptr<WordServer> LibreOffice::createWordServer()
{
    // The connection is checked for each new server, so an office closed by the operator in the
    // meantime is started again here.
    return makeWordServer(m_impl->connectedDesktop());
}

std::unique_ptr<CalcServer> LibreOffice::createCalcServer()
{
    return makeCalcServer(m_impl->connectedDesktop());
}

QString LibreOffice::pipeName() const { return m_impl->pipeName(); }

bool LibreOffice::isConnected() noexcept { return m_impl->answers(); }
void LibreOffice::shutDown() noexcept { m_impl->shutDown(); }

} // namespace office
