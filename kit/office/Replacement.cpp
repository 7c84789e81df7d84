#include "kit/office/OfficeError.h"
#include "kit/office/WordServer.h"

namespace office {

namespace {

// True when some text could hold a match of a and a match of b that share characters.
bool canOverlap(const QString& a, const QString& b)
{
    if (a.contains(b) || b.contains(a))
        return true;
    const qsizetype shorter = std::min(a.size(), b.size());
    for (qsizetype n = 1; n < shorter; ++n)
        if (a.right(n) == b.left(n) || b.right(n) == a.left(n))
            return true;
    return false;
}

} // namespace

void refuseOverlappingFinds(const std::vector<Replacement>& replacements)
{
    for (size_t i = 0; i < replacements.size(); ++i) {
        if (replacements[i].find.isEmpty())
            continue;
        for (size_t j = i + 1; j < replacements.size(); ++j)
            if (!replacements[j].find.isEmpty() && canOverlap(replacements[i].find, replacements[j].find))
                throw Error(QStringLiteral("Заменяемые тексты \"%1\" и \"%2\" перекрываются")
                                .arg(replacements[i].find, replacements[j].find));
    }
}

} // namespace office
