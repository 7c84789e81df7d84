#pragma once
// Russian names of the demo town: districts, settlements, streets, people, firms and the
// wording of its documents.
#include "tools/demo-town/TownRandom.h"
#include <QString>
#include <vector>

namespace demotown {

struct DistrictName {
    QString name;       // "Ленинский"
    QString genitive;   // "Ленинского"
};
const std::vector<DistrictName>& districtNames();
const std::vector<QString>& villageNames();

// Street kinds: the key and the abbreviation printed before the name.
struct StreetMarking {
    int id;
    QString abbreviation;
};
namespace Marking {
constexpr int Street = 1;    // "ул."
constexpr int Lane = 2;      // "пер."
constexpr int Avenue = 3;    // "пр-т"
constexpr int Boulevard = 4; // "б-р"
constexpr int Passage = 5;   // "пр."
constexpr int Highway = 6;   // "ш."
} // namespace Marking
const StreetMarking& streetMarking(int id);

// Gives street names in a fixed order, each name once: names of people and events fit every
// kind and alternate with adjectives in the gender of the kind; when a pool runs out the
// adjectives come again with ordinals ("2-я Садовая").
class StreetNamer {
public:
    QString next(int markingId);

private:
    std::size_t m_turn = 0;
    std::size_t m_genitive = 0;
    std::size_t m_adjectives[3] = {0, 0, 0};
};

struct Person {
    QString surname;
    QString firstName;
    QString patronymic;
    bool female = false;
    // "Иванов Иван Петрович"
    QString fullName() const;
    // "Иванов И.П."
    QString shortName() const;
};
Person randomPerson(TownRandom& random, bool female);
// A family member with the person's surname (in the right gender).
Person relative(TownRandom& random, const Person& person, bool female);

// Surveyors of the office, as the lot card's "Геодезист" holds them.
const std::vector<QString>& surveyors();
// Firms that hold land.
const std::vector<QString>& firms();

} // namespace demotown
