/*
 * Holds the word lists of the demo town and turns them into street names, people, surveyors and
 * firms. The comma-separated texts are split on first use and kept in function-local statics, so
 * references to the lists stay valid until the program ends. StreetNamer walks its lists with
 * counters, while the person functions draw from a TownRandom passed in by the caller and advance
 * its state. Results therefore depend on the order of calls and on the order and length of the
 * lists: adding or moving a name can change the town that a given seed produces.
 */
#include "tools/demo-town/TownNames.h"

#include <QStringList>
#include <stdexcept>

namespace demotown {

namespace {

// A comma is the separator and cannot be part of a name, while spaces and hyphens survive: "Карла
// Маркса" stays one entry. Adjacent literals are joined by the compiler, so a source line followed
// by another must end with a comma, or the last name of one and the first of the next would merge.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

const QStringList& genitiveStreetNames()
{
    static const QStringList list = words(
        "Ленина,Мира,Гагарина,Пушкина,Победы,Лермонтова,Чехова,Гоголя,Толстого,Некрасова,"
        "Горького,Маяковского,Кирова,Чапаева,Калинина,Куйбышева,Жукова,Суворова,Кутузова,"
        "Ломоносова,Менделеева,Циолковского,Королёва,Титова,Тургенева,Островского,Крылова,"
        "Есенина,Шолохова,Матросова,Космонавтов,Строителей,Энтузиастов,Металлургов,Шахтёров,"
        "Геологов,Свободы,Труда,Дружбы,Карла Маркса,Фридриха Энгельса,Розы Люксембург,"
        "Клары Цеткин,8 Марта,1 Мая,Челюскинцев,Декабристов,Комсомола,Свердлова,Луначарского,"
        "Бажова,Мамина-Сибиряка,Белинского,Радищева,Герцена,Чкалова,Ватутина,Достоевского,"
        "Блока,Тимирязева,Мичурина,Павлова,Попова,Курчатова,Гастелло,Фурманова,Щорса,"
        "Тельмана,Шевченко,Зои Космодемьянской,Ульяны Громовой,Олега Кошевого,Фрунзе,"
        "Дзержинского,Урицкого,Володарского,Орджоникидзе,Крупской,Коммунаров,Партизан,"
        "Героев Труда,Ветеранов,Пограничников,Танкистов,Лётчиков,Связистов,Машиностроителей,"
        "Энергетиков,Железнодорожников,Нахимова,Ушакова,Багратиона,Пирогова,Сеченова");
    return list;
}

// Adjectives as (feminine, masculine) pairs: "ул. Садовая", "пер. Садовый".
const QStringList& feminineAdjectives()
{
    static const QStringList list = words(
        "Садовая,Лесная,Полевая,Школьная,Зелёная,Солнечная,Речная,Луговая,Береговая,Заводская,"
        "Рабочая,Новая,Молодёжная,Южная,Северная,Восточная,Западная,Центральная,Советская,"
        "Первомайская,Октябрьская,Комсомольская,Пионерская,Кооперативная,Вокзальная,"
        "Железнодорожная,Весенняя,Цветочная,Вишнёвая,Рябиновая,Берёзовая,Сосновая,Кедровая,"
        "Тополиная,Липовая,Ключевая,Озёрная,Родниковая,Степная,Торговая,Почтовая,Больничная,"
        "Спортивная,Парковая,Тихая,Мирная,Светлая,Гаражная,Нагорная,Подгорная");
    return list;
}

const QStringList& masculineAdjectives()
{
    static const QStringList list = words(
        "Садовый,Лесной,Полевой,Школьный,Зелёный,Солнечный,Речной,Луговой,Береговой,Заводской,"
        "Рабочий,Новый,Молодёжный,Южный,Северный,Восточный,Западный,Центральный,Советский,"
        "Первомайский,Октябрьский,Комсомольский,Пионерский,Кооперативный,Вокзальный,"
        "Железнодорожный,Весенний,Цветочный,Вишнёвый,Рябиновый,Берёзовый,Сосновый,Кедровый,"
        "Тополиный,Липовый,Ключевой,Озёрный,Родниковый,Степной,Торговый,Почтовый,Больничный,"
        "Спортивный,Парковый,Тихий,Мирный,Светлый,Гаражный,Нагорный,Подгорный");
    return list;
}

// Far shorter than the other two pools, so ordinals come early here: the eighth highway of a
// StreetNamer is already "2-е Московское".
const QStringList& neuterAdjectives()
{
    static const QStringList list = words("Московское,Северное,Южное,Объездное,Промышленное,Заводское,Сибирское");
    return list;
}

// The values index StreetNamer::m_adjectives, which has three slots; a further gender needs a
// larger array there.
enum class Gender { Feminine, Masculine, Neuter };

// Lane, avenue, boulevard and passage share the masculine default. An unknown key lands there too,
// without an error; streetMarking() is the function that rejects it.
Gender genderOf(int markingId)
{
    switch (markingId) {
    case Marking::Street:
        return Gender::Feminine;
    case Marking::Highway:
        return Gender::Neuter;
    default:
        return Gender::Masculine;
    }
}

// `round` tells how many times the pool has been used up: 0 leaves the adjective bare, 1 gives
// "2-я Садовая" or "2-й Садовый". Numbering starts at 2 because the bare name stands for the
// first.
QString withOrdinal(const QString& adjective, std::size_t round, Gender gender)
{
    if (round == 0)
        return adjective;
    const char* ending = gender == Gender::Feminine ? "я" : gender == Gender::Masculine ? "й" : "е";
    return QStringLiteral("%1-%2 %3").arg(round + 1).arg(QString::fromUtf8(ending), adjective);
}

// One row serves two purposes: `son` and `daughter` give patronymics, and `name` doubles as the
// pool of male first names in relative().
struct FatherName {
    const char* name;
    const char* son;
    const char* daughter;
};

const FatherName fatherNames[] = {
    {"Иван", "Иванович", "Ивановна"},
    {"Пётр", "Петрович", "Петровна"},
    {"Сергей", "Сергеевич", "Сергеевна"},
    {"Алексей", "Алексеевич", "Алексеевна"},
    {"Николай", "Николаевич", "Николаевна"},
    {"Владимир", "Владимирович", "Владимировна"},
    {"Александр", "Александрович", "Александровна"},
    {"Михаил", "Михайлович", "Михайловна"},
    {"Андрей", "Андреевич", "Андреевна"},
    {"Дмитрий", "Дмитриевич", "Дмитриевна"},
    {"Виктор", "Викторович", "Викторовна"},
    {"Юрий", "Юрьевич", "Юрьевна"},
    {"Анатолий", "Анатольевич", "Анатольевна"},
    {"Василий", "Васильевич", "Васильевна"},
    {"Геннадий", "Геннадьевич", "Геннадьевна"},
    {"Евгений", "Евгеньевич", "Евгеньевна"},
    {"Олег", "Олегович", "Олеговна"},
    {"Павел", "Павлович", "Павловна"},
    {"Григорий", "Григорьевич", "Григорьевна"},
    {"Борис", "Борисович", "Борисовна"},
    {"Константин", "Константинович", "Константиновна"},
    {"Фёдор", "Фёдорович", "Фёдоровна"},
    {"Игорь", "Игоревич", "Игоревна"},
    {"Валерий", "Валерьевич", "Валерьевна"},
};

const QStringList& femaleFirstNames()
{
    static const QStringList list = words(
        "Анна,Мария,Елена,Ольга,Татьяна,Наталья,Ирина,Светлана,Галина,Людмила,Валентина,Нина,"
        "Екатерина,Любовь,Надежда,Вера,Тамара,Лидия,Зинаида,Марина");
    return list;
}

// The masculine forms are stored and feminineSurname() derives the others. A new surname has to
// end in "ий" or take a plain "а" in the feminine, as there are no other branches.
const QStringList& maleSurnames()
{
    static const QStringList list = words(
        "Иванов,Петров,Сидоров,Смирнов,Кузнецов,Попов,Васильев,Соколов,Михайлов,Новиков,"
        "Фёдоров,Морозов,Волков,Алексеев,Лебедев,Семёнов,Егоров,Павлов,Козлов,Степанов,"
        "Николаев,Орлов,Андреев,Макаров,Никитин,Захаров,Зайцев,Соловьёв,Борисов,Яковлев,"
        "Григорьев,Романов,Воробьёв,Сергеев,Кузьмин,Фролов,Александров,Дмитриев,Королёв,Гусев,"
        "Киселёв,Ильин,Максимов,Поляков,Сорокин,Виноградов,Ковалёв,Белов,Медведев,Антонов,"
        "Тарасов,Жуков,Баранов,Филиппов,Комаров,Давыдов,Беляев,Герасимов,Богданов,Осипов,"
        "Матвеев,Титов,Марков,Миронов,Крылов,Куликов,Карпов,Власов,Мельников,Денисов,"
        "Гаврилов,Тихонов,Казаков,Афанасьев,Данилов,Савельев,Тимофеев,Фомин,Чернов,Абрамов,"
        "Мартынов,Ефимов,Федотов,Щербаков,Назаров,Калинин,Исаев,Быков,Маслов,Родионов,"
        "Коновалов,Лазарев,Воронин,Климов,Филатов,Пономарёв,Голубев,Кудрявцев,Прохоров,Наумов,"
        "Покровский,Никольский,Петровский,Вишневский,Островский,Рождественский");
    return list;
}

// Покровский loses two letters and becomes Покровская, Иванов becomes Иванова. relative() relies
// on different surnames giving different results, because it finds the masculine form by comparing
// these.
QString feminineSurname(const QString& surname)
{
    if (surname.endsWith(QStringLiteral("ий")))
        return surname.chopped(2) + QStringLiteral("ая");
    return surname + QStringLiteral("а");
}

} // namespace

const std::vector<DistrictName>& districtNames()
{
    static const std::vector<DistrictName> list = [] {
        std::vector<DistrictName> out;
        const QStringList names = words("Центральный,Ленинский,Октябрьский,Кировский,Заречный,"
                                        "Железнодорожный,Советский,Северный,Промышленный");
        // These names end in "ый" or "ий", so swapping the last two letters for "ого" is enough:
        // Заречный gives Заречного. A name with another ending would need its genitive written
        // out.
        for (const QString& name : names)
            out.push_back({name, name.chopped(2) + QStringLiteral("ого")});
        return out;
    }();
    return list;
}

const std::vector<QString>& villageNames()
{
    static const std::vector<QString> list = [] {
        const QStringList names = words("Берёзовка,Сосновка,Южный,Заречье,Луговое,Каменка");
        return std::vector<QString>(names.begin(), names.end());
    }();
    return list;
}

const StreetMarking& streetMarking(int id)
{
    static const std::vector<StreetMarking> list = {
        {Marking::Street, QStringLiteral("ул.")},    {Marking::Lane, QStringLiteral("пер.")},
        {Marking::Avenue, QStringLiteral("пр-т")},   {Marking::Boulevard, QStringLiteral("б-р")},
        {Marking::Passage, QStringLiteral("пр.")},   {Marking::Highway, QStringLiteral("ш.")},
    };
    for (const StreetMarking& m : list)
        if (m.id == id)
            return m;
    // An id outside the six keys is a caller's error and must not end up as an address without an
    // abbreviation.
    throw std::out_of_range("unknown street marking");
}

QString StreetNamer::next(int markingId)
{
    const QStringList& genitives = genitiveStreetNames();
    const Gender gender = genderOf(markingId);
    // The order of the tests matters. A highway stops at the first one and uses up no turn; the
    // other kinds share m_turn, where even turns take a genitive name and odd ones an adjective.
    // Calls for street, street, lane, lane give "Ленина", "Садовая", "Мира", "Садовый". Once the
    // genitive names run out, the last test sends the even turns to the adjectives too, since
    // genitive names are not repeated with ordinals.
    const bool adjective = gender == Gender::Neuter || m_turn++ % 2 == 1 || m_genitive >= std::size_t(genitives.size());
    if (!adjective)
        return genitives[int(m_genitive++)];
    const QStringList& pool = gender == Gender::Feminine ? feminineAdjectives()
        : gender == Gender::Masculine                    ? masculineAdjectives()
                                                         : neuterAdjectives();
    // Each gender has its own counter, so lanes start at the head of their pool whatever the
    // streets have used. With 7 neuter adjectives, n = 9 gives index 2 in round 1: "2-е Южное".
    const std::size_t n = m_adjectives[int(gender)]++;
    const std::size_t size = std::size_t(pool.size());
    return withOrdinal(pool[int(n % size)], n / size, gender);
}

QString Person::fullName() const
{
    return surname + QLatin1Char(' ') + firstName + QLatin1Char(' ') + patronymic;
}

QString Person::shortName() const
{
    return surname + QLatin1Char(' ') + firstName.left(1) + QLatin1Char('.') + patronymic.left(1) + QLatin1Char('.');
}

Person randomPerson(TownRandom& random, bool female)
{
    const QStringList& surnames = maleSurnames();
    const QString surname = surnames[int(random.next() % std::uint64_t(surnames.size()))];
    // The surname comes straight from the masculine list, so the temporary person is marked male;
    // relative() then skips its search and just puts the surname into the wanted gender.
    return relative(random, Person{surname, {}, {}, false}, female);
}

// The result shares nothing but the surname: patronymic and first name are drawn afresh, so it
// suits a spouse as well as a child. There are two draws, the father first and the first name
// second; swapping them would change the people of a seeded town.
Person relative(TownRandom& random, const Person& person, bool female)
{
    QString maleSurname = person.surname;
    // For a woman the masculine form is found by inflecting the list until one entry matches:
    // Иванова leads back to Иванов. If none matches, the surname stays as given.
    if (person.female)
        for (const QString& s : maleSurnames())
            if (feminineSurname(s) == person.surname) {
                maleSurname = s;
                break;
            }
    const FatherName& father = fatherNames[random.next() % std::size(fatherNames)];
    Person out;
    out.female = female;
    out.surname = female ? feminineSurname(maleSurname) : maleSurname;
    out.patronymic = QString::fromUtf8(female ? father.daughter : father.son);
    if (female) {
        const QStringList& names = femaleFirstNames();
        out.firstName = names[int(random.next() % std::uint64_t(names.size()))];
    } else {
        out.firstName = QString::fromUtf8(fatherNames[random.next() % std::size(fatherNames)].name);
    }
    return out;
}

const std::vector<QString>& surveyors()
{
    // Copied into a std::vector because TownRandom::pick() takes one.
    static const std::vector<QString> list = [] {
        const QStringList names = words("Петров А.В.,Смирнова Е.Н.,Кузнецов Д.С.,Васильева О.И.,"
                                        "Морозов П.А.,Николаев С.Г.,Белова Т.М.");
        return std::vector<QString>(names.begin(), names.end());
    }();
    return list;
}

const std::vector<QString>& firms()
{
    static const std::vector<QString> list = [] {
        const QStringList names = words(
            "ООО «Стройсервис»,ООО «Уралтехснаб»,ЗАО «Металлист»,ООО «Торговый дом «Восход»»,"
            "ОАО «Хлебокомбинат»,ООО «Автотранс»,ООО «Агрокомплекс»,ИП Сорокин В.А.,"
            "ООО «Лесопромышленная компания»,МУП «Водоканал»,ООО «Фармация»,ЗАО «Строймонтаж»");
        return std::vector<QString>(names.begin(), names.end());
    }();
    return list;
}

} // namespace demotown
