/*
 * Builds a small frameless window with a title, a wrapping text line and a progress bar, centred
 * on the primary screen. The constructor does all the work and neither shows the window nor moves
 * the bar. The child widgets belong to the window and are deleted with it.
 */
#include "app/uKvProgressForm.h"
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TKvProgressForm::TKvProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("KvProgressForm"));
    setWindowTitle(QStringLiteral("Подождите..."));
    // Fixed before the frame and the centring below, which both use rect().
    setFixedSize(330, 97);

    // Shape1: the frame behind the labels and the bar.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    // Placed by hand and kept out of the layout, so it spans the whole window; being created
    // first, it lies beneath the other children.
    shape->setGeometry(rect());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);

    Label1 = new QLabel(QStringLiteral("Квадрум 1.6"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(25);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setStyleSheet(QStringLiteral("color: #800000;"));

    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(16);

    layout->addWidget(Label1);
    // The stretch of 1 gives the text all height left by the title and the bar.
    layout->addWidget(Text, 1);
    layout->addWidget(ProgressBar);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
