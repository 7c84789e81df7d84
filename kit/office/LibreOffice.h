#pragma once
// The servers over LibreOffice Writer and Calc. One office connection per program, made on
// first use: the layer starts the office with its own user profile (or joins the office
// already running on that profile) and keeps the connection until the program ends. The
// office process is never ended by the layer, except by shutDown() for test runs.
#include "kit/office/ServerFactory.h"
#include <QString>
#include <memory>

namespace office {

struct LibreOfficeOptions {
    // The office's user profile folder. Made owner-only when missing; a symbolic link or
    // a folder of another user is refused.
    QString profileFolder;
    // No windows at all (test runs).
    bool headless = false;
    // How long to wait for a started office to answer, in milliseconds.
    int startTimeoutMs = 120000;

    // Defaults: KV_OFFICE_PROFILE, else "<temp>/Kvadrum-office-<uid>"; headless when
    // KV_OFFICE_HEADLESS is "1".
    static LibreOfficeOptions fromEnvironment();
};

class LibreOffice final : public ServerFactory {
public:
    // The program's one instance; options come from the environment unless configure() ran.
    static LibreOffice& instance();

    // Options for the next connection; the current one, if any, is kept until it breaks.
    void configure(const LibreOfficeOptions& options);
    LibreOfficeOptions options() const;

    // Throws office::Error("Невозможно запустить офисное приложение!...") when the office
    // cannot be started or reached.
    std::unique_ptr<WordServer> createWordServer() override;
    std::unique_ptr<CalcServer> createCalcServer() override;

    // The pipe on which the office of the configured profile accepts connections.
    QString pipeName() const;

    // True while a connection is held and the office answers.
    bool isConnected() noexcept;
    // Ends the office this layer connected to (test runs only: it closes every document).
    void shutDown() noexcept;

    LibreOffice(const LibreOffice&) = delete;
    LibreOffice& operator=(const LibreOffice&) = delete;
    ~LibreOffice() override;

private:
    LibreOffice();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace office
