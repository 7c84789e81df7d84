/*
 * Builds the settings dialog and reacts to what the operator does in it. The constructor creates
 * the widgets and then connects them; edits and a chosen database type lead to MarkModified, which
 * sets the modified flag and the restore button once the dialog is visible. The database type also
 * drives the server edit and the database browse button through SyncDBType, which runs on showing
 * and on each choice. OK goes through Validate, which accepts the dialog when its chain of checks
 * passes.
 */
#include "app/uKvSettingsView.h"
#include "app/uFileUtils.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

const QString TKvSettingsView::kLocal = QStringLiteral("Локальная");
const QString TKvSettingsView::kNetwork = QStringLiteral("Сетевая");
const QString TKvSettingsView::kLocalhost = QStringLiteral("localhost");

namespace {

const QString kWarningCaption = QStringLiteral("Внимание!");

// One of the two small tables under the wheel choices: wheel movement and what the map does.
QWidget* wheelTable(const QString& awayWord, const QString& towardWord, const QColor& barColor,
                    QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(0);
    auto* bar = new QFrame(box);
    bar->setFixedWidth(4);
    // Without this the frame would not fill itself with the Window colour set below, and the bar
    // would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, barColor);
    bar->setPalette(palette);
    // The bar takes column 0 across the three rows, which is why the labels go to column + 1.
    layout->addWidget(bar, 0, 0, 3, 1);
    const QString cells[3][2] = {
        {QStringLiteral("Колесо"), QStringLiteral("Карта")},
        {QStringLiteral("от себя"), QStringLiteral("\"%1\"").arg(awayWord)},
        {QStringLiteral("на себя"), QStringLiteral("\"%1\"").arg(towardWord)},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            auto* label = new QLabel(cells[row][column], box);
            QFont font = label->font();
            font.setPointSizeF(font.pointSizeF() * 0.85);
            // Row 0 holds the headings, so that row alone is bold.
            font.setBold(row == 0);
            label->setFont(font);
            layout->addWidget(label, row, column + 1);
        }
    return box;
}

// The parent must not be null, because its style supplies the icon.
QToolButton* browseButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    return button;
}

} // namespace

TKvSettingsView::TKvSettingsView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvSettingsView"));
    // Has to come before the connections, which use the widgets it creates.
    setupUi();

    // The operator's choice runs the change handler; any change of the type, also by the store,
    // keeps the database browse button in step.
    connect(cbDBType, &QComboBox::activated, this, [this] { cbDBTypeChange(); });
    // Unlike activated, this signal also comes when code changes the index. Such a change updates
    // the button but leaves the server text and the modified flag alone.
    connect(cbDBType, &QComboBox::currentIndexChanged, this, [this] { btnDBPath->setEnabled(!IsNetwork()); });
    // textChanged is also sent for setText, so paths taken from the browse dialogs and the server
    // name set by SyncDBType reach MarkModified too.
    for (QLineEdit* edit : {edServer, edDBPath, edUser, edPassword, edReportPath})
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDBPath, &QToolButton::clicked, this, [this] { btnDBPathClick(); });
    connect(btnReportPath, &QToolButton::clicked, this, [this] { btnReportPathClick(); });
}

// The widgets belong to their Qt parents and are freed with the dialog; the member pointers do not
// own them.
void TKvSettingsView::setupUi()
{
    auto* main = new QVBoxLayout(this);

    gbDatabase = new QGroupBox(QStringLiteral("База данных"), this);
    auto* database = new QGridLayout(gbDatabase);
    cbDBType = new QComboBox(gbDatabase);
    cbDBType->setObjectName(QStringLiteral("cbDBType"));
    // The order gives the index its meaning: 0 is local and 1 is network, as IsNetwork expects.
    // Swapping the items would reverse that test.
    cbDBType->addItems({kLocal, kNetwork});
    cbDBType->setCurrentIndex(0);
    database->addWidget(cbDBType, 0, 0, 1, 3);
    lServer = new QLabel(QStringLiteral("Имя сервера"), gbDatabase);
    edServer = new QLineEdit(gbDatabase);
    edServer->setObjectName(QStringLiteral("edServer"));
    database->addWidget(lServer, 1, 0);
    database->addWidget(edServer, 1, 1, 1, 2);
    lDBPath = new QLabel(QStringLiteral("Путь"), gbDatabase);
    edDBPath = new QLineEdit(gbDatabase);
    edDBPath->setObjectName(QStringLiteral("edDBPath"));
    btnDBPath = browseButton(gbDatabase);
    btnDBPath->setObjectName(QStringLiteral("btnDBPath"));
    database->addWidget(lDBPath, 2, 0);
    database->addWidget(edDBPath, 2, 1);
    database->addWidget(btnDBPath, 2, 2);
    lUser = new QLabel(QStringLiteral("Пользователь"), gbDatabase);
    edUser = new QLineEdit(gbDatabase);
    edUser->setObjectName(QStringLiteral("edUser"));
    database->addWidget(lUser, 3, 0);
    database->addWidget(edUser, 3, 1, 1, 2);
    lPassw = new QLabel(QStringLiteral("Пароль"), gbDatabase);
    edPassword = new QLineEdit(gbDatabase);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    database->addWidget(lPassw, 4, 0);
    database->addWidget(edPassword, 4, 1, 1, 2);
    lServer->setBuddy(edServer);
    lDBPath->setBuddy(edDBPath);
    lUser->setBuddy(edUser);
    lPassw->setBuddy(edPassword);
    main->addWidget(gbDatabase);

    gbCommon = new QGroupBox(QStringLiteral("Общие"), this);
    auto* common = new QGridLayout(gbCommon);
    lReportPath = new QLabel(QStringLiteral("Папка для хранения отчетов"), gbCommon);
    edReportPath = new QLineEdit(gbCommon);
    edReportPath->setObjectName(QStringLiteral("edReportPath"));
    btnReportPath = browseButton(gbCommon);
    btnReportPath->setObjectName(QStringLiteral("btnReportPath"));
    lReportPath->setBuddy(edReportPath);
    common->addWidget(lReportPath, 0, 0, 1, 2);
    common->addWidget(edReportPath, 1, 0);
    common->addWidget(btnReportPath, 1, 1);
    main->addWidget(gbCommon);

    gbMouse = new QGroupBox(QStringLiteral("Колесо мыши"), this);
    gbMouse->setObjectName(QStringLiteral("gbMouse"));
    auto* mouse = new QGridLayout(gbMouse);
    rbMouseNormal = new QRadioButton(QStringLiteral("Обычное"), gbMouse);
    rbMouseNormal->setObjectName(QStringLiteral("rbMouseNormal"));
    rbMouseInvert = new QRadioButton(QStringLiteral("Инвертированное"), gbMouse);
    rbMouseInvert->setObjectName(QStringLiteral("rbMouseInvert"));
    // Radio buttons with the same parent exclude each other, so checking one clears the other.
    rbMouseNormal->setChecked(true);
    mouse->addWidget(rbMouseNormal, 0, 0);
    mouse->addWidget(rbMouseInvert, 0, 1);
    // The two tables hold the same words in opposite order: turning the wheel away makes the map
    // recede in the normal mode and come closer in the inverted one.
    mouse->addWidget(wheelTable(QStringLiteral("удаляется"), QStringLiteral("приближается"),
                                QColor(0x33, 0x99, 0xff), gbMouse), 1, 0);
    mouse->addWidget(wheelTable(QStringLiteral("приближается"), QStringLiteral("удаляется"),
                                QColor(0xff, 0x99, 0x33), gbMouse), 1, 1);
    main->addWidget(gbMouse);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnRestore = new QPushButton(QStringLiteral("Восстановить"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    // Push buttons in a dialog are auto-default and would take over Enter when focused. Switching
    // that off here and for Cancel leaves Enter with OK.
    btnRestore->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    // Dialog border: fixed size, no minimise or maximise.
    main->setSizeConstraint(QLayout::SetFixedSize);
    // This replaces the whole set of flags instead of adding to it, so a hint that is not listed
    // is dropped.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
}

void TKvSettingsView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the dialog where the operator moved it.
    if (!event->spontaneous()) {
        // Centred on the desktop.
        if (const QScreen* screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void TKvSettingsView::FormShow()
{
    // Inside a show event isVisible() is already true. If the local type replaces another server
    // name here, the text change therefore marks the dialog modified; if the edit already holds
    // "localhost", no signal is sent.
    SyncDBType();
}

void TKvSettingsView::cbDBTypeChange()
{
    SyncDBType();
    // Needed besides the edits' own signals, because a new type may leave the server text as it
    // was. Picking the same item again also sends activated, so it marks the dialog too.
    MarkModified();
}

bool TKvSettingsView::IsNetwork() const
{
    // No selection (index -1) counts as local.
    return cbDBType->currentIndex() == 1;
}

void TKvSettingsView::SyncDBType()
{
    if (IsNetwork()) {
        // The comparison is exact, so a name such as "LOCALHOST" stays in the edit.
        if (edServer->text() == kLocalhost) {
            edServer->clear();
            edServer->setFocus();
        }
    } else {
        // A typed name is not remembered: "srv1" becomes "localhost" on switching to local, and
        // switching back to network then empties the edit.
        edServer->setText(kLocalhost);
    }
    // Repeated here because this method also runs without an index change, as on showing.
    btnDBPath->setEnabled(!IsNetwork());
}

void TKvSettingsView::MarkModified()
{
    // Values filled in before the dialog is shown do not count as changes by the operator.
    if (isVisible())
        SetModified(true);
}

// Works on a hidden dialog as well, unlike MarkModified. Flag and button are set together here to
// keep them in step.
void TKvSettingsView::SetModified(bool Value)
{
    m_modified = Value;
    btnRestore->setEnabled(Value);
}

// Returning the result lets Validate join the checks with &&, so the operator gets one warning at
// a time.
bool TKvSettingsView::check(bool passed, const QString& warning, QLineEdit* edit)
{
    if (passed)
        return true;
    forms::MessageBox::show(warning, kWarningCaption, forms::MessageBox::Icon::Warning,
                            forms::MessageBox::Buttons::Ok, forms::MessageBox::Result::Default, this);
    edit->setFocus();
    return false;
}

bool TKvSettingsView::checkStorable(std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* edit : edits) {
        try {
            // The converted bytes are dropped; the call is made for the ConvertError it throws on
            // text that does not fit.
            forms::toCp1251(edit->text());
        } catch (const forms::ConvertError& error) {
            // Leaves at the first unsuitable text, with the converter's own message as the
            // warning; later edits are not looked at.
            return check(false, error.message(), edit);
        }
    }
    return true;
}

void TKvSettingsView::Validate()
{
    // For the local type the first check passes whatever the server edit holds. An empty password
    // is accepted, since the password is tested just for its characters. Trimming serves the
    // emptiness test alone: "  " fails, while " a " passes and keeps its blanks in the edit.
    const bool passed =
        check(!IsNetwork() || !edServer->text().trimmed().isEmpty(), QStringLiteral("Проверте имя сервера!"), edServer)
        && check(!edDBPath->text().trimmed().isEmpty(), QStringLiteral("Проверте путь к базе!"), edDBPath)
        && check(!edUser->text().trimmed().isEmpty(), QStringLiteral("Введите имя пользователя!"), edUser)
        && check(!edReportPath->text().trimmed().isEmpty(), QStringLiteral("Введите путь для отчетов!"), edReportPath)
        && checkStorable({edServer, edDBPath, edUser, edPassword, edReportPath});
    if (passed)
        accept();
}

void TKvSettingsView::btnOkClick()
{
    Validate();
}

void TKvSettingsView::btnDBPathClick()
{
    forms::FileDialog::Request request;
    request.filter = QStringLiteral("Файлы БД Interbase (*.gdb)|*.gdb|Файлы БД Firebird (*.fdb)|*.fdb|Все файлы|*.*");
    request.filterIndex = 1;
    request.owner = this;
    // Without a chosen file the old path stays. A chosen one is made absolute, so it does not
    // depend on the current directory.
    if (const std::optional<QString> chosen = forms::FileDialog::getOpenFileName(request))
        edDBPath->setText(QFileInfo(*chosen).absoluteFilePath());
}

void TKvSettingsView::btnReportPathClick()
{
    QString folder;
    // The edit changes only when the call answers true; otherwise the previous folder remains.
    if (BrowseForFolder(QStringLiteral("Папка для отчетов"), QString(), true, folder, true, true))
        edReportPath->setText(folder);
}
