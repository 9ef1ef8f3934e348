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

// --- A front picture where the retail games keep them, in the game's compressed format,
// written from the format's rules.

const PictureSide = 56;
const HeaderTable = 0x383de;
const HeaderSize = 28;

class BitWriter {
    constructor() {
        this.bytes = [];
        this.bits = 0;
    }

    put(value, count) {
        for (let i = count - 1; i >= 0; --i) {
            if (this.bits % 8 === 0)
                this.bytes.push(0);
            this.bytes[this.bytes.length - 1] |= ((value >> i) & 1) << (7 - (this.bits % 8));
            ++this.bits;
        }
    }
}

// A plane's pairs of pixels in the order the game fills them: column by column, in a column
// from the left pair to the right one, each from top to bottom; zero runs by their
// ones-prefixed length, other pairs as they are.
function putPlane(out, plane, width, rows) {
    const pairs = [];
    for (let column = 0; column < width; ++column)
        for (let group = 0; group < 4; ++group)
            for (let row = 0; row < rows; ++row)
                pairs.push((plane[column * rows + row] >> (6 - 2 * group)) & 3);
    out.put(pairs[0] !== 0 ? 1 : 0, 1);
    for (let i = 0; i < pairs.length; ) {
        if (pairs[i] === 0) {
            let run = 0;
            for (; i < pairs.length && pairs[i] === 0; ++i)
                ++run;
            let ones = 0;
            while (run >= (4 << ones) - 1)
                ++ones;
            out.put((1 << ones) - 1, ones);
            out.put(0, 1);
            out.put(run - ((2 << ones) - 1), ones + 1);
        } else {
            while (i < pairs.length && pairs[i] !== 0)
                out.put(pairs[i++], 2);
            if (i < pairs.length)
                out.put(0, 2);
        }
    }
}

// Each row as changes from the pixel to its left, starting from white.
function deltas(plane, width, rows) {
    const result = new Array(plane.length).fill(0);
    for (let row = 0; row < rows; ++row) {
        let previous = 0;
        for (let column = 0; column < width; ++column) {
            for (let bit = 7; bit >= 0; --bit) {
                const pixel = (plane[column * rows + row] >> bit) & 1;
                result[column * rows + row] |= (pixel ^ previous) << bit;
                previous = pixel;
            }
        }
    }
    return result;
}

// Gives the species (by its index in the species table) a picture of width x height tiles
// whose shade at a pixel is shade(x, y), 0 to 3; resolves the 56 x 56 shades the game
// draws, the picture at the bottom of its box and centred.
export function giveFrontPicture(bytes, index, speciesByte, width, height, shade) {
    const rows = height * 8;
    const low = new Array(width * rows).fill(0);
    const high = new Array(width * rows).fill(0);
    const box = new Uint8Array(PictureSide * PictureSide);
    const left = ((8 - width) >> 1) * 8;
    const top = (7 - height) * 8;
    for (let column = 0; column < width; ++column) {
        for (let row = 0; row < rows; ++row) {
            for (let bit = 0; bit < 8; ++bit) {
                const s = shade(column * 8 + bit, row);
                low[column * rows + row] |= (s & 1) << (7 - bit);
                high[column * rows + row] |= (s >> 1) << (7 - bit);
                box[(top + row) * PictureSide + left + column * 8 + bit] = s;
            }
        }
    }
    const out = new BitWriter();
    out.put((width << 4) | height, 8);
    out.put(0, 1); // the low plane first
    putPlane(out, deltas(low, width, rows), width, rows);
    out.put(0, 1); // the second plane as changes along each row
    putPlane(out, deltas(high, width, rows), width, rows);

    // The bank the retail code picks for the species' byte, at its start.
    const bank = speciesByte === Byte.Mew ? 0x01 : speciesByte === 0xb6 ? 0x0b
        : speciesByte < 0x1f ? 0x09 : speciesByte < 0x4a ? 0x0a : speciesByte < 0x74 ? 0x0b
        : speciesByte < 0x99 ? 0x0c : 0x0d;
    const header = HeaderTable + HeaderSize * index;
    bytes[header + 10] = (height << 4) | width;
    bytes[header + 11] = 0x00;
    bytes[header + 12] = 0x40;
    bytes.set(out.bytes, bank * 0x4000);
    return box;
}

// --- The title screen's own code, which says where the record is: the pick of the next
// species from the rotation list, and the load of the first species, with the same variable
// and loader, in the same bank (bank 1 here).

const TitleVariable = 0xcd3d;
const TitleLoader = 0x1234;
export const CodeRotationOffset = 0x6100;
// The load's species: the first species, or where one of the game's options picks, the one
// shown when the option is on.
export const CodeFirstOffset = 0x5101;
// Where an option picks: the species shown by default.
export const CodeByDefaultOffset = 0x50fd;

// first: 'shown' (ld a, n / ld [W], a / call L), 'byOption' (ld a, n / jr z, +2 before
// that load), or 'hidden' (no such load).
export function plantTitleCode(bytes, { first = 'shown', rotation = RecordRotation } = {}) {
    const word = (value) => [value & 0xff, value >> 8];
    bytes.set([0xe6, 0x0f, 0x4f, 0x06, 0x00, 0x21, ...word(CodeRotationOffset), 0x09, 0x7e,
        0x21, ...word(TitleVariable), 0xbe, 0x28, 0xf0, 0x77, 0xcd, ...word(TitleLoader)], 0x5000);
    if (first !== 'hidden')
        bytes.set([0x3e, Byte.Charmander, 0xea, ...word(TitleVariable), 0xcd, ...word(TitleLoader)], CodeFirstOffset - 1);
    if (first === 'byOption')
        bytes.set([0x3e, Byte.Squirtle, 0x28, 0x02], CodeByDefaultOffset - 1);
    rotation.forEach((name, i) => {
        bytes[CodeRotationOffset + i] = Byte[name];
    });
    return bytes;
}
