/*
 * Fills in the parts of a town that need its finished geometry: the two grids of map sheets and,
 * for the lots, contour and owner ids, addresses and the texts of the lot cards. addSheets() has
 * to run before addRecords(), which looks up sheet names in town.sheets500. Records first numbers
 * the houses along the streets, then visits the lots in order, pairing lots[k] with lotPlans[k],
 * and leaves to describe() what depends on the use of a lot. Counters run through the whole town,
 * while random values come from a separate generator for each lot.
 */
#include "tools/demo-town/TownRecords.h"

#include "tools/demo-town/SheetNames.h"
#include "tools/demo-town/TownNames.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace demotown {

namespace {

// Snaps the bounding box of the border outwards to multiples of `size` and walks it row by row.
// With size 100 and y from 30 to 250 the rows have their northern edges at 300, 200 and 100.
// `east` holds the western edge of a sheet, so name() receives the north-western corner. Frames
// that lie in the box but miss the border are left out.
void addGrid(const Ring& border, double size, std::vector<Sheet>& out, QString (*name)(double, double))
{
    const Box b = boundingBox(border);
    const std::vector<Ring> area{border};
    for (double north = std::ceil(b.y2 / size) * size; north > b.y1; north -= size)
        for (double east = std::floor(b.x1 / size) * size; east < b.x2; east += size) {
            const Box frame{east, north - size, east + size, north};
            if (ringsMeetBox(area, frame))
                out.push_back({name(east, north), frame});
        }
}

// Finds the 1:500 sheets near a lot without scanning the whole grid.
class SheetIndex {
public:
    // Keeps a reference to the vector, which has to outlive the index and stay unchanged, since
    // m_byCell stores positions in it. The lower left corner of a frame identifies its cell, which
    // works because the frames are aligned to Sheet500Size.
    explicit SheetIndex(const std::vector<Sheet>& sheets) : m_sheets(sheets)
    {
        for (std::size_t k = 0; k < sheets.size(); ++k)
            m_byCell[key(cellOf(sheets[k].frame.x1), cellOf(sheets[k].frame.y1))] = int(k);
    }

    // The bounding box picks the candidates cheaply and ringsMeetBox() decides, since a slanting
    // lot can miss a sheet that its box overlaps. The search widens by one cell on the low side
    // alone: a box starting at 2.0 cells touches cell 1, which ends there, while a box ending at
    // 3.0 already reaches cell 3 through floor(). Without a match the result is empty.
    QString nomenclature(const std::vector<Ring>& rings) const
    {
        const Box b = boundingBox(rings);
        std::vector<int> candidates;
        // Touching counts, so a box on a sheet line reaches the sheets on both sides.
        for (long long cx = cellOf(b.x1) - 1; cx <= cellOf(b.x2); ++cx)
            for (long long cy = cellOf(b.y1) - 1; cy <= cellOf(b.y2); ++cy) {
                // Cells for which addGrid() kept no sheet have no entry and are passed over.
                const auto it = m_byCell.find(key(cx, cy));
                if (it != m_byCell.end())
                    candidates.push_back(it->second);
            }
        // The loops above go column by column from the south. Positions in the sheet vector are
        // the record order, so sorting them brings back rows from the north.
        std::sort(candidates.begin(), candidates.end());
        QStringList names;
        for (int k : candidates)
            if (ringsMeetBox(rings, m_sheets[std::size_t(k)].frame))
                names << m_sheets[std::size_t(k)].name;
        return names.join(QStringLiteral(", "));
    }

private:
    // floor() also rounds down below zero; a plain cast would put -0.5 and 0.5 into the same cell
    // 0.
    static long long cellOf(double metres) { return (long long)std::floor(metres / Sheet500Size); }
    // Different cells get different keys as long as their cy differ by less than 1000003.
    static long long key(long long cx, long long cy) { return cx * 1000003LL + cy; }

    const std::vector<Sheet>& m_sheets;
    std::unordered_map<long long, int> m_byCell;
};

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Changes the plan's town in place through references. Meant for a single fill(): contour ids and
// owners are appended, so a second run would add them again.
class Records {
public:
    Records(TownPlan& plan, std::uint64_t seed) : m_plan(plan), m_town(plan.town), m_random(seed), m_sheets(plan.town.sheets500) {}

    void fill()
    {
        // Has to come first, because neighbours() reads the addresses of other lots, including
        // those later in the list.
        numberHouses();
        int contourId = 0;
        int ownerId = 0;
        std::map<int, int> casesPerYear;
        std::unordered_map<int, int> lotsPerBlock;
        for (std::size_t k = 0; k < m_town.lots.size(); ++k) {
            Lot& lot = m_town.lots[k];
            const LotPlan& plan = m_plan.lotPlans[k];
            // Contour ids are given before the card is decided on, so an unconfirmed lot has them
            // too.
            for (std::size_t c = 0; c < lot.contours.size(); ++c)
                lot.contourIds.push_back(++contourId);
            // derived() depends on the seed and k, not on what was drawn before, so an extra draw
            // for one lot leaves the random values of the others alone.
            TownRandom random = m_random.derived(7, k);
            // On average one house or village lot in forty. It gets no owners, case number or
            // serial in its block, yet its address exists and can appear among the neighbours of
            // other lots.
            const bool unconfirmed = (plan.use == LotUse::House || plan.use == LotUse::Village) && random.chance(1.0 / 40);
            if (unconfirmed) {
                lot.hasRecord = false;
                continue;
            }
            LotRecord& r = lot.record;
            r.address = m_addresses[k];
            r.date = QDate(2001, 1, 10).addDays(random.between(0, 2900));
            // Cases are counted per year in the order of the lots, not of their dates: the third
            // lot dated 2005 gets "3/05".
            r.number = QStringLiteral("%1/%2").arg(++casesPerYear[r.date.year()]).arg(r.date.year() % 100, 2, 10, QLatin1Char('0'));
            const District& district = m_town.districts[std::size_t(plan.districtIndex)];
            r.districtId = district.id;
            r.districtName = district.name;
            r.area = lotArea(lot);
            r.executor = random.pick(surveyors());
            r.nomenclature = m_sheets.nomenclature(lot.rings());
            r.neighbours = neighbours(k);
            // Cell 5 gives 1210 or 1211, then a number from 1250 to 1280. The first ranges of
            // different cells do not overlap, the second ones can. C++17 evaluates the chained
            // arg() calls from left to right, which fixes the order of the two draws.
            r.pz = QStringLiteral("пп %1\r\nпп %2").arg(1200 + 2 * plan.cellIndex + random.between(0, 1)).arg(1240 + 2 * plan.cellIndex + random.between(0, 30));
            // Relies on block ids running from 1 in the order of the vector.
            const Block& block = m_town.blocks[std::size_t(lot.blockId - 1)];
            r.blockName = block.name;
            // Counted before the draw below, so a lot without a cadastral number leaves a gap: if
            // the second lot of a block has none, the numbers run 1, 3.
            const int serial = ++lotsPerBlock[lot.blockId];
            if (!random.chance(0.1))
                r.cadastralNumber = block.name + QLatin1Char(':') + QString::number(serial);
            // Comes after the date is set, since the dates of the documents are reckoned back from
            // it.
            describe(random, plan, lot, ownerId);
        }
    }

private:
    // House numbers along each street from its start: odd on the northern side, even on the
    // southern; a substation takes the number of the lot around it with the letter "а".
    void numberHouses()
    {
        const std::size_t count = m_town.lots.size();
        // Two lists per street: street 3 has its northern lots in list 6 and its southern ones in
        // list 7. Below, s / 2 leads back to the street and s % 2 to the first number.
        std::vector<std::vector<std::size_t>> sides(m_town.streets.size() * 2);
        for (std::size_t k = 0; k < count; ++k) {
            const LotPlan& p = m_plan.lotPlans[k];
            if (p.addressOf < 0)
                sides[std::size_t(p.frontStreet) * 2 + (p.northSide ? 0 : 1)].push_back(k);
        }
        m_addresses.assign(count, QString());
        for (std::size_t s = 0; s < sides.size(); ++s) {
            std::vector<std::size_t>& lots = sides[s];
            // Stable, so that lots at equal positions keep their order in the town and get the
            // same numbers with every standard library.
            std::stable_sort(lots.begin(), lots.end(), [&](std::size_t a, std::size_t b) {
                return m_plan.lotPlans[a].frontPosition < m_plan.lotPlans[b].frontPosition;
            });
            const Street& street = m_town.streets[s / 2];
            int number = s % 2 == 0 ? 1 : 2;
            for (std::size_t k : lots) {
                m_addresses[k] = street.addressPrefix + QStringLiteral(", ") + QString::number(number);
                number += 2;
            }
        }
        // A second pass, because the surrounding lot may come later in the list. That lot must
        // have a number of its own: "ул. Мира, 5" gives "ул. Мира, 5а".
        for (std::size_t k = 0; k < count; ++k)
            if (m_plan.lotPlans[k].addressOf >= 0)
                m_addresses[k] = m_addresses[std::size_t(m_plan.lotPlans[k].addressOf)] + QStringLiteral("а");
    }

    QString neighbours(std::size_t k) const
    {
        const LotPlan& plan = m_plan.lotPlans[k];
        // addressOf has to be a valid index here; it is used without a check.
        if (plan.use == LotUse::Substation)
            return QStringLiteral("Со всех сторон — ") + m_addresses[std::size_t(plan.addressOf)];
        // The order has to match the side index of plan.neighbours and plan.sideStreet.
        static const char* const sides[4] = {"С севера", "С востока", "С юга", "С запада"};
        QStringList lines;
        for (int side = 0; side < 4; ++side) {
            QStringList names;
            // Addresses are compared rather than lot indexes, so an address is listed once per
            // side.
            for (int n : plan.neighbours[side])
                if (!names.contains(m_addresses[std::size_t(n)]))
                    names << m_addresses[std::size_t(n)];
            QString text = names.join(QStringLiteral("; "));
            // The street is named just where no lot adjoins the side; with neither a lot nor a
            // street the land counts as free.
            if (text.isEmpty())
                text = plan.sideStreet[side] >= 0
                    ? QStringLiteral("земли общего пользования (%1)").arg(m_town.streets[std::size_t(plan.sideStreet[side])].addressPrefix)
                    : QStringLiteral("свободные земли");
            lines << QString::fromUtf8(sides[side]) + QStringLiteral(" — ") + text;
        }
        return lines.join(QStringLiteral("\r\n"));
    }

    QString attorney(TownRandom& random, const QDate& before)
    {
        return QStringLiteral("Доверенность № %1 от %2").arg(random.between(100, 3999)).arg(dateText(before.addDays(-random.between(5, 90))));
    }

    // ownerId runs on through the whole town. Each entry gets a new id, so a firm that holds two
    // lots appears as two owners.
    void addOwner(Lot& lot, int& ownerId, const QString& name, const QString& document = QString())
    {
        lot.owners.push_back({++ownerId, name, document});
    }

    // Draws continue the lot's own generator, so their order is part of the result. The act and
    // its number are drawn for every use, before the switch.
    void describe(TownRandom& random, const LotPlan& plan, Lot& lot, int& ownerId)
    {
        LotRecord& r = lot.record;
        const QDate act = r.date.addDays(-random.between(10, 200));
        const QString actNumber = QString::number(random.between(100, 2500));
        switch (plan.use) {
        case LotUse::House:
        case LotUse::Village: {
            const Person owner = randomPerson(random, random.chance(0.4));
            addOwner(lot, ownerId, owner.fullName(), random.chance(0.12) ? attorney(random, r.date) : QString());
            if (random.chance(0.35)) {
                const Person spouse = relative(random, owner, !owner.female);
                addOwner(lot, ownerId, spouse.fullName(), random.chance(0.12) ? attorney(random, r.date) : QString());
                // Nested in the spouse's branch, so a third owner needs a second one: 0.35 × 0.25,
                // or about 9 lots in a hundred.
                if (random.chance(0.25))
                    addOwner(lot, ownerId, relative(random, owner, random.chance(0.5)).fullName());
            }
            r.customer = owner.fullName();
            static const char* const grounds[] = {
                "Договор купли-продажи от %1",
                "Свидетельство о праве на наследство по закону от %1",
                "Свидетельство о государственной регистрации права 74-АБ № %2 от %1",
                "Договор дарения от %1",
            };
            r.docs = QStringLiteral("Постановление главы города № %1 от %2").arg(actNumber, dateText(act));
            if (random.chance(0.7)) {
                QString ground = QString::fromUtf8(grounds[random.next() % std::size(grounds)]);
                const QString earlier = dateText(act.addDays(-random.between(30, 2000)));
                const QString certificate = QString::number(random.between(100000, 999999));
                // replace() does nothing where a text lacks "%2", so the four grounds can share
                // this line although one of them alone takes a certificate number.
                ground.replace(QLatin1String("%1"), earlier).replace(QLatin1String("%2"), certificate);
                r.docs += QStringLiteral("\r\n") + ground;
            }
            if (plan.use == LotUse::Village) {
                r.target = QStringLiteral("Для ведения личного подсобного хозяйства");
                r.info = random.chance(0.5) ? QStringLiteral("На участке расположен жилой дом, огород.")
                                            : QStringLiteral("Участок используется под огород.");
            } else {
                r.target = random.chance(0.6) ? QStringLiteral("Для эксплуатации индивидуального жилого дома")
                                              : QStringLiteral("Для индивидуального жилищного строительства");
                static const char* const infos[] = {
                    "На участке расположен индивидуальный жилой дом с надворными постройками.",
                    "Участок огорожен, на участке жилой дом и баня.",
                    "Участок свободен от застройки, огорожен частично.",
                };
                r.info = QString::fromUtf8(infos[random.next() % std::size(infos)]);
            }
            break;
        }
        case LotUse::Business: {
            const QString firm = random.pick(firms());
            // Drawn even if no power of attorney follows and the name goes unused.
            const Person director = randomPerson(random, random.chance(0.3));
            addOwner(lot, ownerId, firm,
                     random.chance(0.5) ? attorney(random, r.date) + QStringLiteral(" (") + director.shortName() + QLatin1Char(')') : QString());
            r.customer = firm;
            static const char* const targets[] = {
                "Для размещения магазина",      "Для эксплуатации производственной базы",
                "Для размещения склада",        "Для размещения автостоянки",
                "Для эксплуатации административного здания",
            };
            r.target = QString::fromUtf8(targets[random.next() % std::size(targets)]);
            const QString lease = QString::number(random.between(10, 900));
            const QString leaseDate = dateText(act.addDays(random.between(5, 40)));
            r.docs = QStringLiteral("Распоряжение главы города № %1-р от %2\r\nДоговор аренды земельного участка № %3 от %4")
                         .arg(actNumber, dateText(act), lease, leaseDate);
            r.info = random.chance(0.5) ? QStringLiteral("На участке расположено нежилое здание.")
                                        : QStringLiteral("Участок огорожен, на участке склад и гараж.");
            break;
        }
        case LotUse::Institution: {
            struct Kind {
                const char* name;
                const char* building;
                const char* target;
            };
            static const Kind kinds[] = {
                {"МОУ «Средняя общеобразовательная школа № %1»", "школы", "Для эксплуатации здания школы"},
                {"МДОУ «Детский сад № %1»", "детского сада", "Для эксплуатации здания детского сада"},
                {"МУЗ «Городская поликлиника № %1»", "поликлиники", "Для эксплуатации здания поликлиники"},
            };
            const std::size_t kind = random.next() % std::size(kinds);
            // Each kind counts on its own in the order of the lots: the first school is № 1, and
            // so is the first kindergarten. A further kind needs another slot in m_institutions.
            const QString name = QString::fromUtf8(kinds[kind].name).arg(++m_institutions[kind]);
            addOwner(lot, ownerId, name);
            r.customer = name;
            r.target = QString::fromUtf8(kinds[kind].target);
            const QString order = QString::number(random.between(10, 500));
            const QString orderDate = dateText(act.addDays(random.between(5, 40)));
            r.docs = QStringLiteral("Постановление главы города № %1 от %2\r\nРаспоряжение КУМИ № %3 от %4")
                         .arg(actNumber, dateText(act), order, orderDate);
            r.info = QStringLiteral("На участке расположено здание %1 и спортивная площадка.").arg(QString::fromUtf8(kinds[kind].building));
            break;
        }
        case LotUse::Substation: {
            const QString name = QStringLiteral("ОАО «Горэлектросеть»");
            addOwner(lot, ownerId, name, attorney(random, r.date));
            r.customer = name;
            r.target = QStringLiteral("Для эксплуатации трансформаторной подстанции");
            r.docs = QStringLiteral("Распоряжение главы города № %1-р от %2").arg(actNumber, dateText(act));
            // The number follows from the cell, not from a draw: cell 7 gives ТП-107.
            r.info = QStringLiteral("На участке расположена трансформаторная подстанция ТП-%1.").arg(100 + plan.cellIndex);
            break;
        }
        }
    }

    TownPlan& m_plan;
    Town& m_town;
    TownRandom m_random;
    SheetIndex m_sheets;
    // One address per lot, under the same index as m_town.lots.
    std::vector<QString> m_addresses;
    int m_institutions[3] = {0, 0, 0};
};

} // namespace

// Appends to both vectors, so they should be empty beforehand; a second call would list the sheets
// twice.
void addSheets(Town& town)
{
    addGrid(town.border, Sheet500Size, town.sheets500, &sheet500Name);
    addGrid(town.border, Sheet2000Size, town.sheets2000, &sheet2000Name);
}

void addRecords(TownPlan& plan, std::uint64_t seed)
{
    Records(plan, seed).fill();
}

} // namespace demotown
