// Settings-file XML: the document parser must refuse bad bytes with an exception, and a saved
// document must parse again and save to the same bytes.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlDocument.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray saved;
    try {
        saved = forms::XmlDocument::parse(bytes).toBytes();
    } catch (const forms::Error&) {
        return 0;
    }
    if (forms::XmlDocument::parse(saved).toBytes() != saved)
        std::abort();
    return 0;
}
