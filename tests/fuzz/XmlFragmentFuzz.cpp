// Report-file XML: the tolerant reader must refuse bad bytes with an exception, and whatever
// it reads must write back to bytes that read back to the same bytes.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlFragment.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<forms::XmlElement> doc;
    try {
        doc = forms::readXmlFragment(bytes);
    } catch (const forms::Error&) {
        return 0;
    }
    QByteArray written;
    try {
        written = forms::writeXmlFragment(*doc);
    } catch (const forms::ConvertError&) {
        return 0; // a character reference to a character the code page lacks
    }
    if (forms::writeXmlFragment(*forms::readXmlFragment(written)) != written)
        std::abort();
    return 0;
}
