#include "reports/uKvCoordTableSettingsEditor.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/FontCombo.h"
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kClientWidth = 258;
constexpr int kClientHeight = 312;
constexpr int kGroupHeight = 91;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// The program's main window, over which the dialog is centred; the active window when
// there is none (a report reopened without the map window).
const QWidget* mainWindow()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("KvGISView"))
            return w;
    return QApplication::activeWindow();
}

} // namespace

TKvCoordTableSettingsEditor::TKvCoordTableSettingsEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvCoordTableSettingsEditor"));
    setWindowTitle(QStringLiteral("Настройка шрифта таблицы"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    m_groups[0] = MakeGroup(QStringLiteral("gbCaption"), QStringLiteral("Заголовок"), 1);
    m_groups[1] = MakeGroup(QStringLiteral("gbContour"), QStringLiteral("Номер контура"), 2);
    m_groups[2] = MakeGroup(QStringLiteral("gbCell"), QStringLiteral("Координаты"), 3);
    gbCaption = m_groups[0].box;
    gbContour = m_groups[1].box;
    gbCell = m_groups[2].box;
    cbFont1 = m_groups[0].fontBox;
    cbFont2 = m_groups[1].fontBox;
    cbFont3 = m_groups[2].fontBox;
    UpDown1 = m_groups[0].size;
    UpDown2 = m_groups[1].size;
    UpDown3 = m_groups[2].size;
    edSize1 = UpDown1->edit();
    edSize2 = UpDown2->edit();
    edSize3 = UpDown3->edit();
    btnSel1 = m_groups[0].select;
    btnSel2 = m_groups[1].select;
    btnSel3 = m_groups[2].select;
    gbContour->hide();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(kClientWidth, kClientHeight);
    ArrangeControls();
}

TKvCoordTableSettingsEditor::~TKvCoordTableSettingsEditor() = default;

TKvCoordTableSettingsEditor::Group TKvCoordTableSettingsEditor::MakeGroup(const QString& Name, const QString& Caption,
    int Number)
{
    const QString n = QString::number(Number);
    Group g;
    g.box = new QGroupBox(Caption, this);
    g.box->setObjectName(Name);
    g.fontBox = new forms::FontCombo(g.box);
    g.fontBox->setObjectName(QStringLiteral("cbFont") + n);
    // The table stores font names in its map texts.
    g.fontBox->setStorableNamesOnly(true);
    g.fontBox->setGeometry(8, 20, kClientWidth - 16 - 16, 22);
    auto* label = new QLabel(QStringLiteral("Размер"), g.box);
    label->setGeometry(8, 54, 44, 16);
    g.size = new forms::UpDown(g.box);
    g.size->setObjectName(QStringLiteral("UpDown") + n);
    g.size->edit()->setObjectName(QStringLiteral("edSize") + n);
    g.size->setLimits(SmallestSize, LargestSize);
    g.size->setPosition(SmallestSize);
    g.size->setGeometry(56, 52, 56, 22);
    label->setBuddy(g.size->edit());
    g.select = new QPushButton(QStringLiteral("Выбрать"), g.box);
    g.select->setObjectName(QStringLiteral("btnSel") + n);
    g.select->setGeometry(kClientWidth - 16 - 16 - kButtonWidth + 8, 50, kButtonWidth, kButtonHeight);

    const int index = Number - 1;
    connect(g.fontBox, &forms::FontCombo::familyChosen, this,
        [this, index](const QString& family) { m_groups[std::size_t(index)].font.font.setFamily(family); });
    connect(g.size, &forms::UpDown::positionChanged, this,
        [this, index](int size) { m_groups[std::size_t(index)].font.font.setPointSize(size); });
    // A typed size counts once it is a whole number the up-down control accepts.
    connect(g.size->edit(), &QLineEdit::textEdited, this, [this, index](const QString& text) {
        bool number = false;
        const int size = text.trimmed().toInt(&number);
        if (number)
            m_groups[std::size_t(index)].size->setPosition(size);
    });
    connect(g.select, &QPushButton::clicked, this, [this, index] { SelectFont(m_groups[std::size_t(index)]); });
    return g;
}

void TKvCoordTableSettingsEditor::LoadFont(Group& G, const forms::FontChoice& Font)
{
    G.font = Font;
    const QString family = Font.font.family();
    if (!G.fontBox->setCurrentFamily(family)) {
        // A font this system lacks (its drawing is substituted) is still the one stored.
        G.fontBox->insertItem(0, family);
        G.fontBox->setCurrentIndex(0);
    }
    const QSignalBlocker quiet(G.size);
    G.size->setPosition(Font.font.pointSize());
}

void TKvCoordTableSettingsEditor::LoadTitleFont(const forms::FontChoice& Font) { LoadFont(m_groups[0], Font); }
void TKvCoordTableSettingsEditor::LoadContourFont(const forms::FontChoice& Font) { LoadFont(m_groups[1], Font); }
void TKvCoordTableSettingsEditor::LoadCellFont(const forms::FontChoice& Font) { LoadFont(m_groups[2], Font); }

void TKvCoordTableSettingsEditor::SelectFont(Group& G)
{
    forms::FontDialog::Request request;
    request.initial = G.font;
    request.effects = true;
    request.storableNamesOnly = true;
    request.owner = this;
    if (const std::optional<forms::FontChoice> chosen = forms::FontDialog::getFont(request))
        LoadFont(G, *chosen);
}

void TKvCoordTableSettingsEditor::ArrangeControls()
{
    int top = 0;
    for (const Group& g : m_groups) {
        if (g.box->isHidden())
            continue;
        g.box->setGeometry(0, top, kClientWidth, kGroupHeight);
        top += kGroupHeight;
    }
    const int buttonsTop = gbCell->geometry().bottom() + 1 + 8;
    btnCancel->setGeometry(kClientWidth - 8 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    btnOK->setGeometry(btnCancel->x() - 8 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    setFixedSize(kClientWidth, btnOK->geometry().bottom() + 1 + 8);
}

void TKvCoordTableSettingsEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void TKvCoordTableSettingsEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QWidget* main = mainWindow())
        move(main->frameGeometry().center() - rect().center());
}
