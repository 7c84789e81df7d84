#pragma once
// The statements that write a query's rows: insert, modify, delete and refresh, each a list
// of lines with parameters named after the fields (":NAME" the current value, ":OLD_NAME"
// the value as fetched).
#include <QObject>
#include <QStringList>

namespace db {

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}

    QStringList insertSQL;
    QStringList modifySQL;
    QStringList deleteSQL;
    QStringList refreshSQL;
    // A modify or delete that changes no row (the row is gone) fails with ErrorKind::RowMissing
    // instead of passing unnoticed.
    bool requireRow = false;
};

} // namespace db
