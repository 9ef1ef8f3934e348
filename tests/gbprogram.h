#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include <QByteArray>

#include "tests/cartridgefixture.h"

// A small Game Boy program of the project's own that an emulator runs as it would the game:
// it holds the title screen's two code forms where the retail games have them, shows its
// first species by the form's own store into the title species variable, and draws the
// species byte as eight bars across the screen, black for a set bit, bit 7 on the left. It
// then picks another species from its table every 200 frames, as the title screen does.
struct GameBoyProgram {
    std::uint8_t species = 0x15;
    // The title's last letter, which tells Red from Blue.
    char version = 'R';
    // Where the program never reaches its title routine, the title screen never begins.
    bool reachesTitle = true;
    int size = 0x8000;
    // The header's Game Boy Color byte. Where its bit 7 is set the bars are drawn red through
    // the Color's own palettes; 0xC0 also stops the program at once on any other console, as
    // games made only for the Color do.
    std::uint8_t colorFlag = 0x00;
    // Where set, one of the game's options picks the first species, as some modifications
    // do: ld a, species / jr z, +2 / ld a, optionSpecies.
    std::optional<std::uint8_t> optionSpecies;
    bool optionOn = false;
    std::array<std::uint8_t, 16> table{0xB0, 0xB1, 0x54, 0x15, 0x83, 0x01, 0x2A, 0x40,
                                       0x0F, 0x03, 0xBE, 0x85, 0x16, 0x13, 0x4C, 0x99};

    static constexpr int Variable = 0xCD3D;
    static constexpr int Loader = 0x4524;
    static constexpr int Table = 0x4588;
    static constexpr int FirstSpeciesLoad = 0x4398;
    // Where an option picks: the flags set, then the first load.
    static constexpr int OptionChoice = FirstSpeciesLoad - 6;
    static constexpr int SetPalette = 0x4600;
    // Each bar is 16 pixels wide.
    static constexpr int BarWidth = 16;

    QByteArray bytes() const
    {
        QByteArray image(size, '\0');
        int at = 0;
        auto code = [&](std::initializer_list<int> ops) {
            for (int op : ops)
                image[at++] = char(op);
        };
        // A relative jump, given alone to code(), counts from the byte after its operand.
        auto back = [&](int target) { return (target - (at + 2)) & 0xFF; };

        at = 0x100;
        code({0x00, 0xC3, 0x50, 0x01}); // nop / jp $0150
        const char title[] = "TESTPROG";
        for (int i = 0; title[i]; ++i)
            image[0x134 + i] = title[i];
        image[0x13C] = version;
        image[0x143] = char(colorFlag);
        image[0x14A] = 0x01; // sold abroad
        WriteHeaderChecksum(image);

        at = 0x150;
        code({0xF3, 0x31, 0xFE, 0xFF}); // di / ld sp, $FFFE
        if (colorFlag == 0xC0)
            code({0xFE, 0x11, 0x20, 0xFE}); // cp $11, the Color's a at power-on / jr nz to itself
        const int first = optionSpecies ? OptionChoice : FirstSpeciesLoad;
        if (reachesTitle)
            code({0xC3, first & 0xFF, first >> 8});
        else
            code({0x18, 0xFE}); // jr to itself

        if (optionSpecies) {
            at = OptionChoice;
            if (optionOn)
                code({0xF6, 0x01}); // or 1: z reset
            else
                code({0xAF, 0x00}); // xor a / nop: z set
            code({0x3E, species, 0x28, 0x02});
        }
        at = FirstSpeciesLoad;
        code({0x3E, optionSpecies.value_or(species)}); // ld a, species
        code({0xEA, Variable & 0xFF, Variable >> 8});  // ld [variable], a
        code({0xCD, Loader & 0xFF, Loader >> 8});      // call loader
        const int main = at;
        code({0x16, 0xC8}); // ld d, 200: frames each species is shown
        const int frame = at;
        code({0xF0, 0x44, 0xFE, 0x90}); // ldh a, [rLY] / cp 144
        code({0x20, back(frame)});      // jr nz: wait for the blank
        const int blank = at;
        code({0xF0, 0x44, 0xFE, 0x90});
        code({0x28, back(blank)}); // jr z: wait for its end
        code({0x15});              // dec d
        code({0x20, back(frame)});
        const int pick = at;
        code({0xF0, 0x04}); // ldh a, [rDIV]
        // The pick of the next species, as the game has it.
        code({0xE6, 0x0F, 0x4F, 0x06, 0x00, 0x21, Table & 0xFF, Table >> 8, 0x09, 0x7E, 0x21,
              Variable & 0xFF, Variable >> 8, 0xBE});
        code({0x28, back(pick)});
        code({0x77, 0xCD, Loader & 0xFF, Loader >> 8});
        code({0x18, back(main)});

        // The loader: the species in a as eight bars.
        at = Loader;
        code({0x47, 0xF0, 0x40, 0x87}); // ld b, a / ldh a, [rLCDC] / add a, a
        code({0x30, 0x06});             // jr nc: the screen is off already
        const int waitBlank = at;
        code({0xF0, 0x44, 0xFE, 0x90});
        code({0x20, back(waitBlank)});
        code({0xAF, 0xE0, 0x40}); // xor a / ldh [rLCDC], a: screen off
        if (colorFlag & 0x80)
            code({0xCD, SetPalette & 0xFF, SetPalette >> 8});
        code({0x21, 0x00, 0x80, 0x0E, 0x10}); // tile 0 white: ld hl, $8000 / ld c, 16
        const int white = at;
        code({0x22, 0x0D});
        code({0x20, back(white)});
        code({0x0E, 0x10, 0x3D}); // tile 1 black: ld c, 16 / dec a
        const int black = at;
        code({0x22, 0x0D});
        code({0x20, back(black)});
        code({0x21, 0x00, 0x98, 0x16, 0x20}); // ld hl, $9800 / ld d, 32 rows
        const int row = at;
        code({0x78, 0x0E, 0x08}); // ld a, b / ld c, 8 bits
        const int bit = at;
        code({0x07, 0x5F, 0x3E, 0x00, 0xCE, 0x00, 0x22, 0x22, 0x7B, 0x0D});
        code({0x20, back(bit)});
        code({0x0E, 0x10, 0xAF}); // the rest of the row white
        const int pad = at;
        code({0x22, 0x0D});
        code({0x20, back(pad)});
        code({0x15});
        code({0x20, back(row)});
        code({0x3E, 0xE4, 0xE0, 0x47});       // the usual palette
        code({0xAF, 0xE0, 0x42, 0xE0, 0x43}); // no scrolling
        code({0x3E, 0x91, 0xE0, 0x40, 0xC9}); // screen on / ret

        if (at > Table)
            qFatal("the loader runs into the table");

        if (colorFlag & 0x80) {
            // Background palette 0 of the Color: white, white, white, red.
            at = SetPalette;
            const int colors = SetPalette + 0x20;
            code({0x3E, 0x80, 0xE0, 0x68});                       // ld a, $80 / ldh [rBCPS], a
            code({0x21, colors & 0xFF, colors >> 8, 0x0E, 0x08}); // ld hl, colors / ld c, 8
            const int color = at;
            code({0x2A, 0xE0, 0x69, 0x0D}); // ld a, [hl+] / ldh [rBCPD], a / dec c
            code({0x20, back(color)});
            code({0xC9});
            at = colors;
            code({0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0x1F, 0x00});
        }

        for (std::size_t i = 0; i < table.size(); ++i)
            image[Table + qsizetype(i)] = char(table[i]);
        return image;
    }
};
