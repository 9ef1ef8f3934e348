#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/bytes.h"
#include "core/layout.h"

// The title screen as the game itself draws it: the image, as a save would leave it, run
// from power-on by an emulated Game Boy. Nothing is read from or written to disk, and no
// setting of the emulator's is read.
namespace Preview
{

// Whether this build runs title screens: it was made with the emulation library. Without
// it, every run below throws RotalynError saying so, and the front ends offer no preview.
bool InThisBuild();

inline constexpr int ScreenWidth = 160;
inline constexpr int ScreenHeight = 144;
// The console's frame rate: its clock over the cycles of one frame.
inline constexpr double FramesPerSecond = 4194304.0 / 70224.0;
// One frame, row by row, each pixel 0xFFRRGGBB.
using Screen = std::array<std::uint32_t, ScreenWidth * ScreenHeight>;

// The moment the title screen begins: the code that the record names stores the first
// species into the title species variable.
struct TitleCue {
    std::uint16_t variable = 0;
    int codeBank = 0;
    // The bank address of the ld a, n whose operand is the first species.
    std::uint16_t codeAddress = 0;
    // Where the processor is as it stores it: just past the ld [a16], a.
    std::uint16_t storeEnd = 0;
    std::uint8_t species = 0;
    // Where one of the game's options picks the first species, the one it stores then.
    std::optional<std::uint8_t> optionSpecies;
};

// The cue of an image with this layout; nothing where its code does not show where the
// first species is.
std::optional<TitleCue> TitleCueOf(const Layout& layout, const Bytes& image);

// How long the game may take to reach its title screen: some 50 seconds of the console's
// time, twice what the retail games take without a key pressed.
inline constexpr int MaxFramesToTitle = 3000;

// The title screen of an image, drawn complete with its first species, as one call.
// Throws RotalynError.
Screen TitleScreenOf(const Layout& layout, const Bytes& image);

class TitleScreenRun
{
public:
    // Powers the console on with a copy of the image. Throws RotalynError where the
    // emulation library cannot be loaded.
    TitleScreenRun(const Bytes& image, const TitleCue& cue);
    ~TitleScreenRun();
    TitleScreenRun(const TitleScreenRun&) = delete;
    TitleScreenRun& operator=(const TitleScreenRun&) = delete;

    // Runs as fast as the machine allows, pressing A and Start through the intro, to the
    // title screen drawn complete with its first species. Throws RotalynError where it does
    // not come within MaxFramesToTitle frames or the game stops; nothing where stop turned
    // true first.
    std::optional<Screen> RunToTitleScreen(const std::atomic<bool>* stop = nullptr);
    // The next frame, as the console would show it 1/FramesPerSecond later.
    Screen NextFrame();

private:
    struct Console;
    std::unique_ptr<Console> m_console;
};

} // namespace Preview
