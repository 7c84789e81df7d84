#include "reports/uKvWordReport.h"
#include "app/uKvCommon.h"

TKvWordReport::~TKvWordReport() = default;

void TKvWordReport::Execute()
{
    KvRunOfficeSteps(m_server, m_output,
                     {[this] { OpenDocument(); }, [this] { Fill(); }, [this] { Show(); }});
}

void TKvWordReport::Show()
{
    KvShowDocument(*Word);
}

void TKvWordReport::OpenDocument()
{
    Word = KvOfficeServers().createWordServer();
    m_server = Word.get();
    m_output.SetFileName(OutputFile + KvWordExtension);
    m_output.Open(*Word, TemplateFile);
}

bool TKvWordReport::IsServerAlive() { return Word && Word->isAlive(); }

void TKvWordReport::ReplacePlaceholders(const std::vector<office::Replacement>& Values)
{
    if (IsServerAlive())
        Word->replaceAllAtOnce(Values);
}
