#pragma once
// Auto-free holders: a holder owns exactly one object (or none) and destroys it when the
// last reference to the holder goes. Holders are handed out as shared references; copying
// the reference shares the object, the last copy released frees it.
// Objects with a Qt parent must not be handed to a holder: the parent owns them already.
#include <QIODevice>
#include <QStringList>
#include <memory>

template <class T>
class TAutoObject {
public:
    explicit TAutoObject(std::unique_ptr<T> Object) : m_object(std::move(Object)) {}
    virtual ~TAutoObject() = default;
    TAutoObject(const TAutoObject&) = delete;
    TAutoObject& operator=(const TAutoObject&) = delete;

    // The held object without giving up ownership; valid while a reference is held.
    T* GetObject() const { return m_object.get(); }

private:
    std::unique_ptr<T> m_object;
};

template <class T>
using IAutoObject = std::shared_ptr<TAutoObject<T>>;

template <class T>
IAutoObject<T> AutoFree(std::unique_ptr<T> Object)
{
    return std::make_shared<TAutoObject<T>>(std::move(Object));
}

class TAutoStream : public TAutoObject<QIODevice> {
public:
    using TAutoObject::TAutoObject;
    QIODevice* GetStream() const { return GetObject(); }
};

using IAutoStream = std::shared_ptr<TAutoStream>;

inline IAutoStream AutoFreeStream(std::unique_ptr<QIODevice> Stream)
{
    return std::make_shared<TAutoStream>(std::move(Stream));
}

class TAutoStringList : public TAutoObject<QStringList> {
public:
    using TAutoObject::TAutoObject;
    QStringList* GetStringList() const { return GetObject(); }
};

using IAutoStringList = std::shared_ptr<TAutoStringList>;

inline IAutoStringList AutoFreeStringList(std::unique_ptr<QStringList> List)
{
    return std::make_shared<TAutoStringList>(std::move(List));
}
