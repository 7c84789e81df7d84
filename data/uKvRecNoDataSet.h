#pragma once
// A data set over rows numbered 1 .. the record count with one edit row kept apart: the cursor
// stands on a row number (0 before the first row, count + 1 after the last), an inserted row
// takes the number of the row it was inserted before, and posting hands the edit row to the
// derived class. The derived class supplies the rows, the fields and the edit row.
#include "kit/forms/core/DataSet.h"
#include <QObject>
#include <QString>

class TKvRecNoDataSet : public QObject, public forms::DataSet {
    Q_OBJECT
protected:
    // GetRecordError: the message of a failed checked read of the current row.
    TKvRecNoDataSet(QObject* Owner, QString GetRecordError);

    int cursorRecNo() const { return m_cursor; }
    void setCursorRecNo(int RecNo) { m_cursor = RecNo; }
    // The cursor opens before the first row.
    void openCursor();
    // The active buffer is the one that editing or inserting began with.
    bool readsEditRow() const;
    // Modify: the edit row goes into row RecNo; otherwise it is inserted as row RecNo.
    virtual void postEditRow(int RecNo, bool Modify) = 0;

    void internalClose() override;
    bool isCursorOpen() const override { return m_cursorOpen; }
    forms::GetResult getRecord(forms::RecordBuffer& buffer, forms::GetMode mode, bool doCheck) override;
    void internalSetRecNo(int recNo) override { m_cursor = recNo; }
    void internalFirst() override { m_cursor = 0; }
    void internalLast() override { m_cursor = getRecordCount() + 1; }
    void internalSetToRecord(const forms::RecordBuffer& buffer) override { m_cursor = buffer.recNo; }
    void doBeforeInsert() override;
    void internalInsert() override;
    void internalPost() override;
    void internalAddRecord(bool append) override;
    // Hands the failure to the application's standard handling.
    void internalHandleException(std::exception_ptr error) override;

private:
    QString m_getRecordError;
    int m_cursor = 0;
    int m_insertRecNo = 0;
    bool m_cursorOpen = false;
};
