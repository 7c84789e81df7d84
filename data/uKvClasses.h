#pragma once
// The geometry storage: keeps map polygons of one table family in the database and builds
// them again. The family of a head table T is T + "_POINTS", T + "_PARTS", the generator
// T + "_GEN" and the reference column T + "_ID" in the points and parts tables.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace gis {
class Entity;
class Layer;
class Polygon;
class VectorEntity;
}

// Progress of a long load: a name (a table, a layer or a text), the position and its maximum.
using TKvProgressEvent = std::function<void(const QString& Name, int Position, int Max)>;

class TKvStorage : public QObject {
    Q_OBJECT
public:
    explicit TKvStorage(QObject* parent = nullptr) : QObject(parent) {}

    TKvProgressEvent OnProgress;

    // The number of head rows of T.
    virtual int GetCount(const QString& T) = 0;
    // The polygon stored under ID, or none.
    virtual std::unique_ptr<gis::Polygon> LoadEntity(const QString& T, int ID) = 0;
    // Adds every stored polygon of T with at least three vertices to Layer, in ID order.
    virtual void LoadLayer(const QString& T, gis::Layer& Layer) = 0;
    // Writes the entity's points and parts; an entity without a head row becomes a new row
    // and takes its new ID. A failure stores nothing and leaves the entity's ID as it was.
    virtual void SaveEntity(const QString& T, gis::VectorEntity& Entity) = 0;
    // Deletes the head row of the entity's ID (its points and parts go with it).
    virtual void DeleteEntity(const QString& T, const gis::Entity& Entity) = 0;
};
