#include "core/layout.h"

#include "core/cartridge.h"
#include "core/codeform.h"

namespace
{

// The title screen's pick of its next species: and $f / ld c, a / ld b, 0 / ld hl, T /
// add hl, bc / ld a, [hl] / ld hl, W / cp [hl] / jr z, .loop / ld [hl], a / call L.
constexpr int Any = CodeForm::Any;
constexpr CodeForm PickNextSpecies{0xE6, 0x0F, 0x4F, 0x06, 0x00, 0x21, Any,  Any,  0x09, 0x7E,
                                   0x21, Any,  Any,  0xBE, 0x28, Any,  0x77, 0xCD, Any,  Any};
constexpr std::int64_t TableOperand = 6;
constexpr std::int64_t SpeciesVariableOperand = 11;
constexpr std::int64_t LoaderOperand = 18;

// The first species shown: ld a, n / ld [W], a / call L, with the W and L of the pick above.
CodeForm ShowFirstSpecies(std::uint16_t variable, std::uint16_t loader)
{
    return {0x3E, Any, 0xEA, variable & 0xFF, variable >> 8, 0xCD, loader & 0xFF, loader >> 8};
}

// Where one of the game's options picks the first species, the load above comes after
// ld a, n / jr z, +2: the game shows the n of this load by default, the other one when the
// option is on.
constexpr CodeForm ChooseFirstSpecies{0x3E, Any, 0x28, 0x02};
constexpr std::int64_t ChoiceLength = 4;

// The file offset of a table of count bytes at a bank address, when it lies wholly in that
// bank and in the image.
std::optional<std::int64_t> TableOffset(std::span<const std::uint8_t> image, int bank,
                                        std::uint16_t address, std::int64_t count)
{
    const std::optional<std::int64_t> last = FileOffsetOf(bank, address + count - 1);
    const std::optional<std::int64_t> first = FileOffsetOf(bank, address);
    if (!first || !last || *last - *first != count - 1 || *last >= std::int64_t(image.size()))
        return std::nullopt;
    return first;
}

// Where the retail games keep the title screen's species.
constexpr std::uint16_t UsualTitleSpeciesVariable = 0xCD3D;

struct TitleCode {
    RecordPlaces places;
    std::uint16_t variable = 0;
};

std::optional<TitleCode> FindTitleCode(std::span<const std::uint8_t> image)
{
    const FormSearch pick = FindOnce(image, PickNextSpecies, 0, std::int64_t(image.size()));
    if (!pick.found())
        return std::nullopt;
    const int bank = BankOf(pick.offset);
    const std::optional<std::int64_t> rotation =
        TableOffset(image, bank, WordAt(image, pick.offset + TableOperand), GameRotationEntries);
    if (!rotation)
        return std::nullopt;

    const std::uint16_t variable = WordAt(image, pick.offset + SpeciesVariableOperand);
    RecordPlaces places{.start = std::nullopt, .optionStart = std::nullopt, .rotation = *rotation};
    const CodeForm first = ShowFirstSpecies(variable, WordAt(image, pick.offset + LoaderOperand));
    const FormSearch shown = FindOnce(image, first, bank * BankSize, (bank + 1) * BankSize);
    if (shown.found()) {
        places.start = shown.offset + 1;
        if (shown.offset - ChoiceLength >= bank * BankSize &&
            ChooseFirstSpecies.MatchesAt(image, shown.offset - ChoiceLength)) {
            places.optionStart = places.start;
            places.start = shown.offset - ChoiceLength + 1;
        }
    }
    return TitleCode{places, variable};
}

} // namespace

Layout FindLayout(std::span<const std::uint8_t> image)
{
    Layout layout;
    layout.pictures = FindPicturePlaces(image);
    layout.speciesNames = FindNameTable(image);
    if (const std::optional<TitleCode> code = FindTitleCode(image)) {
        layout.recordSource = RecordSource::Code;
        layout.record = code->places;
        layout.titleSpeciesVariable = code->variable;
    } else if (!HeaderChecksumIsRight(image)) {
        layout.recordSource = RecordSource::UsualPlaces;
        layout.record = UsualRecordPlaces();
        layout.titleSpeciesVariable = UsualTitleSpeciesVariable;
    }
    return layout;
}
