// Cartridge images made by the tests from a few bytes at known places, as the library reads
// them: the version letter at 0x13C, a header checksum made wrong on purpose (a hand-made
// image, with no code to read, is read and written at the retail places), the first species
// at 0x4399 and the rotation list at 0x4588..0x4597, whose 16th entry is kept.

export const VersionOffset = 0x13c;
export const ChecksumOffset = 0x14d;
export const FirstOffset = 0x4399;
export const RotationOffset = 0x4588;

// The species' bytes the tests use, as the game numbers them.
export const Byte = Object.freeze({
    Bulbasaur: 0x99,
    Ivysaur: 0x09,
    Charmander: 0xb0,
    Charmeleon: 0xb2,
    Squirtle: 0xb1,
    Wartortle: 0xb3,
    Pikachu: 0x54,
    Jigglypuff: 0x64,
    Growlithe: 0x21,
    Gastly: 0x19,
    Gyarados: 0x16,
    Eevee: 0x66,
    Mewtwo: 0x83,
    Mew: 0x15,
    Articuno: 0x4a,
    Onix: 0x22,
    Abra: 0x94,
    Snorlax: 0x84,
});

export const RecordFirst = 'Charmander';
// Rotation entries 1 to 15, then the kept 16th.
export const RecordRotation = [
    'Squirtle', 'Bulbasaur', 'Pikachu', 'Jigglypuff', 'Growlithe', 'Gastly', 'Gyarados',
    'Eevee', 'Mewtwo', 'Articuno', 'Onix', 'Abra', 'Wartortle', 'Charmeleon', 'Ivysaur',
    'Snorlax',
];

function headerChecksum(bytes) {
    let x = 0;
    for (let i = 0x134; i <= 0x14c; ++i)
        x = (x - bytes[i] - 1) & 0xff;
    return x;
}

// An image of `size` bytes: every byte not named here differs from its neighbours, so that
// a write anywhere else shows.
export function makeImage({
    letter = 'R',
    size = 0x8000,
    first = RecordFirst,
    rotation = RecordRotation,
} = {}) {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; ++i)
        bytes[i] = (i * 7 + 3) & 0xff;
    bytes[VersionOffset] = typeof letter === 'number' ? letter : letter.charCodeAt(0);
    bytes[ChecksumOffset] = (headerChecksum(bytes) + 1) & 0xff;
    if (first !== null)
        bytes[FirstOffset] = typeof first === 'number' ? first : Byte[first];
    rotation.forEach((name, i) => {
        bytes[RotationOffset + i] = typeof name === 'number' ? name : Byte[name];
    });
    return bytes;
}

// --- An image that names its species in its own words, through the home bank's routine
// that copies a species' name, as the game's text writes them.

const NameLength = 10;
const NameBank = 1;
const NameTableAddress = 0x6000;
const NameRoutineOffset = 0x2000;

// One name in the game's text, padded to ten bytes with the end mark.
export function gameText(name) {
    const bytes = [];
    for (const c of name) {
        if (c >= 'A' && c <= 'Z')
            bytes.push(0x80 + c.charCodeAt(0) - 0x41);
        else if (c >= 'a' && c <= 'z')
            bytes.push(0xa0 + c.charCodeAt(0) - 0x61);
        else if (c >= '0' && c <= '9')
            bytes.push(0xf6 + c.charCodeAt(0) - 0x30);
        else if (c === ' ')
            bytes.push(0x7f);
        else if (c === "'")
            bytes.push(0xe0);
        else if (c === '-')
            bytes.push(0xe3);
        else if (c === '.')
            bytes.push(0xe8);
        else if (c === '\u2642')
            bytes.push(0xef);
        else if (c === '\u2640')
            bytes.push(0xf5);
    }
    while (bytes.length < NameLength)
        bytes.push(0x50);
    return bytes;
}

// ldh a, [hLoadedROMBank] / push af / ld a, bank / ldh [hLoadedROMBank], a /
// ld [rROMB], a / ld a, [wd0b5] / dec a / ld hl, table / ld bc, 10 / call AddNTimes.
function nameRoutine(bank, table) {
    return [
        0xf0, 0xb8, 0xf5, 0x3e, bank, 0xe0, 0xb8, 0xea, 0x00, 0x20, 0xfa, 0xb5, 0xd0, 0x3d,
        0x21, table & 0xff, table >> 8, 0x0e, 0x0a, 0x06, 0x00, 0xcd, 0x87, 0x3a,
    ];
}

// Writes a name table of every species into the image: `names` maps a species' byte to its
// name in the game's capitals.
export function giveOwnNames(bytes, names) {
    bytes.set(nameRoutine(NameBank, NameTableAddress), NameRoutineOffset);
    const table = NameBank * 0x4000 + (NameTableAddress - 0x4000);
    bytes.fill(0x50, table, table + 0xbe * NameLength);
    for (const [byte, name] of names)
        bytes.set(gameText(name), table + (byte - 1) * NameLength);
    return bytes;
}
