#pragma once
// A main window over a small town: a database of the program's schema with lot and street
// rows, a settings file in a temporary program folder, the GIS and lots modules, and a map of
// memory layers "STREETS", "CADASTRAL_BLOCKS" and "LOTS". Message boxes are answered by the
// fixture and recorded.
#include "SettingsTestSupport.h"
#include "data/uKvModuleLots.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/Geometry.h"
#include "map/uKvModuleGIS.h"
#include "tests/data/DataFixture.h"
#include "ui/uKvGISView.h"
#include <QPoint>
#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace gis {
class Layer;
}

namespace mainwindowtest {

// Record numbers of the town's objects.
struct Town {
    int lotA = 0;      // ID 1, (0, 0)-(100, 100), "ул. Ленина, 1"
    int lotB = 0;      // ID 2, (50, 50)-(150, 150), overlapping A, no semantic row
    int lotC = 0;      // ID 3, three square contours at x = 300, 360, 420, side 40
    int street = 0;    // a line y = 90 from x = 0 to 40, STREETS.UID 1
    int block = 0;     // "12:34:56", (0, 200)-(100, 300)
};

// The settings sections a window needs to start without warnings; extra sections follow.
QByteArray settingsFile(const QString& reportFolder, const QString& extraSections = QString());

class WindowFixture {
public:
    // A fixture over a settings file written from the given bytes (empty: settingsFile()).
    explicit WindowFixture(const QByteArray& settings = QByteArray());
    // The same town in a database that the window reaches through the project's test server,
    // as a workstation of an office does; without the server data.error() says so.
    explicit WindowFixture(datatest::DataFixture::ThroughServer server);
    ~WindowFixture();

    // Makes, binds and shows a new window over a new settings store loaded from the file.
    TKvGISView& openWindow(const QRect& geometry = QRect(40, 30, 960, 720));
    // Closes the window through its close box; true when it is gone.
    bool closeWindow();
    TKvGISView& view() const { return *m_view; }

    QPoint pixelOf(double x, double y) const;
    void clickMap(double x, double y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickNode(QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton);
    void updateActions();

    gis::Map& map() const;
    gis::Layer& layer(const char* name) const;
    const Town& town() const { return m_town; }
    QByteArray settingsBytes() const { return m_folder.read(); }
    QString settingsPath() const { return m_folder.settings; }
    QString folder() const { return m_folder.path; }

    // Message boxes shown so far, and the answer the next ones get.
    std::vector<forms::MessageBox::Request> boxes;
    forms::MessageBox::Result answer = forms::MessageBox::Result::Yes;

    datatest::DataFixture data;

private:
    void buildTown();

    settingstest::ProgramFolder m_folder;
    forms::MessageBox::ResponderScope m_responder;
    std::unique_ptr<settingstest::LoadedStore> m_store;
    TKvGISModule m_gisModule;
    TKvLotsModule m_lots;
    std::unique_ptr<TKvGISView> m_view;
    Town m_town;
};

} // namespace mainwindowtest
