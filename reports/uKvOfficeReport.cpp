#include "reports/uKvOfficeReport.h"
#include "app/uKvCommon.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/office/DocumentServer.h"
#include "kit/office/LibreOffice.h"
#include "reports/uKvParams.h"
#include <QFile>
#include <QFileInfo>

namespace {

office::ServerFactory* servers = nullptr;

bool isBlank(QChar c) { return c.unicode() <= 32; }

} // namespace

office::ServerFactory& KvOfficeServers()
{
    return servers ? *servers : office::LibreOffice::instance();
}

void SetKvOfficeServers(office::ServerFactory* Servers) { servers = Servers; }

QString KvParamText(const forms::Variant& Value) { return Value.toString(); }

QString KvTrimBlanks(const QString& Text)
{
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && isBlank(Text.at(start)))
        ++start;
    while (end > start && isBlank(Text.at(end - 1)))
        --end;
    return Text.mid(start, end - start);
}

QString KvPrepareReportFolder(const QString& Address)
{
    const QString root = KvSettingsModule
        ? KvParamText(KvSettingsModule->ReadValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH")))
        : QString();
    // Without a root the folder would be taken relative to the working folder.
    if (KvTrimBlanks(root).isEmpty())
        throw forms::Error(QStringLiteral("Настройки неверны!\rПапка хранения отчетов не задана."));
    const QString folder = KvTrimBlanks(LotReportFolder(root, Address));
    CreateReportFolder(folder);
    return folder;
}

void TKvReportOutput::Open(office::DocumentServer& Server, const QString& TemplateFile)
{
    m_openedExisting = false;
    m_written = false;
    m_kept.clear();
    if (QFileInfo::exists(m_doc)) {
        const auto answer = forms::MessageBox::show(
            QStringLiteral("Файл %1 уже существует.\rОткрыть имеющийся файл?\r"
                           "(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)")
                .arg(m_doc),
            QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::YesNoCancel);
        if (answer == forms::MessageBox::Result::Yes) {
            Server.open(m_doc);
            m_openedExisting = true;
            return;
        }
        if (answer != forms::MessageBox::Result::No)
            forms::abortSilently();
        // The old output goes only when a new one can be made from the template.
        if (!QFileInfo(TemplateFile).isFile())
            throw forms::Error(QStringLiteral("Файл шаблона %1 не найден!").arg(TemplateFile));
        // The old output is kept aside under a hidden name until this run has made its
        // document: a save that fails (a full disk) or a fill that fails puts it back.
        const QFileInfo info(m_doc);
        const QString kept = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".old");
        QFile::remove(kept);
        if (!info.isFile() || !QFile::rename(m_doc, kept))
            throw forms::Error(QStringLiteral("Невозможно удалить файл \r%1").arg(m_doc));
        m_kept = kept;
    } else if (!QFileInfo(TemplateFile).isFile()) {
        throw forms::Error(QStringLiteral("Файл шаблона %1 не найден!").arg(TemplateFile));
    }
    Server.open(TemplateFile);
    // From here on whatever lies under the output name is this run's.
    m_written = true;
    Server.saveAs(m_doc);
}

void TKvReportOutput::RemoveUnfinished() noexcept
{
    if (m_written) {
        if (QFileInfo(m_doc).isFile())
            QFile::remove(m_doc);
        // The office's lock file of this run's document, left behind when the office could
        // not save it (a full disk): the document is closed, the lock would only stand in the
        // way of the next open.
        const QFileInfo info(m_doc);
        QFile::remove(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
    }
    m_written = false;
    if (!m_kept.isEmpty() && !QFileInfo::exists(m_doc))
        QFile::rename(m_kept, m_doc);
    m_kept.clear();
}

void TKvReportOutput::Finish() noexcept
{
    if (!m_kept.isEmpty())
        QFile::remove(m_kept);
    m_kept.clear();
}

void KvShowDocument(office::DocumentServer& Server)
{
    if (!Server.isVisible())
        Server.setVisible(true);
    Server.activate();
}

void KvRunOfficeSteps(office::DocumentServer* const& Server, TKvReportOutput& Output,
                      std::initializer_list<std::function<void()>> Steps)
{
    try {
        for (const auto& step : Steps)
            step();
        Output.Finish();
    } catch (...) {
        if (Server)
            Server->quit();
        Output.RemoveUnfinished();
        throw;
    }
}

void KvForEachTemplateParam(const std::function<void(TKvParamKind Kind, const QString& Name)>& Each)
{
    for (const TKvParam& param : CommonParams)
        Each(pkCommon, param.name());
    for (const TKvParam& param : LotParams)
        Each(pkLot, param.name());
}
