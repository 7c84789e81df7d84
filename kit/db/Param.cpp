/*
 * Keeps a statement's named parameters and finds them by name without regard to case. A reset for
 * a new statement text carries over the values of names that remain.
 */
#include "kit/db/Param.h"
#include "kit/db/Values.h"
#include "kit/forms/core/Errors.h"

namespace db {

void Param::setVariant(const forms::Variant& v) { m_value = fromVariant(v); }

forms::Variant Param::asVariant() const { return toVariant(m_value); }

// The first match wins and -1 means absent; both find() overloads and byName() rest on this
// search.
int Params::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i]->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Param* Params::find(const QString& name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_params[size_t(i)].get();
}

const Param* Params::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_params[size_t(i)].get();
}

Param& Params::byName(const QString& name)
{
    if (Param* param = find(name))
        return *param;
    throw forms::DataSetError(QStringLiteral("Параметр '%1' не найден").arg(name));
}

QStringList Params::names() const
{
    QStringList out;
    for (const auto& p : m_params)
        out << p->name();
    return out;
}

void Params::reset(const QStringList& names)
{
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& name : names) {
        // Looks in the old list, which is therefore replaced after the loop. With A=1 and B=2, a
        // reset to B, C gives B=2 and C as NULL. Pointers and references to the old parameters
        // become invalid.
        const int old = indexOf(name);
        auto param = std::make_unique<Param>(name);
        if (old >= 0)
            param->setValue(m_params[size_t(old)]->value());
        next.push_back(std::move(param));
    }
    m_params = std::move(next);
}

} // namespace db
