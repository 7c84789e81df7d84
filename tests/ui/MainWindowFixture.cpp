#include "MainWindowFixture.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzUtils.h"
#include <QDate>
#include <QTest>
#include <QTreeWidget>

namespace mainwindowtest {

namespace {

gis::Vector square(double x, double y, double side)
{
    return gis::Vector{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

} // namespace

// Both values are put in as they stand, so extraSections must be complete section elements. The
// two-argument arg() fills them in one pass: a "%2" inside the folder name is left alone.
QByteArray settingsFile(const QString& reportFolder, const QString& extraSections)
{
    return settingstest::settingsText(
        QStringLiteral("<section name=\"DATABASE\"><key name=\"PATH\">/db</key><key name=\"USER\">U</key>"
                       "<key name=\"PASSWORD\">P</key></section>"
                       "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key>"
                       "<key name=\"INVERT_MOUSE\">False</key></section>%2")
            .arg(reportFolder, extraSections));
}

WindowFixture::WindowFixture(const QByteArray& settings)
    : m_responder([this](const forms::MessageBox::Request& request) {
          // The answer is read when a box appears, so a test can change it between two commands.
          boxes.push_back(request);
          return answer;
      })
{
    // Comes before buildTown(), which adds a block of the program's own entity kind to the map.
    RegisterKvEntityKinds();
    m_folder.write(settings.isEmpty() ? settingsFile(m_folder.path) : settings);
    buildTown();
}

WindowFixture::WindowFixture(datatest::DataFixture::ThroughServer server)
    : data(server),
      m_responder([this](const forms::MessageBox::Request& request) {
          boxes.push_back(request);
          return answer;
      })
{
    RegisterKvEntityKinds();
    m_folder.write(settingsFile(m_folder.path));
    if (data.error().isEmpty())
        buildTown();
}

WindowFixture::~WindowFixture()
{
    // The window goes first, while the modules, the settings store and the responder still exist
    // for whatever its destruction calls.
    m_view.reset();
}

void WindowFixture::buildTown()
{
    data.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (1)"));
    data.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (2)"));
    data.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (3)"));
    // Lot A has a full semantic row, lot C an address only and lot B none, which covers the three
    // ways a lot can be described.
    data.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, AREA, EXECUTOR, LOT_DATE, LOT_NUMBER, "
                             "NOMENCLATURE, KADASTR_PLAN_NUMBER) VALUES (:I, :A, :R, :E, :D, :N, :S, :K)"),
              {1, QStringLiteral("ул. Ленина, 1"), 1250.5, QStringLiteral("Петров"), QDate(2006, 3, 15),
               QStringLiteral("17"), QStringLiteral("Б-XII-7"), QStringLiteral("12:34:56")});
    data.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (3, :A)"),
              {QStringLiteral("ул. Мира, 3")});
    data.exec(QStringLiteral("INSERT INTO STREETS (UID, ID, STREET_MARKING_NAME, NAME) VALUES (1, 501, :M, :N)"),
              {QStringLiteral("ул."), QStringLiteral("Садовая")});

    gis::Map& gis = m_gisModule.GetGIS();
    // The name is joined without a separator, so the folder path has to end with one.
    gis.createNew(m_folder.path + QStringLiteral("Kv.gis"));
    gis::Layer* streets = gis.createLayer(QStringLiteral("STREETS"), gis::LayerKind::Secondary);
    gis::Layer* blocks = gis.createLayer(QStringLiteral("CADASTRAL_BLOCKS"), gis::LayerKind::Secondary);
    gis::Layer* lots = gis.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);

    // Runs across the upper part of lot A, so a click at (20, 90) meets both the street and the
    // lot.
    gis::Polyline street(gis::Vector{{0, 90}, {40, 90}});
    m_town.street = streets->add(street);
    TEzCadastralBlockEntity block(square(0, 200, 100));
    block.SetBlockName(QStringLiteral("12:34:56"));
    block.setId(11);
    m_town.block = blocks->add(block);

    gis::Polygon a(square(0, 0, 100));
    a.setId(1);
    m_town.lotA = lots->add(a);
    gis::Polygon b(square(50, 50, 100));
    b.setId(2);
    m_town.lotB = lots->add(b);
    gis::Polygon c(square(300, 0, 40));
    // The contours span x 300 to 340, 360 to 400 and 420 to 460, with gaps of 20 between them.
    AddEntityPart(c, square(360, 0, 40));
    AddEntityPart(c, square(420, 0, 40));
    c.setId(3);
    m_town.lotC = lots->add(c);
}

gis::Map& WindowFixture::map() const { return const_cast<TKvGISModule&>(m_gisModule).GetGIS(); }

gis::Layer& WindowFixture::layer(const char* name) const { return *map().layerByName(QString::fromLatin1(name)); }

TKvGISView& WindowFixture::openWindow(const QRect& geometry)
{
    // The old window and then the old store are released before new ones are made, so two stores
    // do not exist side by side.
    m_view.reset();
    m_store.reset();
    m_store = std::make_unique<settingstest::LoadedStore>(m_folder.settings);
    m_view = std::make_unique<TKvGISView>();
    m_view->BindMap();
    m_view->setGeometry(geometry);
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_view.get());
    return *m_view;
}

bool WindowFixture::closeWindow()
{
    m_view->close();
    return !m_view->isVisible();
}

QPoint WindowFixture::pixelOf(double x, double y) const
{
    return m_view->MainView->toPixel(gis::Point{x, y}).toPoint();
}

void WindowFixture::clickMap(double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(m_view->MainView, button, modifiers, pixelOf(x, y));
}

void WindowFixture::clickNode(QTreeWidgetItem* node, Qt::MouseButton button)
{
    QTreeWidget* tree = m_view->TreeView;
    // Scrolling to the node also opens its collapsed parents; without that a contour node would
    // have no rectangle to click.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, tree->visualItemRect(node).center());
}

void WindowFixture::updateActions() { forms::ActionUpdater::instance().updateAllActions(); }

} // namespace mainwindowtest
