#pragma once
// Loader of the published real parcels kept outside the repository (README of the data
// folder); tests and benchmarks skip when the folder is absent.
#include "kit/gis/PolyEntities.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTextStream>
#include <cstdlib>
#include <vector>

namespace gistest {

struct RealParcel {
    QString id;
    gis::Polygon polygon;   // outer ring, then holes, parts at each ring's start
    double computedArea = 0;
};

// The data folder: $KV_REAL_CADASTRE, else <source root>/../shared/data/real-cadastre.
inline QString realCadastreDir()
{
    if (const char* env = std::getenv("KV_REAL_CADASTRE"))
        return QString::fromLocal8Bit(env);
#ifdef KV_SOURCE_ROOT
    return QDir(QStringLiteral(KV_SOURCE_ROOT "/../shared/data/real-cadastre")).absolutePath();
#else
    return QString();
#endif
}

// Parcels of one commune folder ("" for Paris 18e, "epinay-sur-orge"), in file order;
// empty when the files are absent.
inline std::vector<RealParcel> loadRealParcels(const QString& commune = QString())
{
    std::vector<RealParcel> parcels;
    const QString dir = realCadastreDir() + (commune.isEmpty() ? QString() : u'/' + commune);
    QFile file(dir + QStringLiteral("/parcels.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return parcels;
    QHash<QString, std::size_t> index;
    QTextStream in(&file);
    in.readLine();
    int lastRing = -1;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u';');
        if (f.size() < 5)
            continue;
        auto it = index.find(f[0]);
        if (it == index.end()) {
            it = index.insert(f[0], parcels.size());
            parcels.push_back({f[0], gis::Polygon(), 0});
            lastRing = -1;
        }
        gis::Polygon& p = parcels[*it].polygon;
        const int ring = f[1].toInt();
        if (ring != lastRing && ring > 0)
            p.parts().push_back(p.points().count());
        if (ring > 0 && p.parts().size() == 1)
            p.parts().insert(p.parts().begin(), 0);
        lastRing = ring;
        p.points().append(f[3].toDouble(), f[4].toDouble());
    }
    QFile attributes(dir + QStringLiteral("/parcels_attributes.csv"));
    if (attributes.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream a(&attributes);
        a.readLine();
        while (!a.atEnd()) {
            const QStringList f = a.readLine().split(u';');
            if (f.size() >= 5)
                if (const auto it = index.find(f[0]); it != index.end())
                    parcels[*it].computedArea = f[4].toDouble();
        }
    }
    for (std::size_t i = 0; i < parcels.size(); ++i)
        parcels[i].polygon.setId(std::int32_t(i + 1));
    return parcels;
}

} // namespace gistest
