#include "preview/titlescreenrun.h"

#include "core/error.h"
#include "core/texts.h"

// The preview of a build made without the emulation library: every run is refused with the
// reason, and the front ends offer none.
namespace Preview
{

bool InThisBuild()
{
    return false;
}

struct TitleScreenRun::Console {
};

TitleScreenRun::TitleScreenRun(const Bytes&, const TitleCue&)
{
    throw RotalynError(Texts::NoPreviewInThisBuild());
}

TitleScreenRun::~TitleScreenRun() = default;

std::optional<Screen> TitleScreenRun::RunToTitleScreen(const std::atomic<bool>*)
{
    throw RotalynError(Texts::NoPreviewInThisBuild());
}

Screen TitleScreenRun::NextFrame()
{
    throw RotalynError(Texts::NoPreviewInThisBuild());
}

Screen TitleScreenOf(const Layout&, const Bytes&)
{
    throw RotalynError(Texts::NoPreviewInThisBuild());
}

} // namespace Preview
