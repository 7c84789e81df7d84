/*
 * Builds a small fixed-size dialog in code and centres it when it is shown. OK ends it as
 * accepted, Esc as rejected. Key releases are translated to platform codes before FormKeyUp judges
 * them.
 */
#include "ui/uKvViewAbout.h"
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Qt::Key_Escape has a different numeric value, so comparing a raw Qt key with this constant would
// not match.
constexpr int kEscape = 27;

// The platform's key code of a Qt key, as far as the box needs it.
int platformKeyCode(int qtKey)
{
    return qtKey == Qt::Key_Escape ? kEscape : qtKey;
}

} // namespace

TKvViewAbout::TKvViewAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvViewAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    // setWindowFlags replaces the whole set, so title-bar buttons not listed here are not
    // requested. Called on a visible window it would hide it, which does not matter during
    // construction.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto* main = new QVBoxLayout(this);
    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panel = new QVBoxLayout(Panel);
    ProgramIcon = new QLabel(Panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // An application without a window icon gives a null one, which would leave the label blank;
    // the style's computer icon stands in.
    const QIcon icon = QApplication::windowIcon().isNull()
        ? style()->standardIcon(QStyle::SP_ComputerIcon)
        : QApplication::windowIcon();
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProductName = new QLabel(QStringLiteral("Программа \"Квадрум\""), Panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setAlignment(Qt::AlignCenter);
    lProductVersion = new QLabel(QStringLiteral("версия 1.6.1"), Panel);
    lProductVersion->setObjectName(QStringLiteral("lProductVersion"));
    lProductVersion->setAlignment(Qt::AlignCenter);
    panel->addWidget(ProgramIcon);
    panel->addWidget(ProductName);
    panel->addWidget(lProductVersion);
    main->addWidget(Panel);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK also answers Enter.
    OKButton->setDefault(true);
    main->addWidget(OKButton, 0, Qt::AlignHCenter);
    // The layout fixes the dialog at its size hint, so the box follows longer texts or larger
    // fonts and cannot be resized by hand.
    main->setSizeConstraint(QLayout::SetFixedSize);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Focus given to the dialog itself lands on the button.
    setFocusProxy(OKButton);
}

void TKvViewAbout::keyReleaseEvent(QKeyEvent* event)
{
    // Key releases the controls leave reach the form (its key preview).
    FormKeyUp(platformKeyCode(event->key()));
    // Still valid after a reject, which hides the dialog and does not destroy it on the spot.
    QDialog::keyReleaseEvent(event);
}

void TKvViewAbout::showEvent(QShowEvent* event)
{
    // Centring is repeated at each show, using the size the box has by then. On an available area
    // of 1920 by 1040 at the origin, a 200 by 100 box goes to (959 - 99, 519 - 49) = (860, 470).
    QDialog::showEvent(event);
    // Centred on the screen.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TKvViewAbout::FormKeyUp(int key)
{
    if (key == kEscape)
        reject();
}
