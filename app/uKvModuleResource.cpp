/*
 * Builds two image lists at construction from two tables of theme icon names and fallback colours.
 * The fill function walks a table in order, asks the icon theme for each name and has paintedIcon
 * draw a picture where the theme has none, so a list gains one icon per table row. The row's
 * position is the index callers use, which ties the row order to the enums in the header. Pixmaps
 * are drawn here, so the Qt application object must exist before the module is created.
 */
#include "app/uKvModuleResource.h"
#include "kit/forms/widgets/ImageList.h"
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSet>

TKvResourceModule* KvResourceModule = nullptr;

namespace {

struct Picture {
    // Null for a row that is painted without asking the theme.
    const char* themeName; // freedesktop icon name
    QColor fallback;       // colour of the painted stand-in when the theme lacks the icon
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

void fill(forms::ImageList& list, const Picture* pictures, int count, const QSet<int>& circles)
{
    // The desktop's own theme first; the theme the program installs fills the gaps.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    for (int i = 0; i < count; ++i) {
        const bool circle = circles.contains(i);
        QIcon icon = circle || !pictures[i].themeName ? QIcon() : QIcon::fromTheme(QLatin1String(pictures[i].themeName));
        if (icon.isNull())
            icon = paintedIcon(list.imageSize(), pictures[i].fallback, i, circle);
        // Runs for every row, found in the theme or painted: a skipped row would shift the index
        // of all rows after it.
        list.add(icon);
    }
}

// Row n is the picture for Image value n, so imgFind = 26 takes the "edit-find" row. Insert or
// move a row only together with the enum.
const Picture kImages[TKvResourceModule::imageCount] = {
    {"application-exit", Qt::darkRed},        {"document-print", Qt::darkGray},
    {nullptr, QColor(0, 0, 0, 0)},            {"view-refresh", Qt::darkCyan},
    {nullptr, Qt::white},                     {nullptr, Qt::black},
    {"dialog-cancel", Qt::red},               {"dialog-ok", Qt::darkGreen},
    {"zoom-in", Qt::darkBlue},                {"zoom-out", Qt::darkBlue},
    {"zoom-fit-best", Qt::darkBlue},          {"zoom-original", Qt::darkBlue},
    {"go-previous", Qt::darkBlue},            {"input-mouse", Qt::darkGray},
    {"input-touchpad", Qt::darkGray},         {"accessories-calculator", Qt::darkMagenta},
    {"view-fullscreen", Qt::darkCyan},        {"software-update-available", Qt::darkGreen},
    {"preferences-system", Qt::darkGray},     {"user-info", Qt::darkYellow},
    {"document-new", Qt::darkGreen},          {"list-add", Qt::darkGreen},
    {"list-remove", Qt::darkRed},             {"x-office-document", Qt::blue},
    {"printer", Qt::darkGray},                {"document-properties", Qt::darkYellow},
    {"edit-find", Qt::darkBlue},              {"zoom-fit-best", Qt::darkCyan},
    {"zoom-original", Qt::darkCyan},          {"view-restore", Qt::darkMagenta},
    {"accessories-text-editor", Qt::darkYellow}, {"document-save", Qt::darkBlue},
    {"document-open", Qt::darkYellow},        {"insert-image", Qt::darkGreen},
    {"go-jump", Qt::darkCyan},          {"edit-delete", Qt::darkRed},
    {"emblem-default", Qt::darkGreen},        {"edit-undo", Qt::darkRed},
    {"help-browser", Qt::blue},               {"x-office-spreadsheet", Qt::darkGreen},
};

// Rows follow the SmallImage values in the same way; smlPoint = 9 is the second "media-record",
// told apart by its fallback colour.
const Picture kSmallImages[TKvResourceModule::smallImageCount] = {
    {"insert-text", Qt::darkGreen},   {"media-record", Qt::darkBlue},
    {"list-add", Qt::darkGreen},         {"list-remove", Qt::darkRed},
    {"accessories-text-editor", Qt::darkYellow}, {"edit-paste", Qt::darkGray},
    {"edit-copy", Qt::darkGray},         {"go-home", Qt::darkCyan},
    {"insert-object", Qt::darkMagenta},      {"media-record", Qt::darkRed},
    {"folder-visiting", Qt::darkYellow}, {"emblem-default", Qt::darkGreen},
    {"edit-undo", Qt::darkRed},
};

} // namespace

TKvResourceModule::TKvResourceModule(QObject* parent)
    : QObject(parent),
      m_imageList(std::make_unique<forms::ImageList>(QSize(20, 20))),
      m_ilSmall(std::make_unique<forms::ImageList>(QSize(16, 16)))
{
    setObjectName(QStringLiteral("KvResourceModule"));
    // The three fill modes are drawn as circles in their own colour, so that they show the fill
    // itself rather than a numbered square.
    fill(*m_imageList, kImages, imageCount, {imgFillTransparent, imgFillWhite, imgFillBlack});
    fill(*m_ilSmall, kSmallImages, smallImageCount, {});
}

TKvResourceModule::~TKvResourceModule()
{
    // Clears the global only when it points at this object, so destroying another instance leaves
    // it intact.
    if (KvResourceModule == this)
        KvResourceModule = nullptr;
}
