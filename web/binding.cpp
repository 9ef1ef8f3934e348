// The image library as the page's JavaScript sees it: bytes as Uint8Arrays, texts as
// strings in the language the page put in use, an entry's species as its index in the
// species table or -1 for none. Every rule is the library's; this file only carries values
// across, and catches every error so that none crosses into JavaScript.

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
#include "core/savesession.h"
#include "core/species.h"
#include "core/texts.h"
#include "core/translation.h"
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
    texts.set("informationTitle", Texts::InformationTitle());
    texts.set("warningTitle", Texts::WarningTitle());
    texts.set("copyright", std::string(ROTALYN_COPYRIGHT));
    val entryNames = val::array();
    for (const Entry entry : Entry::All())
        entryNames.call<void>("push", Texts::EntryName(entry));
    texts.set("entryNames", entryNames);
    texts.set("aboutVersion", std::string("Rotalyn v" ROTALYN_VERSION_SHORT));
    texts.set("aboutText", TrIn(DesktopTexts::AboutContext, DesktopTexts::AboutText));
    texts.set("homePageText", TrIn(DesktopTexts::AboutContext, DesktopTexts::HomePageText));
    texts.set("homePage", std::string(DesktopTexts::HomePageAddress));
    texts.set("previewTitle", TrIn(DesktopTexts::PreviewContext, DesktopTexts::PreviewTitle));
    texts.set("previewScreenName",
              TrIn(DesktopTexts::PreviewContext, DesktopTexts::PreviewScreenName));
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

std::string TitleScreenCannotBeShown(const std::string& why)
{
    return Texts::TitleScreenCannotBeShown(why);
}

// Where one of the game's options picks the first species and the file's two loads differ:
// what each holds, named, as { byDefault, byOption }; null elsewhere. A list cannot show both,
// so the page offers them as an entry of their own.
val FirstLoads(const Document& d)
{
    if (!d.firstSpeciesByOption())
        return val::null();
    const std::optional<std::uint8_t> byDefault = d.image().ReadByteAt(*d.places().start);
    const std::optional<std::uint8_t> byOption = d.image().ReadByteAt(*d.places().optionStart);
    if (!byDefault || !byOption || *byDefault == *byOption)
        return val::null();
    val loads = val::object();
    loads.set("byDefault", Texts::SpeciesOrByte(*byDefault, d.names()));
    loads.set("byOption", Texts::SpeciesOrByte(*byOption, d.names()));
    return loads;
}

// One image opened in the page.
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
        description.set("firstLoads", FirstLoads(d));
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

    const Document& document() const { return m_document; }
    // A save changes it, at its end.
    Document& document() { return m_document; }

private:
    std::optional<std::string> NameOf(int index) const
    {
        if (index < 0 || index >= SpeciesCount)
            return std::nullopt;
        return m_document.names().Of(index);
    }

    Document m_document;
};

const char* KindName(SaveStep::Kind kind)
{
    switch (kind) {
    case SaveStep::Kind::ReadFile:
        return "read";
    case SaveStep::Kind::Ask:
        return "ask";
    case SaveStep::Kind::Write:
        return "write";
    case SaveStep::Kind::Refuse:
        return "refuse";
    case SaveStep::Kind::Fail:
        return "fail";
    case SaveStep::Kind::Done:
        break;
    }
    return "done";
}

SaveOrder OrderOf(const std::string& target, const std::string& patchName,
                  const std::string& patchFormat)
{
    SaveOrder order;
    if (target == "patch") {
        order.target = SaveTarget::Patch;
        order.patchFormat = PatchFormatOf(patchName, PatchFormatNamed(patchFormat));
    } else if (target == "download") {
        order.target = SaveTarget::Download;
    }
    return order;
}

// One save into the file ("file"), as a download ("download") or as a patch ("patch", named
// and in the format asked for, "bps" or "ips"), stepped through by the page between its
// awaits: step() says what to do next as plain values, and the matching call takes the
// result back. Every rule, question and text is the session's; an answer at another step
// than its own is ignored.
class WebSession
{
public:
    WebSession(WebDocument& document, const val& chosen, const std::string& target,
               const std::string& patchName, const std::string& patchFormat)
        : m_session(document.document(), ChoicesFromArray(chosen),
                    OrderOf(target, patchName, patchFormat))
    {
    }

    val step() const
    {
        const SaveStep& step = m_session.step();
        val values = val::object();
        values.set("kind", std::string(KindName(step.kind)));
        values.set("title", step.title);
        values.set("text", step.text);
        values.set("yesByDefault", step.yesByDefault);
        values.set("message", step.message);
        if (step.kind == SaveStep::Kind::Write) {
            values.set("content", ToArray(step.content));
            values.set("intoFile", step.intoFile);
            // Null: the file is to be written only while it is still missing.
            values.set("expected", step.expected ? ToArray(*step.expected) : val::null());
        }
        values.set("written", step.written);
        values.set("merged", step.merged);
        values.set("unchanged", step.unchanged);
        return values;
    }

    // What the file holds now: { content }, { missing: true } where there is no such file,
    // or { reason } where it cannot be read.
    void read(const val& state)
    {
        if (!At(SaveStep::Kind::ReadFile))
            return;
        FileState now;
        if (state.hasOwnProperty("content")) {
            now.kind = FileState::Kind::Read;
            now.content = FromArray(state["content"]);
        } else if (state.hasOwnProperty("reason")) {
            now.kind = FileState::Kind::Unreadable;
            now.reason = state["reason"].as<std::string>();
        } else {
            now.kind = FileState::Kind::Missing;
        }
        m_session.Read(std::move(now));
    }

    void answer(bool yes)
    {
        if (At(SaveStep::Kind::Ask))
            m_session.Answer(yes);
    }

    void written()
    {
        if (At(SaveStep::Kind::Write))
            m_session.Written();
    }

    void changedMeanwhile()
    {
        if (At(SaveStep::Kind::Write) && m_session.step().intoFile)
            m_session.ChangedMeanwhile();
    }

    void cancel()
    {
        if (!m_session.finished())
            m_session.Cancel();
    }

private:
    bool At(SaveStep::Kind kind) const { return m_session.step().kind == kind; }

    SaveSession m_session;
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
    emscripten::function("useTranslations", &WebValues::UseTranslations);
    emscripten::function("texts", &FixedTexts);
    emscripten::function("usualSpeciesNames", &UsualSpeciesNames);
    emscripten::function("unableToOpen", &UnableToOpen);
    emscripten::function("unableToCreate", &UnableToCreate);
    emscripten::function("titleScreenCannotBeShown", &TitleScreenCannotBeShown);
    emscripten::class_<WebDocument>("Document")
        .constructor<const val&, const std::string&>()
        .function("accepted", &WebDocument::accepted)
        .function("refusal", &WebDocument::refusal)
        .function("describe", &WebDocument::describe)
        .function("picture", &WebDocument::picture)
        .function("openedAnnouncement", &WebDocument::openedAnnouncement)
        .function("drawnAnnouncement", &WebDocument::drawnAnnouncement)
        .function("bytes", &WebDocument::bytes)
        .function("previewTexts", &WebDocument::previewTexts);
    emscripten::class_<WebSession>("SaveSession")
        .constructor<WebDocument&, const val&, const std::string&, const std::string&,
                     const std::string&>()
        .function("step", &WebSession::step)
        .function("read", &WebSession::read)
        .function("answer", &WebSession::answer)
        .function("written", &WebSession::written)
        .function("changedMeanwhile", &WebSession::changedMeanwhile)
        .function("cancel", &WebSession::cancel);
    emscripten::class_<RandomDraw>("RandomDraw")
        .constructor<>()
        .function("draw", &RandomDraw::draw);
}
