#include "data/uKvSemanticRowCheck.h"
#include "data/uKvDbErrors.h"
#include "kit/db/Query.h"

void KvCheckSemanticRowUnchanged(db::Query& Card)
{
    db::Query stored;
    stored.setTransaction(Card.transaction());
    stored.setSql({QStringLiteral("SELECT * FROM LOTS_SEMANTIC"), QStringLiteral("WHERE LOT_ID=:LOT_ID WITH LOCK")});
    stored.paramByName(QStringLiteral("LOT_ID")).setVariant(Card.fieldByName(QStringLiteral("LOT_ID")).oldValue());
    stored.open();
    bool changed = false;
    if (!stored.isEmpty())
        for (int i = 0; i < Card.fieldCount() && !changed; ++i) {
            const forms::Field& field = Card.field(i);
            const forms::Field* now = stored.findField(field.fieldName());
            changed = now && !(now->asVariant() == field.oldValue());
        }
    stored.close();
    if (changed)
        throw TKvOperatorError(QStringLiteral("Данные участка изменены на другом рабочем месте. Изменения не сохранены.\r"
                                              "Закройте карточку и откройте её снова."));
}
