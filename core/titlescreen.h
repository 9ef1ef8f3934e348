#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "core/romimage.h"
#include "core/species.h"

// The title screen's record: the species it shows first and its rotation list, where an
// image keeps them, read and written.

// The game's rotation list; Rotalyn edits all but its last entry, which it keeps as the file
// holds it.
inline constexpr int GameRotationEntries = 16;
inline constexpr int EditedRotationEntries = GameRotationEntries - 1;

// An entry of the record: the first species shown, or rotation entry 1..15.
class Entry
{
public:
    static constexpr int Count = 1 + EditedRotationEntries;

    // The first species.
    constexpr Entry() = default;
    static constexpr Entry First() { return Entry(0); }
    // number in 1..EditedRotationEntries
    static constexpr Entry Rotation(int number) { return Entry(number); }
    // The first species, then the rotation list in order.
    static constexpr std::array<Entry, Count> All()
    {
        std::array<Entry, Count> all{First()};
        for (int number = 1; number <= EditedRotationEntries; ++number)
            all[std::size_t(number)] = Rotation(number);
        return all;
    }

    constexpr bool isFirst() const { return m_index == 0; }
    // 1..15 for a rotation entry, 0 for the first species.
    constexpr int rotationNumber() const { return m_index; }
    // 0..Count-1, for arrays kept by entry.
    constexpr std::size_t index() const { return std::size_t(m_index); }
    constexpr bool operator==(const Entry&) const = default;

private:
    constexpr explicit Entry(int index) : m_index(index) {}
    int m_index = 0;
};

// Each entry holds a DisplayIndex, or nothing where its byte names no species (or lies past
// the end of the image, or has no known place). Written back, nothing leaves the byte as it
// is.
struct TitleScreenRecord {
    std::array<std::optional<DisplayIndex>, Entry::Count> species{};

    std::optional<DisplayIndex>& operator[](Entry entry) { return species[entry.index()]; }
    const std::optional<DisplayIndex>& operator[](Entry entry) const
    {
        return species[entry.index()];
    }
    bool operator==(const TitleScreenRecord&) const = default;
};

// Where an image keeps its record.
struct RecordPlaces {
    // Nothing where the code that shows the first species cannot be read: that entry is then
    // neither shown nor written.
    std::optional<std::int64_t> start;
    // Where the code picks its first species by one of the game's options: the species it
    // shows when that option is on. The entry shows start, the species taken by default, and
    // is written to both.
    std::optional<std::int64_t> optionStart;
    // The game's rotation list, all GameRotationEntries of it.
    std::int64_t rotation = 0;
    constexpr bool operator==(const RecordPlaces&) const = default;

    constexpr std::optional<std::int64_t> OffsetOf(Entry entry) const
    {
        if (entry.isFirst())
            return start;
        return rotation + entry.rotationNumber() - 1;
    }
    // Every place a save writes the entry to, the one it is read from first.
    constexpr std::array<std::optional<std::int64_t>, 2> WrittenOffsetsOf(Entry entry) const
    {
        if (entry.isFirst())
            return {start, start ? optionStart : std::nullopt};
        return {OffsetOf(entry), std::nullopt};
    }
    // The rotation list's last entry, which is never written.
    constexpr std::int64_t kept() const { return rotation + GameRotationEntries - 1; }
    // One past the last byte that a save may write: the least size of an image that can be
    // saved. The kept entry may lie past it.
    constexpr std::int64_t end() const
    {
        return std::max(
            {rotation + EditedRotationEntries, start.value_or(0) + 1, optionStart.value_or(0) + 1});
    }
};

// Where the retail games keep the record; an image's own code may say otherwise.
inline constexpr std::int32_t StartSpeciesOffset = 0x4399;
inline constexpr std::int32_t RotationListOffset = 0x4588;
constexpr RecordPlaces UsualRecordPlaces()
{
    return {
        .start = StartSpeciesOffset, .optionStart = std::nullopt, .rotation = RotationListOffset};
}

TitleScreenRecord ReadTitleScreenRecord(const RomImage& image, const RecordPlaces& places);

// What the user chose: an entry holds the species picked for it, in its list or by a draw,
// and nothing where nobody chose. Only chosen entries are ever written.
using Choices = TitleScreenRecord;

// Writes each chosen entry to every place it is written to (the first species to both of its
// loads) that lies in the image; the rest stays as it is. The one way choices become bytes,
// for a save, a patch and a preview alike.
void ApplyChoices(RomImage& image, const RecordPlaces& places, const Choices& chosen);
