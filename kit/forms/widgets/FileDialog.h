#pragma once
// File and folder dialogs reached through one replaceable service, so that a test answers them
// instead of a modal dialog.
#include "kit/forms/widgets/ResponderScope.h"
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace forms {

class FileDialog {
public:
    enum class Kind { Open, Save, Folder };

    struct Request {
        Kind kind = Kind::Open;
        QString title;
        QString folder;           // start folder
        QString fileName;         // proposed name (open/save)
        QString filter;           // the platform form "Text|*.txt|All|*.*"
        int filterIndex = 1;      // 1-based, as the platform counts
        QString defaultExtension; // without the dot
        QWidget* owner = nullptr;
    };
    // The chosen path as the operator gave it, or nullopt for Cancel.
    using Responder = std::function<std::optional<QString>(const Request&)>;

    // Chosen file name; the default extension is appended when the name has none.
    static std::optional<QString> getOpenFileName(const Request& request);
    static std::optional<QString> getSaveFileName(const Request& request);
    // A start folder that does not exist counts as none.
    static std::optional<QString> getExistingDirectory(const Request& request);

    static void setResponder(Responder responder);

    class ResponderScope : public BasicResponderScope<Responder> {
    public:
        explicit ResponderScope(Responder responder);
    };

    // "A|*.a|B|*.b;*.c" -> "A (*.a *.A);;B (*.b *.B *.c *.C)": each pattern matches without regard
    // to letter case.
    static QString qtFilter(const QString& platformFilter);
    // The n-th (1-based) filter of qtFilter(platformFilter), empty when there is none.
    static QString qtFilterAt(const QString& platformFilter, int index);
    static QString withDefaultExtension(const QString& path, const QString& extension);
};

} // namespace forms
