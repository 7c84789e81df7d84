// Ending the program without questions (a termination signal): the same close as the close
// box, after every open dialog has been cancelled and pending point input rolled back.
#include "app/uKvWorkFolder.h"
#include "map/uCommonUtils.h"
#include "ui/uKvGISView.h"
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>

namespace {

// A dialog that will not go is left after this many rounds; the window closes over it.
constexpr int kDialogRounds = 50;

} // namespace

void TKvGISView::CloseWithoutQuestions()
{
    m_closingWithoutQuestions = true;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && m_dialogRounds < kDialogRounds) {
        ++m_dialogRounds;
        // Cancelling a lot card rolls its transaction back once its own loop has returned;
        // the close goes on from the loop below it.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, [this] { CloseWithoutQuestions(); });
        return;
    }
    if (PointInput())
        acRollBackExecute();
    close();
}

void TKvGISView::CloseQuietly()
{
    // Nobody is there to read a message: a failure (the settings file on a full disk) goes to
    // the standard error, and the work folder is emptied all the same.
    try {
        FormClose();
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Kvadrum: %s\n", error.what());
    }
    try {
        DeleteFilesByMask(KvWorkFolder(), QStringLiteral("*.*"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Kvadrum: %s\n", error.what());
    }
}
