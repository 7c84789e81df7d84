#pragma once
// The engine's client library, loaded at run time (dlopen) and kept until the program ends.
// Internal to kit/db: the only header that includes the engine's interface.
#include "kit/db/Error.h"
#include <firebird/Interface.h>
#include <QStringList>
#include <memory>

namespace db::client {

// The library's entry points. One process-wide instance (instance()); load() makes a
// separate handle for checking a list of names without touching that instance.
class Library {
public:
    // The process-wide library, loaded on the first call from candidateNames().
    // Throws Error("Не найдена клиентская библиотека базы данных!") when no name loads.
    static Library& instance();
    // Tries the names in order; the first that loads and has every entry point wins.
    static std::unique_ptr<Library> load(const QStringList& names);
    // $KV_FBCLIENT alone when set; otherwise the program folder's copy, then the system's.
    static QStringList candidateNames();

    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const { return m_util; }
    Firebird::IProvider* dispatcher() const { return m_dispatcher; }
    QString path() const { return m_path; }
    int sqlCode(const intptr_t* errors) const;

    // Shuts the engine down (the embedded engine releases its files and locks). Afterwards
    // no handle may be used; every holder checks isShutDown() before releasing its own.
    void shutdown();
    bool isShutDown() const { return m_shutDown; }
    // Throws Error after shutdown(): nothing may reach the engine any more.
    void checkRunning() const;

private:
    Library() = default;

    void* m_handle = nullptr;
    QString m_path;
    Firebird::IMaster* m_master = nullptr;
    Firebird::IUtil* m_util = nullptr;
    Firebird::IProvider* m_dispatcher = nullptr;
    int (*m_sqlCode)(const intptr_t*) = nullptr;
    bool m_shutDown = false;
};

// Status wrapper whose failed calls throw db::Error with the engine's texts.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    static void checkException(Status* status);
};

// The engine's texts of a failed status, joined with "\n".
QString formatStatus(Firebird::IStatus* status);
[[noreturn]] void raise(Firebird::IStatus* status);

} // namespace db::client
