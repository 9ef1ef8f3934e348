// The image library as the page's JavaScript sees it: bytes as Uint8Arrays, texts as
// strings, an entry's species as its index in the species table or -1 for none. Every rule
// is the library's; this file only carries values across, and catches every error so that
// none crosses into JavaScript.

#include <cstdint>
#include <optional>
#include <string>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/document.h"
#include "core/frontpicture.h"
#include "core/imagetexts.h"
#include "core/patch.h"
#include "core/randomdraw.h"
#include "core/species.h"
#include "core/texts.h"
#include "version/version.h"
#include "web/desktoptexts.h"
#include "web/values.h"

using emscripten::val;
using WebValues::ChoicesFromArray;
using WebValues::FromArray;
using WebValues::ToArray;

namespace
{

template <typename Strings> val ToStringArray(const Strings& strings)
{
    val array = val::array();
    for (const std::string& string : strings)
        array.call<void>("push", string);
    return array;
}

val RecordToArray(const TitleScreenRecord& record)
{
    val array = val::array();
    for (const Entry entry : Entry::All())
        array.call<void>("push", record[entry] ? *record[entry] : -1);
    return array;
}

val FixedTexts()
{
    val texts = val::object();
    texts.set("noRomLoaded", Texts::NoRomLoaded());
    texts.set("invalidRomPanel", Texts::InvalidRomPanel());
    texts.set("savedSuccessfully", Texts::SavedSuccessfully());
    texts.set("fileChangedTitle", Texts::FileChangedTitle());
    texts.set("copyright", std::string(ROTALYN_COPYRIGHT));
    val entryNames = val::array();
    for (const Entry entry : Entry::All())
        entryNames.call<void>("push", Texts::EntryName(entry));
    texts.set("entryNames", entryNames);
    texts.set("aboutVersion", std::string("Rotalyn v" ROTALYN_VERSION_SHORT));
    texts.set("aboutText", std::string(DesktopTexts::AboutText));
    texts.set("homePageText", std::string(DesktopTexts::HomePageText));
    texts.set("homePage", std::string(DesktopTexts::HomePageAddress));
    texts.set("previewTitle", std::string(DesktopTexts::PreviewTitle));
    texts.set("previewScreenName", std::string(DesktopTexts::PreviewScreenName));
#ifdef ROTALYN_WEB_PREVIEW
    texts.set("previewInThisBuild", true);
#else
    texts.set("previewInThisBuild", false);
#endif
    texts.set("noPreviewInThisBuild", Texts::NoPreviewInThisBuild());
    return texts;
}

val UsualSpeciesNames()
{
    return ToStringArray(SpeciesNames().all());
}

std::string UnableToOpen(const std::string& fileName)
{
    return Texts::UnableToOpen(fileName);
}

std::string UnableToCreate(const std::string& fileName)
{
    return Texts::UnableToCreate(fileName);
}

// One image opened in the page, and the save plan last made for it.
class WebDocument
{
public:
    WebDocument(const val& bytes, const std::string& fileName)
    {
        try {
            m_document.Open(FromArray(bytes), fileName);
        } catch (const std::exception&) {
            m_document.Close();
        }
    }

    bool accepted() const { return m_document.isOpen(); }

    // The desktop's warning, as its two lines.
    val refusal() const
    {
        val lines = val::array();
        lines.call<void>("push", Texts::InvalidRomLine());
        lines.call<void>("push", Texts::SelectRedOrBlueLine());
        return lines;
    }

    val describe() const
    {
        const Document& d = m_document;
        val description = val::object();
        description.set("romName", d.romName());
        description.set("fileName", d.path());
        description.set("names", ToStringArray(d.names().all()));
        description.set("ownNames", d.names().own());
        description.set("record", RecordToArray(d.Record()));
        description.set("firstKnown", d.firstSpeciesKnown());
        std::string firstNote;
        if (!d.firstSpeciesKnown())
            firstNote = Texts::FirstSpeciesUnknown();
        else if (d.firstSpeciesByOption())
            firstNote = Texts::FirstSpeciesByOption(d.image(), d.places(), d.names());
        description.set("firstNote", firstNote);
        val details = val::array();
        details.call<void>("push", Texts::DescribeRecordPlaces(d.layout()));
        if (d.names().own())
            details.call<void>("push", Texts::OwnSpeciesNames());
        description.set("details", details);
        description.set("keptEntry", Texts::DescribeKeptEntry(d.image(), d.layout(), d.names()));
        return description;
    }

    // The species' front picture as this image holds it, or null.
    val picture(int index) const
    {
        if (!m_document.isOpen() || index < 0 || index >= SpeciesCount)
            return val::null();
        const std::optional<FrontPicture> picture =
            ReadFrontPicture(m_document.image(), m_document.layout().pictures, index);
        if (!picture)
            return val::null();
        return ToArray(Bytes(picture->begin(), picture->end()));
    }

    std::string openedAnnouncement(int first) const
    {
        const std::optional<std::string> name = NameOf(first);
        return Texts::OpenedAnnouncement(m_document.romName(), m_document.path(),
                                         m_document.firstSpeciesKnown(), name ? &*name : nullptr);
    }

    // The image as read or last saved, for the preview, which opens it on its own.
    val bytes() const { return ToArray(m_document.image().bytes()); }

    // The preview's status while the game starts and once its title screen shows, with the
    // first species the lists show.
    val previewTexts(int first) const
    {
        const std::optional<std::string> name = NameOf(first);
        val texts = val::object();
        texts.set("starting", Texts::PreviewStarting(m_document.romName()));
        texts.set("showing", Texts::PreviewShowing(m_document.romName(), name ? &*name : nullptr));
        return texts;
    }

    std::string drawnAnnouncement(int first) const
    {
        const std::optional<std::string> name = NameOf(first);
        return Texts::DrawnAnnouncement(name ? &*name : nullptr);
    }

    // What a save of the chosen entries writes into a file that holds now (null: the content
    // last read or saved), and the questions to ask first, as their texts. Kept for saved().
    val planSave(const val& chosen, const val& now)
    {
        m_plan.reset();
        val result = val::object();
        if (!m_document.isOpen())
            return result;
        FileState state{.kind = FileState::Kind::Read, .content = {}, .reason = {}};
        state.content =
            now.isNull() || now.isUndefined() ? m_document.image().bytes() : FromArray(now);
        try {
            m_plan = m_document.PlanSave(ChoicesFromArray(chosen), state);
        } catch (const SaveRefused& refusal) {
            result.set("refusal", refusal.message());
            return result;
        } catch (const RotalynError& error) {
            result.set("error", error.message());
            return result;
        }
        const SavePlan& plan = *m_plan;
        result.set("after", ToArray(plan.after));
        result.set("changes", plan.changes());
        result.set("merged", plan.merged());
        result.set("changedOnDisk",
                   plan.changedOnDisk
                       ? val(Texts::WriteIntoChangedFile(m_document.path(), *plan.changedOnDisk,
                                                         m_document.version(), plan.version))
                       : val::null());
        result.set("uniformRotation",
                   plan.uniformRotation
                       ? val(Texts::UniformRotationWarning(*plan.uniformRotation, plan.names) +
                             "\n\n" + Texts::SaveAnyway())
                       : val::null());
        return result;
    }

    // The file now holds what the last plan writes.
    void saved()
    {
        if (m_plan)
            m_document.Commit(std::move(*m_plan));
        m_plan.reset();
    }

    // The last plan as a patch, "bps" or "ips": { bytes } or { error }. The same writer as
    // the desktop's, so the same image and choices give the same bytes.
    val patch(const std::string& format) const
    {
        val result = val::object();
        if (!m_plan)
            return result;
        const std::optional<PatchFormat> chosen = PatchFormatOfName("." + format);
        if (!chosen)
            return result;
        try {
            result.set("bytes", ToArray(MakePatch(*chosen, m_plan->before, m_plan->after)));
        } catch (const RotalynError& error) {
            result.set("error", error.message());
        }
        return result;
    }

    const Document& document() const { return m_document; }

private:
    std::optional<std::string> NameOf(int index) const
    {
        if (index < 0 || index >= SpeciesCount)
            return std::nullopt;
        return m_document.names().Of(index);
    }

    Document m_document;
    std::optional<SavePlan> m_plan;
};

// Randomise!, drawn for the page's whole run from one generator, as in the desktop program.
class RandomDraw
{
public:
    val draw(const WebDocument& document)
    {
        if (!document.document().isOpen())
            return RecordToArray({});
        return RecordToArray(DrawnRecord(m_generator, document.document().places()));
    }

private:
    RandomGenerator m_generator;
};

} // namespace

EMSCRIPTEN_BINDINGS(rotalyn)
{
    emscripten::function("texts", &FixedTexts);
    emscripten::function("usualSpeciesNames", &UsualSpeciesNames);
    emscripten::function("unableToOpen", &UnableToOpen);
    emscripten::function("unableToCreate", &UnableToCreate);
    emscripten::class_<WebDocument>("Document")
        .constructor<const val&, const std::string&>()
        .function("accepted", &WebDocument::accepted)
        .function("refusal", &WebDocument::refusal)
        .function("describe", &WebDocument::describe)
        .function("picture", &WebDocument::picture)
        .function("openedAnnouncement", &WebDocument::openedAnnouncement)
        .function("drawnAnnouncement", &WebDocument::drawnAnnouncement)
        .function("bytes", &WebDocument::bytes)
        .function("previewTexts", &WebDocument::previewTexts)
        .function("planSave", &WebDocument::planSave)
        .function("saved", &WebDocument::saved)
        .function("patch", &WebDocument::patch);
    emscripten::class_<RandomDraw>("RandomDraw")
        .constructor<>()
        .function("draw", &RandomDraw::draw);
}
