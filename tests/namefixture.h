#pragma once

// A table of species' names in the game's own text, and the home bank's routine that reads
// it, made here from the text's rules so that an image built in code can carry names of its
// own.
#include <cstdint>
#include <map>

#include <QByteArray>
#include <QString>

#include "core/species.h"
#include "files/qttext.h"

// One name in the game's text, padded to its ten bytes with the end mark.
inline QByteArray GameText(const QString& name)
{
    QByteArray bytes;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            bytes += char(0x80 + (u - u'A'));
        else if (u >= u'a' && u <= u'z')
            bytes += char(0xA0 + (u - u'a'));
        else if (u >= u'0' && u <= u'9')
            bytes += char(0xF6 + (u - u'0'));
        else if (u == u' ')
            bytes += char(0x7F);
        else if (u == u'\'')
            bytes += char(0xE0);
        else if (u == u'-')
            bytes += char(0xE3);
        else if (u == u'.')
            bytes += char(0xE8);
        else if (u == u'\u2642')
            bytes += char(0xEF);
        else if (u == u'\u2640')
            bytes += char(0xF5);
    }
    while (bytes.size() < 10)
        bytes += char(0x50);
    return bytes;
}

// ldh a, [hLoadedROMBank] / push af / ld a, bank / ldh [hLoadedROMBank], a /
// ld [rROMB], a / ld a, [wd0b5] / dec a / ld hl, table / ld bc, 10 / call AddNTimes.
inline QByteArray NameRoutine(std::uint8_t bank, std::uint16_t table)
{
    const int bytes[] = {0xF0,       0xB8, 0xF5, 0x3E, bank, 0xE0, 0xB8, 0xEA,
                         0x00,       0x20, 0xFA, 0xB5, 0xD0, 0x3D, 0x21, table & 0xFF,
                         table >> 8, 0x0E, 0x0A, 0x06, 0x00, 0xCD, 0x87, 0x3A};
    QByteArray code;
    for (int b : bytes)
        code += char(b);
    return code;
}

// A whole table, one entry a species byte from 1 on: made-up names, each species' name
// its English one in the game's capitals unless given, raw bytes laid over an entry
// where given.
struct NameTable {
    std::map<DisplayIndex, QString> names;
    std::map<DisplayIndex, QByteArray> rawEntries;

    // A name of no game for every species: "ZOBUL0" for Bulbasaur, and so on.
    static NameTable MadeUp()
    {
        NameTable table;
        for (DisplayIndex index = 0; index < SpeciesCount; ++index)
            table.names[index] = MadeUpName(index);
        return table;
    }
    static QString MadeUpName(DisplayIndex index)
    {
        const QString usual = ToQt(SpeciesNameOf(index)).toUpper();
        QString name = QStringLiteral("ZO") + usual.left(3);
        return name.remove(QLatin1Char(' ')) + QString::number(index);
    }

    QByteArray bytes() const
    {
        QByteArray table(0xBE * 10, char(0x50));
        for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
            const auto given = names.find(index);
            QByteArray entry = GameText(given != names.end() ? given->second : EnglishName(index));
            if (const auto raw = rawEntries.find(index); raw != rawEntries.end())
                entry = raw->second;
            table.replace((SpeciesByteOf(index) - 1) * 10, entry.size(), entry);
        }
        return table;
    }

    // The English game's own spelling of the program's names.
    static QString EnglishName(DisplayIndex index)
    {
        QString name = ToQt(SpeciesNameOf(index)).toUpper();
        name.replace(QStringLiteral(" (F)"), QStringLiteral("\u2640"));
        name.replace(QStringLiteral(" (M)"), QStringLiteral("\u2642"));
        name.replace(QStringLiteral(". "), QStringLiteral("."));
        return name;
    }
};
