#pragma once
// Sets a dialog's responder (the stand-in that answers instead of a shown dialog) for the
// lifetime of the scope and puts the previous one back after.
#include <utility>

namespace forms {

template <class Responder>
class BasicResponderScope {
public:
    BasicResponderScope(Responder& slot, Responder responder) : m_slot(slot), m_previous(std::move(slot))
    {
        m_slot = std::move(responder);
    }
    ~BasicResponderScope() { m_slot = std::move(m_previous); }
    BasicResponderScope(const BasicResponderScope&) = delete;
    BasicResponderScope& operator=(const BasicResponderScope&) = delete;

private:
    Responder& m_slot;
    Responder m_previous;
};

} // namespace forms
