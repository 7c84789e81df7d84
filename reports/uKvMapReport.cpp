#include "reports/uKvMapReport.h"
#include "app/uKvWorkFolder.h"
#include "reports/uKvMapPreviewForm.h"
#include "kit/gis/Entity.h"
#include "kit/gis/PreviewBox.h"

TKvMapReport::TKvMapReport() = default;
TKvMapReport::~TKvMapReport()
{
    // The window may outlive a report that never reached it: its events must not call here.
    if (PreviewForm && PreviewForm->Report() != this) {
        PreviewForm->OnActionEnabled = nullptr;
        PreviewForm->OnActionExecute = nullptr;
        PreviewForm->OnUpdatePreview = nullptr;
    }
}

void TKvMapReport::AddCustomActions() {}

void TKvMapReport::SetPreviewForm(TKvMapPreviewForm* Form)
{
    PreviewForm = Form;
    if (Form) {
        Form->OnActionEnabled = [this](int ActionID, bool& Enabled) { ActionEnabled(ActionID, Enabled); };
        Form->OnActionExecute = [this](int ActionID, bool& NeedUpdate) { ActionExecute(ActionID, NeedUpdate); };
        Form->OnUpdatePreview = [this](QObject* Sender) { UpdatePreview(Sender); };
    }
    AddCustomActions();
}

void TKvMapReport::SetScale(double Value) { Scale = Value; }

void TKvMapReport::ActionEnabled(int, bool&) { throw EKvAbstractError(); }
void TKvMapReport::ActionExecute(int, bool&) { throw EKvAbstractError(); }
void TKvMapReport::UpdatePreview(QObject*) { throw EKvAbstractError(); }

void TKvMapReport::AfterExecute(std::unique_ptr<TKvBaseReport> Self)
{
    if (PreviewForm)
        PreviewForm->TakeReport(std::move(Self));
}

TKvObjectMapReport::TKvObjectMapReport() = default;

TKvObjectMapReport::~TKvObjectMapReport()
{
    Decorator.reset();
    Entity.reset();
}

void TKvObjectMapReport::SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator) { Decorator = std::move(ADecorator); }

void TKvObjectMapReport::InitReport() { SceneFile = KvWorkFolder() + QStringLiteral("report.ezm"); }

void TKvObjectMapReport::BeforeDestroy() {}

void TKvObjectMapReport::SaveToStream(QIODevice&) { throw EKvAbstractError(); }
void TKvObjectMapReport::LoadFromStream(QIODevice&) { throw EKvAbstractError(); }

void TKvObjectMapReport::Prepare() { InitReport(); }

void TKvObjectMapReport::Execute()
{
    if (!PreviewForm)
        return;
    PreviewForm->SetMapScale(Scale);
    PreviewForm->showMaximized();
    PreviewForm->PreviewBox->zoomToPage();
    PreviewForm->PreviewBox->repaint();
}

void TKvObjectMapReport::SetEntity(std::unique_ptr<gis::Entity> AEntity) { Entity = std::move(AEntity); }

void TKvObjectMapReport::Release(std::unique_ptr<TKvBaseReport> Report)
{
    if (auto* report = dynamic_cast<TKvObjectMapReport*>(Report.get()))
        report->BeforeDestroy();
    Report.reset();
}

std::unique_ptr<TKvBaseReport> TKvObjectMapReportBuilder::CreateReport()
{
    std::unique_ptr<TKvBaseReport> Report = CreateMapReport();
    auto* mapReport = dynamic_cast<TKvObjectMapReport*>(Report.get());
    if (!mapReport)
        throw forms::Error(QStringLiteral("Invalid class typecast"));
    mapReport->SetPreviewForm(CreatePreviewForm());
    mapReport->SetDecorator(CreateDecorator());
    return Report;
}
