#pragma once
// The application module: creates every data module in a fixed order, logs both connections
// in, hands out pooled database objects, relays progress and takes everything down at the end.
#include "data/uKvDbObject.h"
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace db {
class Database;
}
class TKvGISView;

inline constexpr const char* KvApplicationTitle = "Квадрум 1.6";

class TKvAppModule : public QObject, public TKvDbObjectSource {
    Q_OBJECT
public:
    static constexpr const char* kSettingsFileName = "kvset_demo.xml";
    static constexpr const char* kMapFileName = "Kv.gis";

    explicit TKvAppModule(QObject* parent = nullptr);
    ~TKvAppModule() override;

    // Runs the creation steps; false after a failure, which has been shown.
    bool Start(const QString& folder);
    // Binds the main window once it exists (the window issue connects its part).
    void AfterMainForm(bool fillLayerBar);

    TKvDbObject GetDbObject(TKvDbObjectKind kind) override;

    // The first listed module whose class is exactly T.
    template <class T>
    T* FindModule() const
    {
        for (QObject* module : m_moduleList)
            if (typeid(*module) == typeid(T))
                return static_cast<T*>(module);
        return nullptr;
    }

    void LayersProgress(const QString& text, int position, int max);
    void StorageProgress(const QString& name, int position, int max);
    // Throws when the work folder can be neither made nor trusted.
    static void ClearWorkFolder();

    bool HasRegions() const { return m_hasRegions; }
    QString ProgramFolder() const { return m_programFolder; }

    // The handler of failures that reach the message loop, and its log.
    void AppEventsException(const std::exception& error);
    void WriteErrorLog(const QString& message);

private:
    void CreateProgressModule();
    void CreateResourceModule();
    void CreateSettingsModule();
    void CreateIBDBModule();
    void CreateGISModule();
    void CreateSemanticModule();
    void CreateLayersModule();
    void CreateStreetsModule();
    void CreateCadastralBlocksModule();
    void CreateLotsModule();
    // The print menu: one item per registered report, run with the current lot's values.
    void FillPrintMenu(TKvGISView& view);
    // Binding steps 4 and 5: the blocks and the lots into their layers.
    void LoadBlocksAndLots();
    void Login(db::Database& database);
    // One attempt; on failure reason holds the engine's text (empty for a settings failure).
    bool LoginAttempt(db::Database& database, QString& reason);

    // Owned modules in creation order; destroyed in reverse order.
    template <class T>
    T* own(std::unique_ptr<T> module)
    {
        T* raw = module.get();
        m_owned.push_back(std::move(module));
        return raw;
    }

    QString m_programFolder;
    QList<QObject*> m_moduleList;
    std::vector<std::unique_ptr<QObject>> m_owned;
    bool m_hasRegions = false;
};

extern TKvAppModule* KvAppModule;
