#pragma once
// Shared set-up of the GIS fuzz targets: a GUI application (fonts, painting) offscreen.
#include <QGuiApplication>
#include <cstdlib>

namespace gisfuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "gis-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

} // namespace gisfuzz
