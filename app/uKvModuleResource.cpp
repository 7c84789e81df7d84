#include "app/uKvModuleResource.h"
#include "app/uKvPaintedIcons.h"
#include "kit/forms/widgets/ImageList.h"
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSet>

TKvResourceModule* KvResourceModule = nullptr;

namespace {

using G = TKvGlyph;

struct Picture {
    const char* themeName; // freedesktop icon name
    QColor fallback;       // colour of the program's own picture
    TKvGlyph glyph = G::None; // the program's own picture when the theme's lacks contrast
};

// A painted circle (point fill modes) or a plain marked square as the stand-in.
QIcon paintedIcon(QSize size, const QColor& colour, int index, bool circle)
{
    QPixmap pixmap(size);
    // A new pixmap holds undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline clear of the edge: at 20 x 20 the box runs from 2.5 to 17.5,
    // which is 15 x 15.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2.5, 2.5, -2.5, -2.5);
    painter.setPen(QPen(Qt::black, 1));
    if (circle) {
        // A colour with alpha 0 gives a hollow circle, just the black outline.
        painter.setBrush(colour.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(colour));
        painter.drawEllipse(box);
    } else {
        painter.setBrush(colour);
        painter.drawRoundedRect(box, 2, 2);
        // White from here on, for the number; the outline above is already drawn in black. The
        // digits are half the icon's height, 10 pixels at size 20.
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(size.height() / 2);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QString::number(index));
    }
    return QIcon(pixmap);
}

// The theme's picture when it stands out from the button face; otherwise the program's own.
QIcon pictureFor(const Picture& picture, QSize size, int index, bool circle)
{
    if (circle)
        return paintedIcon(size, picture.fallback, index, true);
    const QIcon theme = picture.themeName ? QIcon::fromTheme(QLatin1String(picture.themeName)) : QIcon();
    if (!theme.isNull() && KvInkShare(theme, size) >= KvMinimumInk)
        return theme;
    if (picture.glyph != G::None)
        return KvPaintedIcon(picture.glyph, size, picture.fallback);
    return paintedIcon(size, picture.fallback, index, false);
}

void fill(forms::ImageList& list, const Picture* pictures, int count, const QSet<int>& circles)
{
    // The desktop's own theme first; the theme the program installs fills the gaps.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    for (int i = 0; i < count; ++i)
        list.add(pictureFor(pictures[i], list.imageSize(), i, circles.contains(i)));
}

const QColor kInfoBlue(0, 90, 190);

const Picture kImages[TKvResourceModule::imageCount] = {
    {"application-exit", Qt::darkRed},                 {"document-print", QColor(70, 70, 70), G::Printer},
    {nullptr, QColor(0, 0, 0, 0)},                     {"view-refresh", Qt::darkCyan, G::Refresh},
    {nullptr, Qt::white},                              {nullptr, Qt::black},
    {"dialog-cancel", Qt::red},                        {"dialog-ok", Qt::darkGreen},
    {"zoom-in", Qt::darkBlue, G::ZoomIn},              {"zoom-out", Qt::darkBlue, G::ZoomOut},
    {"zoom-fit-best", Qt::darkBlue, G::ZoomRect},      {"zoom-original", Qt::darkBlue, G::ZoomAll},
    {"go-previous", Qt::darkBlue, G::Back},            {"input-mouse", Qt::black, G::Pointer},
    {"input-touchpad", Qt::darkBlue, G::Pan},          {"accessories-calculator", Qt::black, G::Measure},
    {"view-fullscreen", Qt::red, G::Overview},         {"software-update-available", Qt::darkGreen, G::Refresh},
    {"preferences-system", QColor(60, 60, 60), G::Settings}, {"user-info", Qt::darkYellow},
    {"document-new", Qt::darkGreen, G::NewObject},     {"list-add", Qt::darkGreen},
    {"list-remove", Qt::darkRed},                      {"x-office-document", Qt::blue, G::Document},
    {"printer", QColor(70, 70, 70), G::Printer},       {"document-properties", kInfoBlue, G::Info},
    {"edit-find", Qt::darkBlue},                       {"zoom-fit-best", Qt::darkCyan, G::ZoomRect},
    {"zoom-original", Qt::darkCyan, G::ZoomAll},       {"view-restore", Qt::darkMagenta, G::Pan},
    {"accessories-text-editor", Qt::darkBlue, G::Edit}, {"document-save", Qt::darkBlue, G::Document},
    {"document-open", Qt::darkYellow, G::Folder},      {"insert-image", Qt::darkGreen, G::Overview},
    {"go-jump", Qt::red, G::Locate},                   {"edit-delete", Qt::darkRed},
    {"emblem-default", Qt::darkGreen},                 {"edit-undo", Qt::darkRed, G::Back},
    {"help-browser", kInfoBlue, G::Info},              {"x-office-spreadsheet", Qt::darkGreen, G::Spreadsheet},
};

const Picture kSmallImages[TKvResourceModule::smallImageCount] = {
    {"insert-text", Qt::darkGreen, G::Lot},      {"media-record", Qt::darkBlue},
    {"list-add", Qt::darkGreen},                 {"list-remove", Qt::darkRed},
    {"accessories-text-editor", Qt::darkBlue, G::Edit}, {"edit-paste", Qt::darkGray, G::Paste},
    {"edit-copy", Qt::darkBlue, G::Copy},        {"go-home", Qt::darkCyan, G::Home},
    {"insert-object", Qt::darkMagenta, G::Lot},  {"media-record", Qt::darkRed},
    {"folder-visiting", Qt::darkYellow, G::Folder}, {"emblem-default", Qt::darkGreen},
    {"edit-undo", Qt::darkRed, G::Back},
};

} // namespace

TKvResourceModule::TKvResourceModule(QObject* parent)
    : QObject(parent),
      m_imageList(std::make_unique<forms::ImageList>(QSize(20, 20))),
      m_ilSmall(std::make_unique<forms::ImageList>(QSize(16, 16)))
{
    setObjectName(QStringLiteral("KvResourceModule"));
    fill(*m_imageList, kImages, imageCount, {imgFillTransparent, imgFillWhite, imgFillBlack});
    fill(*m_ilSmall, kSmallImages, smallImageCount, {});
    // The program's own window icon, which the About box shows too.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setWindowIcon(KvProgramIcon());
}

TKvResourceModule::~TKvResourceModule()
{
    // Clears the global only when it points at this object, so destroying another instance leaves
    // it intact.
    if (KvResourceModule == this)
        KvResourceModule = nullptr;
}
