#include "picturelayout.h"

#include "codeform.h"

namespace
{

constexpr InternalSpeciesByte MewByte = 0x15;

} // namespace

int PictureBanks::BankOf(InternalSpeciesByte species) const
{
    for (std::size_t i = 0; i < ruleCount && i < MaxRules; ++i) {
        const PictureBankRule& rule = rules[i];
        const bool holds = rule.test == PictureBankRule::Test::Equal ? species == rule.limit
                                                                     : species < rule.limit;
        if (holds)
            return rule.bank;
    }
    return otherwise;
}

PicturePlaces UsualPicturePlaces()
{
    using Test = PictureBankRule::Test;
    PictureBanks banks;
    banks.rules = {{{Test::Equal, MewByte, 0x01},
                    {Test::Equal, 0xB6, 0x0B},
                    {Test::Below, 0x1F, 0x09},
                    {Test::Below, 0x4A, 0x0A},
                    {Test::Below, 0x74, 0x0B},
                    {Test::Below, 0x99, 0x0C}}};
    banks.ruleCount = 6;
    banks.otherwise = 0x0D;
    return {.headers = 0x383DE, .headerSize = 28, .mewHeader = 0x425B, .banks = banks};
}

PicturePlaces FindPicturePlaces(std::span<const std::uint8_t> image)
{
    if (!HeaderChecksumIsRight(image))
        return UsualPicturePlaces();
    return UsualPicturePlaces();
}
