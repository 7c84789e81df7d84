#pragma once
// The project's test server on 127.0.0.1:3050 (scripts/firebird-server.sh): whether it
// answers, its password, and database files opened to its own user.
#include "kit/db/Database.h"
#include "tests/support/TestDatabase.h"
#include <QFile>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

inline bool serverAnswers()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(3050);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

inline QString serverPassword()
{
    const QString own = qEnvironmentVariable("KV_FB_SERVER_PASSWORD");
    return own.isEmpty() ? QStringLiteral("masterkey") : own;
}

// The server runs as its own user: the folder and the file must be open to it.
inline void openToServer(const TestDatabase& file)
{
    QFile::setPermissions(file.folder(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

// The database name that reaches the file through the server.
inline QString serverDatabaseName(const QString& path) { return QStringLiteral("127.0.0.1:") + path; }

// A connection through the server to the file (not yet connected).
inline std::unique_ptr<db::Database> serverDatabase(const QString& path, QObject* parent = nullptr)
{
    auto database = std::make_unique<db::Database>(parent);
    database->setDatabaseName(serverDatabaseName(path));
    database->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + serverPassword(),
                         QStringLiteral("lc_ctype=WIN1251")});
    return database;
}

} // namespace testsupport
