#pragma once
// The demo-town lot that the report values and the reports are tested on.
#include "SettingsTestSupport.h"
#include "data/uKvIB.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleLots.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "tests/data/DataFixture.h"
#include "tests/support/SharedDemoTown.h"
#include "ui/uKvReportValues.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace demolot {

using datatest::DataFixture;
using forms::Variant;

// The demo database, made once for the run; empty when the builder is not built.
inline QString demoTown()
{
    return testsupport::sharedDemoTown({QStringLiteral("--lots"), QStringLiteral("40"), QStringLiteral("--schema"), QStringLiteral(KV_SCHEMA_SQL)});
}

inline QString settingsBody(const QString& reportFolder)
{
    return QStringLiteral(
               "<section name=\"DATABASE\"><key name=\"PATH\">/db</key><key name=\"USER\">U</key>"
               "<key name=\"PASSWORD\">P</key></section>"
               "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key></section>"
               "<section name=\"REPORTS\"><key name=\"TMPL_DIR\">/opt/kv/Шаблоны/</key></section>"
               "<section name=\"FIRM\"><key name=\"NAME\">ООО «Межа»</key>"
               "<key name=\"FIRM_ADDRESS\">г. Квадрум, ул. Мира, 1</key><key name=\"BOSS_POST\">Директор</key>"
               "<key name=\"BOSS_NAME\">Иванов И. И.</key></section>")
        .arg(reportFolder);
}

// A lot of the demo town picked in the lots scene as the window picks it, over a private copy
// of the demo database, the map's layers loaded as the program loads them, and the settings.
class DemoLot : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterKvEntityKinds();
        const QString source = demoTown();
        if (source.isEmpty())
            GTEST_SKIP() << "KvDemoTown is not built";
        const QString file = m_dir.filePath(QStringLiteral("Kv.db"));
        ASSERT_TRUE(QFile::copy(source, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        m_data = std::make_unique<DataFixture>(DataFixture::ExistingFile{file});
        ASSERT_TRUE(m_data->error().isEmpty()) << m_data->error().toStdString();

        m_map.createNew(m_dir.filePath(QStringLiteral("Kv.gis")));
        TKvLayersModule layers(m_map, m_dir.path() + u'/');
        layers.LoadLayers();
        m_blocksModule.LoadLayer(blocks());
        TKvIBStorage& storage = m_lots.GetStorage();
        storage.SetDatabase(&m_data->mainDatabase());
        storage.LoadLayer(QStringLiteral("LOTS"), lots());

        m_folder.write(settingstest::settingsText(SettingsBody()));
        m_settings = std::make_unique<settingstest::LoadedStore>(m_folder.settings);

        // A lot with a district and every report column filled, whose block is stored.
        m_lotID = m_data
                      ->value(QStringLiteral("SELECT FIRST 1 S.LOT_ID FROM LOTS_SEMANTIC S JOIN CADASTRAL_BLOCKS B "
                                             "ON B.NAME = S.KADASTR_PLAN_NUMBER WHERE S.REGION_ID IS NOT NULL "
                                             "AND S.DOCS IS NOT NULL AND S.NEIGHBOURS IS NOT NULL "
                                             "AND S.PZ IS NOT NULL AND S.LOT_KADASTR_NUMBER IS NOT NULL "
                                             "AND S.TARGET IS NOT NULL AND S.NOMENCLATURE IS NOT NULL "
                                             "AND S.CUSTOMER IS NOT NULL ORDER BY S.LOT_ID"))
                      .toInt();
        ASSERT_GT(m_lotID, 0);
        pick(m_lotID);
    }

    // The settings file's sections.
    virtual QString SettingsBody() const { return settingsBody(m_folder.path); }

    gis::Layer& lots() const { return *m_map.layerByName(QStringLiteral("LOTS")); }
    gis::Layer& blocks() const { return *m_map.layerByName(QStringLiteral("CADASTRAL_BLOCKS")); }

    // The lot of that ID becomes the selected object of the lots scene.
    void pick(int LotID)
    {
        m_scene.Clear(false);
        const int recNo = lots().findById(LotID);
        ASSERT_GT(recNo, 0);
        m_scene.AddFromLayer(QStringLiteral("lot"), recNo, lots(), {});
        m_scene.SelectedIndex = 0;
    }

    TKvReportSources sources(bool HasRegions = true) const
    {
        return TKvReportSources{&**m_settings, &m_lots, &m_map, m_scene.GetSelected(), HasRegions, QDate(2024, 3, 5)};
    }

    Variant param(TKvParamKind Kind, const char* Name, bool HasRegions = true, Variant Passed = Variant()) const
    {
        KvGetReportParam(sources(HasRegions), Kind, QString::fromLatin1(Name), Passed);
        return Passed;
    }

    // A database value as the program's queries give it: Null without a row or a value.
    Variant stored(const QString& Sql, int LotID) const
    {
        const QList<QVariantList> rows = m_data->rows(Sql, {LotID});
        if (rows.isEmpty() || rows.first().first().isNull())
            return Variant::null();
        return Variant::fromQVariant(rows.first().first());
    }
    Variant semantic(const QString& Column, int LotID) const
    {
        return stored(QStringLiteral("SELECT %1 FROM LOTS_SEMANTIC WHERE LOT_ID = :LID").arg(Column), LotID);
    }
    Variant district(const char* Column, int LotID) const
    {
        return stored(QStringLiteral("SELECT R.%1 FROM LOTS_SEMANTIC S JOIN REGIONS R ON R.ID = S.REGION_ID "
                                     "WHERE S.LOT_ID = :LID")
                          .arg(QLatin1String(Column)),
                      LotID);
    }

    QTemporaryDir m_dir;
    settingstest::Screen m_screen;
    settingstest::ProgramFolder m_folder;
    std::unique_ptr<DataFixture> m_data;
    gis::Map m_map;
    TKvCadastralBlocksModule m_blocksModule;
    mutable TKvLotsModule m_lots; // its queries change nothing the tests compare
    std::unique_ptr<settingstest::LoadedStore> m_settings;
    TKvEzScene m_scene;
    int m_lotID = 0;
};

} // namespace demolot
