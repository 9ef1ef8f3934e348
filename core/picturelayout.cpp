#include "core/picturelayout.h"

#include <algorithm>

#include "core/cartridge.h"
#include "core/codeform.h"

namespace
{

constexpr int Any = CodeForm::Any;

// GetMonHeader's read of a species' header: ld bc, entry size / ld hl, table /
// call AddNTimes.
constexpr CodeForm HeaderTableRead{0x01, Any, Any, 0x21, Any, Any, 0xCD, Any, Any};
constexpr std::int64_t EntrySizeOperand = 1;
constexpr std::int64_t TableOperand = 4;

// The switch to the table's bank: ld a, bank / ldh [hLoadedROMBank], a / ld [rROMB], a.
constexpr CodeForm BankSwitch{0x3E, Any, 0xE0, Any, 0xEA, 0x00, 0x20};
constexpr std::int64_t BankOperand = 1;
// How far before the table's read its bank switch may stand. Whatever lies between must
// run straight through, so a switch that belongs to the routine before is never taken.
constexpr std::int64_t BankSwitchReach = 0x100;

// Mew's header apart from the table: ld hl, header / ld de, wMonHeader / ld bc, size /
// ld a, bank / call FarCopyData.
constexpr CodeForm MewHeaderCopy{0x21, Any, Any,  0x11, Any,  Any, 0x01,
                                 Any,  Any, 0x3E, Any,  0xCD, Any, Any};
constexpr std::int64_t MewAddressOperand = 1;
constexpr std::int64_t MewBankOperand = 10;

// UncompressMonSprite's choice of a bank on the species byte: ld a, [species] / ld b, a,
// then steps of cp limit / ld a, bank / jr z or jr c to .GotBank, each after the first
// led by ld a, b, and a last ld a, bank that falls into .GotBank.
constexpr CodeForm BankChoice{0xFA, Any, Any, 0x47, 0xFE, Any, 0x3E, Any};
constexpr std::int64_t FirstStep = 4;
constexpr CodeForm EqualStep{0xFE, Any, 0x3E, Any, 0x28, Any};
constexpr CodeForm BelowStep{0xFE, Any, 0x3E, Any, 0x38, Any};
constexpr std::int64_t LimitOperand = 1, StepBankOperand = 3, JumpOperand = 5;
constexpr CodeForm NextStep{0x78};
constexpr CodeForm LastBank{0x3E, Any};

// Instruction lengths by opcode, of those longer than one byte, and the opcodes after which
// the next instruction does not run: jr, jp, ret, reti, jp hl.
constexpr std::array<std::uint8_t, 16> ThreeByteOpcodes{
    0x01, 0x08, 0x11, 0x21, 0x31, 0xC2, 0xC4, 0xCA, 0xCC, 0xCD, 0xD2, 0xD4, 0xDA, 0xDC, 0xEA, 0xFA};
constexpr std::array<std::uint8_t, 26> TwoByteOpcodes{
    0x06, 0x0E, 0x10, 0x16, 0x1E, 0x20, 0x26, 0x28, 0x2E, 0x30, 0x36, 0x38, 0x3E,
    0xC6, 0xCB, 0xCE, 0xD6, 0xDE, 0xE0, 0xE6, 0xE8, 0xEE, 0xF0, 0xF6, 0xF8, 0xFE};
constexpr std::array<std::uint8_t, 5> RunEnds{0x18, 0xC3, 0xC9, 0xD9, 0xE9};

template <std::size_t N> bool IsIn(const std::array<std::uint8_t, N>& set, std::uint8_t opcode)
{
    return std::find(set.begin(), set.end(), opcode) != set.end();
}

// Whether the code from one offset runs straight to the other, instruction by instruction.
bool RunsStraightTo(std::span<const std::uint8_t> code, std::int64_t from, std::int64_t to)
{
    while (from < to) {
        const std::uint8_t opcode = code[std::size_t(from)];
        if (IsIn(RunEnds, opcode))
            return false;
        from += IsIn(ThreeByteOpcodes, opcode) ? 3 : IsIn(TwoByteOpcodes, opcode) ? 2 : 1;
    }
    return from == to;
}

struct HeaderTable {
    std::int64_t offset = 0;
    std::int64_t entrySize = 0;
};

std::optional<HeaderTable> FindHeaderTable(std::span<const std::uint8_t> home)
{
    const FormSearch read = FindOnce(home, HeaderTableRead, 0, std::int64_t(home.size()));
    if (!read.found())
        return std::nullopt;
    // The nearest switch before the read is the one in force when it runs.
    int bank = 0;
    const std::int64_t nearest = std::max<std::int64_t>(0, read.offset - BankSwitchReach);
    for (std::int64_t at = read.offset - std::int64_t(BankSwitch.size()); at >= nearest; --at) {
        if (BankSwitch.MatchesAt(home, at)) {
            if (!RunsStraightTo(home, at + std::int64_t(BankSwitch.size()), read.offset))
                return std::nullopt;
            bank = home[std::size_t(at + BankOperand)];
            break;
        }
    }
    // With no switch found, only a table in the home bank can be told.
    const std::optional<std::int64_t> offset =
        FileOffsetOf(bank, WordAt(home, read.offset + TableOperand));
    if (!offset)
        return std::nullopt;
    return HeaderTable{*offset, WordAt(home, read.offset + EntrySizeOperand)};
}

std::optional<std::int64_t> FindMewHeader(std::span<const std::uint8_t> home)
{
    const FormSearch copy = FindOnce(home, MewHeaderCopy, 0, std::int64_t(home.size()));
    if (!copy.found())
        return std::nullopt;
    return FileOffsetOf(home[std::size_t(copy.offset + MewBankOperand)],
                        WordAt(home, copy.offset + MewAddressOperand));
}

// The rules of a bank choice that starts at offset, when the code there is one.
std::optional<PictureBanks> ReadBankChoice(std::span<const std::uint8_t> home, std::int64_t offset)
{
    PictureBanks banks;
    std::array<std::int64_t, PictureBanks::MaxRules> targets{};
    std::int64_t at = offset + FirstStep;
    while (true) {
        const bool equal = EqualStep.MatchesAt(home, at);
        if ((!equal && !BelowStep.MatchesAt(home, at)) || banks.ruleCount == PictureBanks::MaxRules)
            return std::nullopt;
        const auto jump = static_cast<std::int8_t>(home[std::size_t(at + JumpOperand)]);
        targets[banks.ruleCount] = at + std::int64_t(EqualStep.size()) + jump;
        banks.rules[banks.ruleCount++] = {.test = equal ? PictureBankRule::Test::Equal
                                                        : PictureBankRule::Test::Below,
                                          .limit = home[std::size_t(at + LimitOperand)],
                                          .bank = home[std::size_t(at + StepBankOperand)]};
        at += std::int64_t(EqualStep.size());
        if (!NextStep.MatchesAt(home, at))
            break;
        at += std::int64_t(NextStep.size());
    }
    if (!LastBank.MatchesAt(home, at))
        return std::nullopt;
    banks.otherwise = home[std::size_t(at + BankOperand)];
    const std::int64_t gotBank = at + std::int64_t(LastBank.size());
    const bool allToGotBank =
        std::all_of(targets.begin(), targets.begin() + std::ptrdiff_t(banks.ruleCount),
                    [&](std::int64_t target) { return target == gotBank; });
    return allToGotBank ? std::optional(banks) : std::nullopt;
}

std::optional<PictureBanks> FindPictureBanks(std::span<const std::uint8_t> home)
{
    std::optional<PictureBanks> found;
    int count = 0;
    for (std::int64_t from = 0; count < 2;) {
        const FormSearch head = FindOnce(home, BankChoice, from, std::int64_t(home.size()));
        if (head.count == 0)
            break;
        if (std::optional<PictureBanks> banks = ReadBankChoice(home, head.offset)) {
            found = banks;
            ++count;
        }
        from = head.offset + 1;
    }
    return count == 1 ? found : std::nullopt;
}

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
    const auto home = image.first(std::min(image.size(), std::size_t(BankSize)));
    PicturePlaces places;
    if (const std::optional<HeaderTable> table = FindHeaderTable(home)) {
        places.headers = table->offset;
        places.headerSize = table->entrySize;
    }
    places.mewHeader = FindMewHeader(home);
    places.banks = FindPictureBanks(home);

    // A real cartridge's code that does not read them as the game does tells nothing, and
    // a guessed place could show another picture. A hand-made image has no code to read.
    if (!HeaderChecksumIsRight(image)) {
        const PicturePlaces usual = UsualPicturePlaces();
        if (!places.headers) {
            places.headers = usual.headers;
            places.headerSize = usual.headerSize;
        }
        if (!places.mewHeader)
            places.mewHeader = usual.mewHeader;
        if (!places.banks)
            places.banks = usual.banks;
    }
    return places;
}
