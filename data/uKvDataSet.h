#pragma once
// A data set whose rows live in a controller: the data set keeps for each row only its
// record number, asks the controller for every field value it reads and sends every change
// through the controller's edit row. Rows are numbered 1 .. the controller's record count;
// 0 stands before the first row and count + 1 after the last.
#include "data/uKvRecNoDataSet.h"
#include <QObject>
#include <QPointer>

// The row provider: fourteen operations the data set calls, in the order of the platform's
// controller interface.
class TKvDataSetController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares the edit row for a new row (RecNo is the buffer's record number and may
    // name no row at all).
    virtual void InitRecord(int RecNo) = 0;
    // Copies row RecNo into the edit row (RecNo 0: nothing) and returns the record number
    // under which the edit row is read and written.
    virtual int BeginEdit(int RecNo) = 0;
    // Modify: the edit row goes into row RecNo; otherwise it is inserted as a new row at
    // position RecNo (that row and all after it move down by one).
    virtual void Post(int EditRecNo, int RecNo, bool Modify) = 0;
    // Removes row RecNo; later rows move up by one.
    virtual void Delete(int RecNo) = 0;
    virtual void InitFieldDefs(forms::FieldDefs& FieldDefs) = 0;
    // The row a bookmark names, -1 when none.
    virtual int BookmarkToRecNo(const QString& Bookmark) = 0;
    virtual void CancelEdit(int EditRecNo) = 0;
    virtual QString GetBookmark(int RecNo) = 0;
    // Room for a bookmark text and its terminating zero.
    virtual int GetBookmarkSize() = 0;
    virtual bool CanModify() = 0;
    // The value of Field (by its field number) of row RecNo.
    virtual forms::Variant GetFieldData(int RecNo, const forms::Field& Field) = 0;
    virtual int GetRecordCount() = 0;
    virtual void SetBookmark(int RecNo, const QString& Bookmark) = 0;
    virtual void SetFieldData(int RecNo, const forms::Field& Field, const forms::Variant& Value) = 0;
};

class TKvDataSet : public TKvRecNoDataSet {
    Q_OBJECT
public:
    explicit TKvDataSet(QObject* Owner = nullptr);
    ~TKvDataSet() override;

    // The row provider, not owned; setting it binds all fourteen operations at once, and a
    // controller that is destroyed unbinds itself.
    TKvDataSetController* Controller() const { return m_controller; }
    void SetController(TKvDataSetController* Controller) { m_controller = Controller; }

    // Reads a row straight from the controller (the edit row for the row being edited).
    forms::Variant readFieldAt(int recNo, const forms::Field& field) override;
    bool bookmarkValid(const QByteArray& bookmark) const override;

protected:
    void internalOpen() override;
    void internalInitFieldDefs() override;
    int getRecordCount() const override;
    void internalInitRecord(forms::RecordBuffer& buffer) override;
    void internalEdit() override;
    void postEditRow(int RecNo, bool Modify) override;
    void internalCancel() override;
    void internalDelete() override;
    forms::Variant getFieldData(const forms::Field& field) const override;
    void setFieldData(const forms::Field& field, const forms::Variant& value) override;
    bool getCanModify() const override;
    QByteArray getBookmarkData(const forms::RecordBuffer& buffer) const override;
    void setBookmarkData(forms::RecordBuffer& buffer, const QByteArray& data) override;
    void internalGotoBookmark(const QByteArray& bookmark) override;

private:
    // The data-access failure of a missing controller, naming the handler the platform asked for.
    [[noreturn]] void failUnbound(const char* handlerName) const;

    QPointer<TKvDataSetController> m_controller;
    int m_editRecNo = 0;
};
