#include "preview/titlescreenrun.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <mgba/internal/gb/gb.h>
#include <mgba/internal/sm83/sm83.h>

#include "core/cartridge.h"
#include "core/error.h"
#include "core/imagetexts.h"
#include "core/textformat.h"
#include "core/texts.h"
#include "core/translation.h"
#include "preview/mgbafunctions.h"

namespace
{

// The keys the intro is skipped with, each held for two frames: A, none, Start, none. The
// title screen reads no key until some 140 frames after it begins, by when they are let go.
constexpr std::uint32_t KeyA = 1u << 0;
constexpr std::uint32_t KeyStart = 1u << 3;
constexpr std::array<std::uint32_t, 4> IntroKeys{KeyA, 0, KeyStart, 0};
constexpr int FramesPerKey = 2;

// The title screen is drawn complete when its picture has stood still this long; its logo
// pauses for some 38 frames while it is drawn.
constexpr int StillFrames = 60;
constexpr int MaxFramesToStill = 600;

// The Color's palettes give colours, not only greys: the channels must be where the core
// puts them.
static_assert(BYTES_PER_PIXEL == 4 && M_COLOR_RED == 0xFF && M_COLOR_BLUE == 0xFF0000,
              "the preview takes the core's pixels as 0x00BBGGRR");
std::uint32_t ToRgb(color_t pixel)
{
    return 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
}

// A cartridge whose header asks for the Game Boy Color (0x80 made for it, 0xC0 for it only)
// runs on one; any other on the Game Boy, as the retail games were made for.
constexpr std::size_t ColorFlagOffset = 0x143;
const char* ConsoleFor(const Bytes& image)
{
    const bool color = image.size() > ColorFlagOffset && (image[ColorFlagOffset] & 0x80) != 0;
    return color ? "CGB" : "DMG";
}

std::string StoppedText()
{
    return Tr("The game stopped before its title screen: it ran into an instruction the Game "
              "Boy does not have. The image may be damaged, or not a Pokémon Red or Blue game.");
}

std::string NoTitleText()
{
    return Fill(Tr("The title screen did not appear within %1 seconds of the game's own time. "
                   "The image may be damaged, made by hand, or not a Pokémon Red or Blue game."),
                {Decimal(int(Preview::MaxFramesToTitle / Preview::FramesPerSecond))});
}

} // namespace

namespace Preview
{

bool InThisBuild()
{
    return true;
}

// One emulated console. The processor's store and illegal-instruction handlers are wrapped
// so that the title screen's first store, and a processor that has locked up, are seen as
// they happen; the wrappers find their console through the thread that runs its frame.
struct TitleScreenRun::Console {
    const MgbaFunctions& mgba;
    mCore* core = nullptr;
    TitleCue cue;
    std::vector<color_t> video;
    void (*store8)(SM83Core*, std::uint16_t, std::int8_t) = nullptr;
    void (*hitIllegal)(SM83Core*) = nullptr;
    bool titleBegun = false;
    bool lockedUp = false;

    static thread_local Console* running;

    static void Store8(SM83Core* cpu, std::uint16_t address, std::int8_t value)
    {
        Console* console = running;
        console->store8(cpu, address, value);
        const TitleCue& cue = console->cue;
        // ld [a16], a stores once it has read its operand: the processor is past it.
        if (address == cue.variable &&
            (std::uint8_t(value) == cue.species || std::uint8_t(value) == cue.optionSpecies) &&
            cpu->pc == cue.storeEnd &&
            (cue.codeAddress < BankSize ||
             static_cast<GB*>(console->core->board)->memory.currentBank == cue.codeBank))
            console->titleBegun = true;
    }

    static void HitIllegal(SM83Core* cpu)
    {
        // The processor then stays where it is for good.
        running->lockedUp = true;
        running->hitIllegal(cpu);
    }

    Console(const TitleCue& titleCue, const char* model) : mgba(Mgba()), cue(titleCue)
    {
        core = mgba.createCore();
        if (!core || !core->init(core)) {
            std::free(core);
            throw RotalynError(Texts::TitleScreenCannotBeShown(
                Tr("the emulation library could not make a Game Boy.")));
        }
        // Settings in memory only: the emulator's own configuration is never read.
        mgba.initConfig(core, nullptr);
        // Each kind of cartridge has its key; every one is set, so that none is chosen by
        // the core's own guess.
        for (const char* key :
             {"gb.model", "sgb.model", "cgb.model", "cgb.hybridModel", "cgb.sgbModel"})
            mgba.setOverrideValue(&core->config, key, model);
        mgba.setOverrideIntValue(&core->config, "sgb.borders", 0);
        mgba.loadForeignConfig(core, &core->config);
        // Room for the largest screen the core can draw.
        video.assign(std::size_t(256) * 224, 0);
        core->setVideoBuffer(core, video.data(), ScreenWidth);
    }

    ~Console()
    {
        mgba.deinitConfig(&core->config);
        core->deinit(core);
    }

    void Load(const Bytes& image)
    {
        // A copy the core owns and closes; no save file is opened beside it.
        VFile* file = mgba.memoryFile(image.data(), image.size());
        if (!file || !core->loadROM(core, file)) {
            if (file)
                file->close(file);
            throw RotalynError(
                Texts::TitleScreenCannotBeShown(Tr("the emulator does not take this image.")));
        }
        core->reset(core);
        auto* cpu = static_cast<SM83Core*>(core->cpu);
        store8 = cpu->memory.store8;
        hitIllegal = cpu->irqh.hitIllegal;
        cpu->memory.store8 = &Store8;
        cpu->irqh.hitIllegal = &HitIllegal;
    }

    void RunFrame()
    {
        Console* outer = std::exchange(running, this);
        core->runFrame(core);
        running = outer;
    }

    Screen Shown() const
    {
        Screen screen;
        for (std::size_t i = 0; i < screen.size(); ++i)
            screen[i] = ToRgb(video[i]);
        return screen;
    }
};

thread_local TitleScreenRun::Console* TitleScreenRun::Console::running = nullptr;

TitleScreenRun::TitleScreenRun(const Bytes& image, const TitleCue& cue)
{
    // The console is never handed more than a cartridge can hold.
    if (std::int64_t(image.size()) > LargestCartridge)
        throw RotalynError(Texts::TooLargeToPreview(std::int64_t(image.size())));
    m_console = std::make_unique<Console>(cue, ConsoleFor(image));
    m_console->Load(image);
}

TitleScreenRun::~TitleScreenRun() = default;

std::optional<Screen> TitleScreenRun::RunToTitleScreen(const std::atomic<bool>* stop)
{
    Console& console = *m_console;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    for (int frame = 0; !console.titleBegun; ++frame) {
        if (stopped())
            return std::nullopt;
        if (console.lockedUp)
            throw RotalynError(StoppedText());
        if (frame == MaxFramesToTitle)
            throw RotalynError(NoTitleText());
        console.core->setKeys(console.core,
                              IntroKeys[std::size_t(frame / FramesPerKey) % IntroKeys.size()]);
        console.RunFrame();
    }
    console.core->setKeys(console.core, 0);

    Screen still = console.Shown();
    for (int frame = 0, unchanged = 0; unchanged < StillFrames && frame < MaxFramesToStill;
         ++frame) {
        if (stopped())
            return std::nullopt;
        console.RunFrame();
        const Screen now = console.Shown();
        unchanged = now == still ? unchanged + 1 : 0;
        if (unchanged == 0)
            still = now;
    }
    if (console.lockedUp)
        throw RotalynError(StoppedText());
    return still;
}

Screen TitleScreenOf(const Layout& layout, const Bytes& image)
{
    if (std::int64_t(image.size()) > LargestCartridge)
        throw RotalynError(Texts::TooLargeToPreview(std::int64_t(image.size())));
    const std::optional<TitleCue> cue = TitleCueOf(layout, image);
    if (!cue)
        throw RotalynError(Texts::WhyNoTitleScreen(layout, std::int64_t(image.size())));
    TitleScreenRun run(image, *cue);
    return *run.RunToTitleScreen();
}

Screen TitleScreenRun::NextFrame()
{
    m_console->RunFrame();
    return m_console->Shown();
}

} // namespace Preview
