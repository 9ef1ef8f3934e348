/*
 * Turns the layout's file offsets for the title species into the CPU addresses and image bytes
 * that a run of the title screen is given as its cue.
 */
#include "preview/titlescreenrun.h"

#include "core/cartridge.h"

namespace Preview
{

std::optional<TitleCue> TitleCueOf(const Layout& layout, const Bytes& image)
{
    // The bound on the start keeps the species read below inside the image.
    if (!layout.record || !layout.record->start || !layout.titleSpeciesVariable ||
        *layout.record->start >= std::int64_t(image.size()))
        return std::nullopt;
    const RecordPlaces& places = *layout.record;
    // The start is the operand of ld a, n; its opcode lies one byte before.
    const std::int64_t code = *places.start - 1;
    const int bank = BankOf(code);
    // With 0x4000-byte banks, offset 0x1C021 is bank 7, address 0x4021.
    const auto address = [bank](std::int64_t offset) {
        return std::uint16_t(bank == 0 ? offset : BankSize + offset % BankSize);
    };
    // ld a, n then ld [a16], a; where an option picks, the store follows the second load.
    const std::int64_t lastLoad = places.optionStart ? *places.optionStart - 1 : code;
    const bool option = places.optionStart && *places.optionStart < std::int64_t(image.size());
    // The 5 is two bytes of load plus three of store, so storeEnd is just past the store.
    return TitleCue{.variable = *layout.titleSpeciesVariable,
                    .codeBank = bank,
                    .codeAddress = address(code),
                    .storeEnd = address(lastLoad + 5),
                    .species = image[std::size_t(*places.start)],
                    .optionSpecies = option ? std::optional(image[std::size_t(*places.optionStart)])
                                            : std::nullopt};
}

} // namespace Preview
