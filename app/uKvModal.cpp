/*
 * Hands dialogs to the current runner, or to exec() when none is set; scopes nest because each
 * keeps the runner it replaced.
 */
#include "app/uKvModal.h"
#include <QDialog>
#include <utility>

namespace {

TKvModalRunner& runner()
{
    static TKvModalRunner current;
    return current;
}

} // namespace

int KvShowModal(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

TKvModalRunnerScope::TKvModalRunnerScope(TKvModalRunner runner_) : m_previous(std::move(runner()))
{
    runner() = std::move(runner_);
}

TKvModalRunnerScope::~TKvModalRunnerScope()
{
    runner() = std::move(m_previous);
}
