#include "kit/db/Error.h"
#include <ibase.h>
#include <algorithm>

namespace db {

bool Error::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

ErrorKind Error::kind() const
{
    if (m_kind != ErrorKind::Other)
        return m_kind;
    // The most telling code first: a lock wait that ran out also reports an update conflict,
    // a no-wait conflict reports the lock, a deadlock the update conflict after it.
    if (hasCode(isc_lock_timeout))
        return ErrorKind::LockTimeout;
    if (hasCode(isc_lock_conflict))
        return ErrorKind::LockConflict;
    if (hasCode(isc_update_conflict))
        return ErrorKind::UpdateConflict;
    if (hasCode(isc_deadlock))
        return ErrorKind::Deadlock;
    if (hasCode(isc_foreign_key))
        return ErrorKind::ForeignKey;
    if (hasCode(isc_unique_key_violation) || hasCode(isc_no_dup))
        return ErrorKind::UniqueKey;
    if (hasCode(isc_string_truncation) || hasCode(isc_trunc_limits))
        return ErrorKind::StringTruncation;
    if (hasCode(isc_transliteration_failed) || hasCode(isc_malformed_string))
        return ErrorKind::Transliteration;
    return ErrorKind::Other;
}

} // namespace db
