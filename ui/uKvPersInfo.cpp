/*
 * Carries four firm texts from the settings into a modal dialog and back, writing only after the
 * dialog is accepted.
 */
#include "ui/uKvPersInfo.h"
#include "app/uKvModal.h"
#include "app/uKvModuleSettings.h"
#include "ui/uKvPersInfoView.h"
#include "kit/forms/widgets/EditControls.h"
#include <memory>

namespace {

const QString kFirm = QStringLiteral("FIRM");

QString firmText(const QString& key)
{
    // A value that cannot be turned into text gives an empty string. The settings module has to
    // exist by now.
    return forms::varToStrDef(KvSettingsModule->ReadValue(kFirm, key), QString());
}

} // namespace

void TKvPersInfo::Edit()
{
    auto form = std::make_unique<TKvPersInfoForm>();
    form->ledFirmName->setText(firmText(QStringLiteral("NAME")));
    form->ledFirmAddress->setText(firmText(QStringLiteral("FIRM_ADDRESS")));
    form->ledFirmBossName->setText(firmText(QStringLiteral("BOSS_NAME")));
    form->ledFirmBossPost->setText(firmText(QStringLiteral("BOSS_POST")));
    // Any result but Accepted leaves the settings untouched; the form is freed on both paths,
    // after the last edit is read.
    if (KvShowModal(*form) != QDialog::Accepted)
        return;
    KvSettingsModule->WriteValue(kFirm, QStringLiteral("NAME"), form->ledFirmName->text());
    KvSettingsModule->WriteValue(kFirm, QStringLiteral("BOSS_NAME"), form->ledFirmBossName->text());
    KvSettingsModule->WriteValue(kFirm, QStringLiteral("BOSS_POST"), form->ledFirmBossPost->text());
    KvSettingsModule->WriteValue(kFirm, QStringLiteral("FIRM_ADDRESS"), form->ledFirmAddress->text());
}
