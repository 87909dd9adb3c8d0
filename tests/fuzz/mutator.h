// Seeded damage to numbers, names, XML and bytes. One seed gives the same damage on every machine.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

class TiXmlElement;

// Call it once to a statement, or inside braces: a function's arguments have no fixed order.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    uint32_t Below(size_t limit) { return static_cast<uint32_t>(m_random() % limit); }
    bool OneIn(size_t chances) { return Below(chances) == 0; }
    template <class Choices>
    auto Pick(const Choices& choices) {
        return choices[Below(std::size(choices))];
    }

    // Of any magnitude, and often at the edge of a type.
    int32_t Number();
    // A length, count or offset, which once in so many chances is a lie.
    uint32_t Field(uint32_t honest, size_t chances);
    // A path that climbs out, a device, a format string, a very long text and the like.
    std::string Name();

    // Edits attributes, texts and the tree of a well-formed element. The result mostly still is one.
    std::string Xml(const std::string& xml);
    std::string Bytes(std::string bytes);

private:
    std::string ValueLike(const std::string& value);
    void Edit(TiXmlElement& element);
    void Repeat(TiXmlElement& element);
    void Nest(TiXmlElement& element);
    void Magnify(TiXmlElement& element);

    std::mt19937 m_random;
};

// What Name aims at, on every level above the temporary folder and at the root of the drive.
inline constexpr char kVictimName[] = "victim.png";
