#include "data/uKvDbErrors.h"
#include "kit/db/Error.h"
#include <ibase.h>

namespace {

// The argument at index, or an empty text.
QString argument(const db::Error& error, int index)
{
    return index < error.arguments().size() ? error.arguments().at(index) : QString();
}

QString inTable(const db::Error& error, int tableIndex)
{
    const QString table = argument(error, tableIndex);
    return table.isEmpty() ? QString() : QStringLiteral(" (таблица %1)").arg(table);
}

} // namespace

QString KvDeletedElsewhereMessage()
{
    return QStringLiteral("Запись удалена на другом рабочем месте. Изменения не сохранены.\r"
                          "Обновите данные.");
}

QString KvDbErrorMessage(const db::Error& Error)
{
    switch (Error.kind()) {
    case db::ErrorKind::LockTimeout:
    case db::ErrorKind::LockConflict:
    case db::ErrorKind::Deadlock:
    // A read-committed writer meets a row another transaction holds (after its lock wait):
    // the engine reports a deadlock with an update conflict.
    case db::ErrorKind::UpdateConflict:
        return QStringLiteral("Данные редактируются на другом рабочем месте. Изменения не сохранены.\r"
                              "Повторите попытку позже.");
    case db::ErrorKind::RowMissing: return KvDeletedElsewhereMessage();
    case db::ErrorKind::ForeignKey:
        // Arguments of the constraint failure: the constraint's name, then the table's.
        if (Error.hasCode(isc_foreign_key_references_present))
            return QStringLiteral("Запись нельзя удалить или изменить: с ней связаны другие данные%1.")
                .arg(inTable(Error, 1));
        return QStringLiteral("Связанная запись не найдена: возможно, её удалили на другом рабочем месте%1. "
                              "Изменения не сохранены.")
            .arg(inTable(Error, 1));
    case db::ErrorKind::UniqueKey:
        return QStringLiteral("Такое значение уже есть в базе данных%1. Изменения не сохранены.").arg(inTable(Error, 1));
    case db::ErrorKind::StringTruncation: {
        // The limits come as two numbers: the column's length, then the text's.
        bool okLimit = false, okLength = false;
        const QStringList& args = Error.arguments();
        const int limit = args.size() >= 2 ? args.at(args.size() - 2).toInt(&okLimit) : 0;
        const int length = args.size() >= 2 ? args.at(args.size() - 1).toInt(&okLength) : 0;
        if (okLimit && okLength && Error.hasCode(isc_trunc_limits))
            return QStringLiteral("Текст длиннее, чем допускает поле базы данных: допустимо %1, введено %2.")
                .arg(limit)
                .arg(length);
        return QStringLiteral("Текст длиннее, чем допускает поле базы данных.");
    }
    case db::ErrorKind::Transliteration: {
        const QString character = Error.gdsCode() == 0 ? argument(Error, 0) : QString();
        return (character.isEmpty() ? QStringLiteral("Текст содержит символ, которого нет в кодировке Windows-1251.")
                                    : QStringLiteral("Текст содержит символ «%1», которого нет в кодировке Windows-1251.")
                                          .arg(character))
            + QStringLiteral("\rЗамените этот символ.");
    }
    case db::ErrorKind::Other: break;
    }
    return QString();
}

QString KvKnownErrorMessage(const std::exception& Error)
{
    if (const auto* own = dynamic_cast<const TKvOperatorError*>(&Error))
        return own->message();
    if (const auto* database = dynamic_cast<const db::Error*>(&Error))
        return KvDbErrorMessage(*database);
    return QString();
}
