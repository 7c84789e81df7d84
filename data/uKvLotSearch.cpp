#include "data/uKvLotSearch.h"
#include "data/uKvPooledQuery.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Text.h"

namespace {

// "%" + the text with every blank made "%", upper-cased by code page 1251, + "%".
QString likePattern(const QString& text)
{
    QString pattern = forms::ansiUpperCase(text);
    pattern.replace(QLatin1Char(' '), QLatin1Char('%'));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

bool used(const QString& text) { return !forms::trim(text).isEmpty(); }

// The statement text and the values it binds; values go only through parameters.
class LotStatement {
public:
    void addText(const QString& text, const QString& column, const QString& param)
    {
        if (!used(text))
            return;
        add(QStringLiteral("(UPPER(%1) LIKE :%2)").arg(column, param));
        m_texts.push_back({param, likePattern(text)});
    }
    // The owners are joined, so the engine reads the semantic rows only of lots whose owners
    // match; DISTINCT reports a lot once however many of its owners match.
    void addOwner(const QString& text)
    {
        if (!used(text))
            return;
        m_select = QStringLiteral("SELECT DISTINCT LOTS_SEMANTIC.LOT_ID FROM LOTS_SEMANTIC "
                                  "JOIN LOTS_OWNERS O ON O.LOT_ID=LOTS_SEMANTIC.LOT_ID");
        // The owner's field has no length limit, so its pattern goes in as the longest text the
        // engine takes, not as long as the column: a long name finds nothing (or what its
        // words match) instead of failing.
        add(QStringLiteral("(UPPER(O.NAME) LIKE CAST(:OWNER AS VARCHAR(32765)))"));
        m_texts.push_back({QStringLiteral("OWNER"), likePattern(text)});
    }
    void addDates(const std::optional<QDate>& from, const std::optional<QDate>& to)
    {
        if (from && to)
            add(QStringLiteral("((LOT_DATE>=:DATE1) AND (LOT_DATE<=:DATE2))"));
        else if (from)
            add(QStringLiteral("(LOT_DATE>=:DATE1)"));
        else if (to)
            add(QStringLiteral("(LOT_DATE<=:DATE2)"));
        m_from = from;
        m_to = to;
    }
    void addArea(const std::optional<double>& area)
    {
        if (area)
            add(QStringLiteral("(AREA=:AREA)"));
        m_area = area;
    }

    void applyTo(db::Query& query) const
    {
        query.setSql(QStringList{m_select, m_condition});
        for (const auto& [param, pattern] : m_texts)
            query.paramByName(param).setString(pattern);
        if (m_from)
            query.paramByName(QStringLiteral("DATE1")).setDate(*m_from);
        if (m_to)
            query.paramByName(QStringLiteral("DATE2")).setDate(*m_to);
        if (m_area)
            query.paramByName(QStringLiteral("AREA")).setDouble(*m_area);
    }

private:
    void add(const QString& condition)
    {
        m_condition += m_condition.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
        m_condition += condition;
    }

    QString m_select = QStringLiteral("SELECT LOT_ID FROM LOTS_SEMANTIC");
    QString m_condition;
    std::vector<std::pair<QString, QString>> m_texts;
    std::optional<QDate> m_from, m_to;
    std::optional<double> m_area;
};

LotStatement statementFor(const TKvLotSearchCriteria& c)
{
    LotStatement s;
    s.addText(c.Address, QStringLiteral("ADDRESS"), QStringLiteral("ADDRESS"));
    s.addText(c.Executor, QStringLiteral("EXECUTOR"), QStringLiteral("EXECUTOR"));
    s.addText(c.Nomenclature, QStringLiteral("NOMENCLATURE"), QStringLiteral("NOMENCLATURE"));
    s.addText(c.Number, QStringLiteral("LOT_NUMBER"), QStringLiteral("LOT_NUMBER"));
    s.addText(c.Docs, QStringLiteral("DOCS"), QStringLiteral("DOCS"));
    s.addDates(c.DateFrom, c.DateTo);
    s.addArea(c.Area);
    s.addOwner(c.Owner);
    return s;
}

} // namespace

std::vector<int> KvFindLotIds(const TKvLotSearchCriteria& criteria)
{
    TKvPooledQuery query;
    statementFor(criteria).applyTo(*query);
    query->open();
    std::vector<int> ids;
    ids.reserve(std::size_t(query->recordCount()));
    const forms::Field& lotId = query->fieldByName(QStringLiteral("LOT_ID"));
    for (query->first(); !query->eof(); query->next())
        ids.push_back(lotId.asInteger());
    query.commit();
    return ids;
}
