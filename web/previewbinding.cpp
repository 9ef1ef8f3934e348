// The title-screen preview as the page's worker sees it: the desktop's run, from the image
// as the page's choices would save it to its title screen, then a frame at a time. Frames
// go out as 160 x 144 pixels of RGBA, row by row, as a canvas takes them.

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/cartridge.h"
#include "core/document.h"
#include "core/error.h"
#include "core/imagetexts.h"
#include "core/texts.h"
#include "preview/titlescreenrun.h"
#include "web/values.h"

using emscripten::val;

namespace
{

val ToPixels(const Preview::Screen& screen)
{
    std::array<std::uint8_t, Preview::ScreenWidth * Preview::ScreenHeight * 4> pixels;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        pixels[4 * i] = std::uint8_t(screen[i] >> 16);
        pixels[4 * i + 1] = std::uint8_t(screen[i] >> 8);
        pixels[4 * i + 2] = std::uint8_t(screen[i]);
        pixels[4 * i + 3] = 0xFF;
    }
    return WebValues::ToArray(pixels.data(), pixels.size());
}

// One run of the game, made from the image as read and the choices, as the desktop's
// window makes it from its document.
class TitleScreen
{
public:
    TitleScreen(const val& bytes, const val& chosen)
        : m_bytes(WebValues::FromArray(bytes)), m_chosen(WebValues::ChoicesFromArray(chosen))
    {
    }

    // Runs to the title screen: { screen } or { message }, the desktop's own.
    val start()
    {
        val result = val::object();
        try {
            result.set("screen", ToPixels(Start()));
        } catch (const RotalynError& error) {
            result.set("message", error.message());
        } catch (const std::exception& error) {
            result.set("message", Texts::TitleScreenCannotBeShown(error.what()));
        }
        return result;
    }

    // The next frame, 1/FramesPerSecond after the last; null where it shows what the last
    // one returned showed, as the title screen mostly does, so that the page draws nothing.
    val next()
    {
        if (!m_run)
            return val::null();
        const Preview::Screen screen = m_run->NextFrame();
        if (screen == m_shown)
            return val::null();
        m_shown = screen;
        return ToPixels(screen);
    }

private:
    Preview::Screen Start()
    {
        // Refused before the image is copied: a cartridge holds no more.
        if (std::int64_t(m_bytes.size()) > LargestCartridge)
            throw RotalynError(Texts::TooLargeToPreview(std::int64_t(m_bytes.size())));
        Document document;
        std::string refusal;
        document.Open(std::move(m_bytes), {}, &refusal);
        if (!document.isOpen())
            throw RotalynError(refusal);
        const Bytes image = document.AsSaved(m_chosen);
        const std::optional<Preview::TitleCue> cue = Preview::TitleCueOf(document.layout(), image);
        if (!cue)
            throw RotalynError(
                Texts::WhyNoTitleScreen(document.layout(), std::int64_t(image.size())));
        m_run = std::make_unique<Preview::TitleScreenRun>(image, *cue);
        m_shown = *m_run->RunToTitleScreen();
        return m_shown;
    }

    Bytes m_bytes;
    Choices m_chosen;
    std::unique_ptr<Preview::TitleScreenRun> m_run;
    Preview::Screen m_shown{};
};

} // namespace

EMSCRIPTEN_BINDINGS(rotalyn_preview)
{
    emscripten::function("useTranslations", &WebValues::UseTranslations);
    emscripten::constant("framesPerSecond", Preview::FramesPerSecond);
    emscripten::class_<TitleScreen>("TitleScreen")
        .constructor<const val&, const val&>()
        .function("start", &TitleScreen::start)
        .function("next", &TitleScreen::next);
}
