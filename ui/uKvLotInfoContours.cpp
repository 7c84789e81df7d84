// The lot card's contours tab and its three calculations: area, nomenclature, block number.
#include "app/uKvCommon.h"
#include "app/uKvModal.h"
#include "app/uKvModuleResource.h"
#include "data/uKvLotCardQueries.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "map/uCommonUtils.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvContourParams.h"
#include "ui/uKvLotCalculations.h"
#include "ui/uKvLotInfoView.h"
#include <QScopeGuard>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

// Without the resource module the icon is empty, so the lists still fill, just without pictures.
QIcon smallIcon(int index)
{
    return KvResourceModule ? KvResourceModule->ilSmall().icon(index) : QIcon();
}

} // namespace

// ---------------------------------------------------------------- contour list

void TKvLotInfoForm::FillContourList()
{
    {
        lvContours->setUpdatesEnabled(false);
        // The inner scope ends before a row is selected, so painting is on again by then, and also
        // when filling throws.
        const auto resume = qScopeGuard([this] { lvContours->setUpdatesEnabled(true); });
        lvContours->clear();
        // AddContourRow looks up each contour's sign in this query, so it must be open before the
        // loop; a query already open keeps its rows.
        if (!ibqContours->isActive())
            ibqContours->open();
        const std::vector<gis::Vector> contours = LotContourVectors(*m_lot);
        for (std::size_t i = 0; i < contours.size(); ++i)
            AddContourRow(int(i) + 1, ContourArea(contours[i]));
    }
    if (lvContours->topLevelItemCount() == 0)
        return;
    // Row "1" is absent when the first contour has no sign row; the top row is selected instead.
    const QList<QTreeWidgetItem*> first = lvContours->findItems(QStringLiteral("1"), Qt::MatchExactly, 0);
    QTreeWidgetItem* row = first.isEmpty() ? lvContours->topLevelItem(0) : first.first();
    lvContours->setCurrentItem(row);
    row->setSelected(true);
    lvContours->setFocus();
    lvContours->scrollToItem(row);
}

int TKvLotInfoForm::GetContourID(int LotID, int N) { return KvContourRowId(*m_transaction, LotID, N); }

// Leaves ibqContours on the row it found. LocatedSign and AddContourRow read that current row, so
// they must follow a successful call with no other move of the cursor in between.
bool TKvLotInfoForm::LocateContourRow(int N)
{
    const int id = GetContourID(m_lotId, N);
    return id >= 0 && ibqContours->locate(QStringLiteral("ID"), {forms::Variant(id)});
}

bool TKvLotInfoForm::LocatedSign() const
{
    const QString sign = ibqContours->fieldByName(QStringLiteral("POSITIVE")).asString();
    // front() needs a non-empty string, so an empty field is passed on as a blank.
    return YNToBool(sign.isEmpty() ? QLatin1Char(' ') : sign.front());
}

// A contour without a sign row gets no list row, so a row's position can differ from its contour
// number. That is why the number and the row's ID are both stored in the item.
void TKvLotInfoForm::AddContourRow(int N, double Area)
{
    if (!LocateContourRow(N))
        return;
    const QString sign(BoolToSign(LocatedSign()));
    auto* item = new QTreeWidgetItem(lvContours, {QString::number(N), sign, forms::format(QStringLiteral("%8.2f"), Area)});
    item->setData(0, ContourIdRole, ibqContours->fieldByName(QStringLiteral("ID")).asInteger());
    item->setData(0, ContourNumberRole, N);
    item->setTextAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(0, smallIcon(TKvResourceModule::smlContour));
}

std::unique_ptr<gis::Entity> TKvLotInfoForm::ContourEntity(int Index) const
{
    // Without a parts list the whole lot is the one contour, and Index is not used.
    if (m_lot->parts().empty())
        return m_lot->clone();
    return GetPartEntity(*m_lot, Index);
}

void TKvLotInfoForm::lvContoursSelectItem()
{
    // Clearing the list also changes the selection, so an empty selection is an ordinary case
    // here.
    const QList<QTreeWidgetItem*> selected = lvContours->selectedItems();
    if (selected.isEmpty() || !m_lot)
        return;
    // The row keeps its contour's number, so a contour without a sign row of its own shifts
    // no other contour's points.
    const int index = selected.first()->data(0, ContourNumberRole).toInt() - 1;
    const std::vector<gis::Vector> contours = LotContourVectors(*m_lot);
    if (index < 0 || index >= int(contours.size()))
        return;
    lvPoints->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { lvPoints->setUpdatesEnabled(true); });
    lvPoints->clear();
    // Point numbers run on from contour to contour, as in the lot's documents.
    int first = 0;
    // If contour 1 stores five vertices with the last equal to the first, it lists 4, so the
    // points of contour 2 start at number 5.
    for (int k = 0; k < index; ++k)
        first += ListedVertexCount(contours[std::size_t(k)]);
    FillPointList(contours[std::size_t(index)], first);
    LotView->blinkEntity(*ContourEntity(index));
}

// ---------------------------------------------------------------- point list

void TKvLotInfoForm::FillPointList(const gis::Vector& Vector, int FirstNumber)
{
    const int listed = ListedVertexCount(Vector);
    // The last listed vertex is joined to vertex 0, so the closing side gets its length and
    // azimuth too. With 4 listed, i = 3 pairs vertices 3 and 0.
    for (int i = 0; i < listed; ++i)
        AddPointRow(QString::number(FirstNumber + i + 1), Vector[i], Vector[i + 1 < listed ? i + 1 : 0]);
}

void TKvLotInfoForm::AddPointRow(const QString& Caption, const gis::Point& Vertex, const gis::Point& Next)
{
    // Shown axes: X is the map's y (north), Y the map's x (east).
    const double length = std::hypot(Next.x - Vertex.x, Next.y - Vertex.y);
    // The arguments follow the shown axes, north first, which is the reverse of the map's x, y
    // order. The length above does not depend on that order: steps of 3 and 4 give 5 either way.
    const double azimuth = DirectionalAngle(Vertex.y, Vertex.x, Next.y, Next.x);
    auto* item = new QTreeWidgetItem(lvPoints, {Caption, forms::format(QStringLiteral("%0.2f"), Vertex.y),
                                                forms::format(QStringLiteral("%0.2f"), Vertex.x),
                                                forms::format(QStringLiteral("%0.2f"), length),
                                                AngleToStr(true, true, azimuth)});
    for (int column = 1; column <= 3; ++column)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(0, smallIcon(TKvResourceModule::smlPointDelete));
}

// ---------------------------------------------------------------- contour sign

void TKvLotInfoForm::lvContoursMouseUp(const QPoint& Position) { m_lastContoursMouseUp = Position; }

void TKvLotInfoForm::lvContoursDblClick()
{
    // The double click brings no position of its own, so the row is found from the last mouse
    // release; a release below the rows finds none.
    QTreeWidgetItem* item = lvContours->itemAt(m_lastContoursMouseUp);
    if (!item)
        return;
    EditContourSign(lvContours->indexOfTopLevelItem(item) + 1);
}

// N is the one-based position of the row in the list, not the contour number. The sign row is
// therefore found by the ID stored in the item and not through LocateContourRow.
void TKvLotInfoForm::EditContourSign(int N)
{
    QTreeWidgetItem* item = lvContours->topLevelItem(N - 1);
    if (!item)
        return;
    bool positive = false;
    {
        TKvContourParamsForm dialog(this);
        if (!ibqContours->locate(QStringLiteral("ID"), {forms::Variant(item->data(0, ContourIdRole).toInt())}))
            return;
        // Anything but "Y", an empty field included, opens the dialog on the negative choice.
        const bool stored = ibqContours->fieldByName(QStringLiteral("POSITIVE")).asString() == QLatin1String("Y");
        dialog.SetItemIndex(stored ? TKvContourParamsForm::PositiveIndex : TKvContourParamsForm::NegativeIndex);
        if (KvShowModal(dialog) != QDialog::Accepted)
            return;
        // The choice is copied out because the dialog is destroyed at the end of this block,
        // before the row is written.
        positive = dialog.ItemIndex() == TKvContourParamsForm::PositiveIndex;
    }
    ibqContours->edit();
    try {
        ibqContours->fieldByName(QStringLiteral("POSITIVE")).setAsString(QString(BoolToYN(positive)));
        ibqContours->post();
    } catch (...) {
        // A failed write takes the row out of edit mode and passes the error on, so the list keeps
        // showing the old sign.
        ibqContours->cancel();
        throw;
    }
    item->setText(1, QString(BoolToSign(positive)));
}

// ---------------------------------------------------------------- calculations

void TKvLotInfoForm::acLotAreaCalcExecute()
{
    if (!m_lot)
        return;
    // Signed sum over the contours: an outer contour of 1000 marked positive and an inner one of
    // 200 marked negative give 800.
    double sum = 0;
    const std::vector<gis::Vector> contours = LotContourVectors(*m_lot);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const double area = ContourArea(contours[i]);
        // A contour without a sign row of its own counts as the positive one every new
        // contour gets.
        const bool positive = !LocateContourRow(int(i) + 1) || LocatedSign();
        sum += positive ? area : -area;
    }
    // Text typed into the edits goes into the row first, so that the new area is what shows.
    ibqLot->updateRecord();
    ibqLot->fieldByName(QStringLiteral("AREA")).setAsFloat(RoundTo(3, sum));
}

void TKvLotInfoForm::acLotNomenCalcExecute()
{
    const gis::Layer* sheets = m_lot && LotView->map() ? LotView->map()->layerByName(KvLayer::Net500) : nullptr;
    if (!sheets)
        return;
    LotView->suspendRepaint();
    const auto resume = qScopeGuard([this] { LotView->resumeRepaint(); });
    dbeNomenclatura->setText(LotNomenclature(*sheets, *m_lot));
}

void TKvLotInfoForm::butCalcCadastralBlockNumberClick()
{
    const gis::Layer* blocks =
        m_lot && LotView->map() ? LotView->map()->layerByName(KvLayer::CadastralBlocks) : nullptr;
    if (!blocks)
        return;
    const TKvLotBlock block = FindLotBlock(*blocks, *m_lot);
    switch (block.Result) {
    case TKvLotBlock::Outcome::CrossesBorder:
        forms::MessageBox::show(QStringLiteral("Определить номер квартала невозможно,\rт.к. участок пересекает "
                                               "границу квартала!\rВы можете внести номер вручную."),
                                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning,
                                forms::MessageBox::Buttons::Ok, forms::MessageBox::Result::Default, this);
        dbeKadastrPlanNumber->setFocus();
        break;
    case TKvLotBlock::Outcome::Found:
        dbeKadastrPlanNumber->setText(block.Name);
        break;
    case TKvLotBlock::Outcome::NotFound:
        break;
    }
}
