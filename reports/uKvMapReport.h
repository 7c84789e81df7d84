#pragma once
// What the map reports share: the map report with its scale and preview window, the report
// of one map object with its entity and decorator, and the builder that assembles report,
// preview window and decorator.
#include "reports/uKvBaseDecorator.h"
#include "reports/uKvReportClasses.h"
#include <QPointer>
#include <memory>

class QIODevice;
class TKvMapPreviewForm;

class TKvMapReport : public TKvBaseReport {
public:
    static constexpr double DefaultScale = 500.0;

    TKvMapReport();
    ~TKvMapReport() override;

    // Called last by SetPreviewForm: a report adds its own commands here.
    virtual void AddCustomActions();
    // Binds the window's action events to this report, then AddCustomActions.
    virtual void SetPreviewForm(TKvMapPreviewForm* Form);
    virtual void SetScale(double Value);
    // The report's answers to its preview window (EKvAbstractError here).
    virtual void ActionEnabled(int ActionID, bool& Enabled);
    virtual void ActionExecute(int ActionID, bool& NeedUpdate);
    virtual void UpdatePreview(QObject* Sender);

    // The report goes on serving its window: the window keeps it and releases it when it
    // closes. Without a window it goes at once.
    void AfterExecute(std::unique_ptr<TKvBaseReport> Self) override;

    double Scale = DefaultScale;
    // A window of the application, not owned by the report.
    QPointer<TKvMapPreviewForm> PreviewForm;
};

class TKvObjectMapReport : public TKvMapReport {
public:
    TKvObjectMapReport();
    ~TKvObjectMapReport() override;

    // Releases the previous decorator and keeps the new one.
    virtual void SetDecorator(std::unique_ptr<TKvBaseDecorator> ADecorator);
    // Sets SceneFile; the map reports extend it.
    virtual void InitReport();
    // Called first when the report is released by its window (see Release).
    virtual void BeforeDestroy();
    // The report in its report-file form (EKvAbstractError here).
    virtual void SaveToStream(QIODevice& Stream);
    virtual void LoadFromStream(QIODevice& Stream);

    void Prepare() override;
    // Scale to the window, the window shown maximised, the whole page in view.
    void Execute() override;

    void SetEntity(std::unique_ptr<gis::Entity> AEntity);

    // BeforeDestroy, then the report is destroyed (its decorator and entity with it).
    static void Release(std::unique_ptr<TKvBaseReport> Report);

    std::unique_ptr<gis::Entity> Entity;
    std::unique_ptr<TKvBaseDecorator> Decorator;
    QString SceneFile;
};

class TKvObjectMapReportBuilder : public TKvReportBuilder {
public:
    // A map report with its preview window and its decorator; fails when CreateMapReport
    // makes no object map report.
    std::unique_ptr<TKvBaseReport> CreateReport() override;

    // A new preview window, owned by the application object.
    virtual TKvMapPreviewForm* CreatePreviewForm() = 0;
    // A new decorator already joined to a new editor window.
    virtual std::unique_ptr<TKvBaseDecorator> CreateDecorator() = 0;
    // A new report, which must be a TKvObjectMapReport.
    virtual std::unique_ptr<TKvBaseReport> CreateMapReport() = 0;
};
