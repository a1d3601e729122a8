/*
 * Builds two popups in code and runs their buttons: the map's settings popup and the feedback
 * form. The builders at the end name the child objects, and the controllers find them again by
 * paths such as "Frame/NameField", so names and paths must change together. For feedback,
 * OnPropertiesSet fills the fields and records how each looks untouched; UI_Send compares against
 * those defaults through ValidateFields, then sends and closes.
 */
#include "meta/popups/meta_popups.h"

#include <map>
#include <memory>
#include <vector>

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/sdk/crash_reports.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/popups/popup_kit.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "MetaPopups";

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

/// Code points, so that a name in Cyrillic counts its letters, not its bytes.
size_t Utf8Length(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Привет" is 12 bytes but
    // counts as 6.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

UIFrame* FrameAbove(GameObject* object) { return object ? object->GetComponentInParent<UIFrame>(true) : nullptr; }

}  // namespace

void UIPauseMetaPopupController::AddListeners() {
    // The base class binds the shared settings controls; without this call only the two buttons
    // below would work.
    UIPauseMetaPopupControllerTPL<WindowPropertiesExt>::AddListeners();
    Bind(this, "Frame/NotificationsButton", [](UIPauseMetaPopupController& c) { c.UI_Notifications(); });
    Bind(this, "Frame/InfoButton", [](UIPauseMetaPopupController& c) { c.UI_ShowInfo(); });
}

void UIPauseMetaPopupController::UI_Notifications() { CloseThenOpen("NotificationsPopup"); }

void UIPauseMetaPopupController::UI_ShowInfo() {
    // This popup stays open underneath. With no frame above it nothing happens, and a window that
    // fails to open is only logged.
    if (UIFrame* frame = FrameAbove(gameObject()))
        if (!frame->OpenWindow("SettingsInfoPopup")) Log::Warning(kTag, "no window SettingsInfoPopup");
}

// ---- feedback --------------------------------------------------------------------------------

bool UIUserFeedbackPopupController::IsValidName(const std::string& text, const std::string& placeholder) {
    // An empty field reads as its placeholder through FieldText, so this one comparison also turns
    // away a name left blank.
    return text != placeholder;
}

bool UIUserFeedbackPopupController::IsValidEmail(const std::string& text, const std::string& placeholder) {
    const size_t at = text.find('@');
    const size_t dot = text.rfind('.');
    return at != std::string::npos && dot != std::string::npos && dot > at && text != placeholder;
}

bool UIUserFeedbackPopupController::IsValidComments(const std::string& text, const std::string& placeholder) {
    // The minimum is ten characters, not bytes, so "Привет мир" just reaches it.
    return Utf8Length(text) >= 10 && text != placeholder;
}

namespace {

const char* FieldPath(UIUserFeedbackPopupController::Field field) {
    using F = UIUserFeedbackPopupController::Field;
    switch (field) {
        case F::Name: return "Frame/NameField";
        case F::Email: return "Frame/EmailField";
        case F::Comments: return "Frame/CommentsField";
    }
    return "";
}

constexpr UIUserFeedbackPopupController::Field kFields[] = {
    UIUserFeedbackPopupController::Field::Name, UIUserFeedbackPopupController::Field::Email,
    UIUserFeedbackPopupController::Field::Comments};

}  // namespace

InputField* UIUserFeedbackPopupController::InputFieldOf(Field field) const {
    // The path is looked up from the popup's root on each call. A missing child or component gives
    // null, which the callers test for.
    Transform* t = gameObject() ? gameObject()->transform()->Find(FieldPath(field)) : nullptr;
    return t ? t->gameObject()->GetComponent<InputField>() : nullptr;
}

Text* UIUserFeedbackPopupController::ShownText(Field field) const {
    InputField* in = InputFieldOf(field);
    if (!in) return nullptr;
    // An empty field has nothing visible in its text label, so the placeholder is the one to
    // blink.
    if (in->text().empty())
        if (auto* placeholder = dynamic_cast<Text*>(in->placeholder())) return placeholder;
    return in->textComponent();
}

void UIUserFeedbackPopupController::SetFieldText(Field field, const std::string& text) {
    if (InputField* in = InputFieldOf(field); in && !in->readOnly()) in->SetText(text);
}

std::string UIUserFeedbackPopupController::FieldText(Field field) const {
    InputField* in = InputFieldOf(field);
    if (!in) return {};
    // Falling back to the placeholder is what makes an untouched field equal to its default and so
    // fail the check.
    if (!in->text().empty()) return in->text();
    auto* placeholder = dynamic_cast<Text*>(in->placeholder());
    return placeholder ? placeholder->text() : std::string();
}

void UIUserFeedbackPopupController::AddListeners() {
    Bind(this, "Frame/SendButton", [](UIUserFeedbackPopupController& c) { c.UI_Send(); });
    Bind(this, "Frame/CloseButton", [](UIUserFeedbackPopupController& c) { c.UI_Close(); });
}

void UIUserFeedbackPopupController::OnPropertiesSet() {
    auto p = Props();
    static const std::string kEmpty;
    // Both arrays are indexed by the numeric value of Field, so their order must follow the enum:
    // name, email, comments. Without properties all three texts are empty.
    const std::string* given[] = {p ? &p->name : &kEmpty, p ? &p->email : &kEmpty, p ? &p->comments : &kEmpty};
    const char* placeholders[] = {"core.feedback.name", "core.feedback.email", "core.feedback.comments"};
    for (Field f : kFields) {
        const int i = static_cast<int>(f);
        InputField* in = InputFieldOf(f);
        if (!in) continue;
        // A fresh showing: the placeholder in the current language, nothing typed.
        if (auto* placeholder = dynamic_cast<Text*>(in->placeholder())) placeholder->text(SettingsText(placeholders[i]));
        // A field locked at an earlier showing is unlocked first, then locked again only if this
        // showing supplies its text.
        in->readOnly(false);
        in->SetTextWithoutNotify(*given[i]);
        in->readOnly(!given[i]->empty());
    }
    // Taken after the loop, when each field shows its untouched state; read earlier, they would
    // hold text from the previous showing.
    _nameDefault = FieldText(Field::Name);
    _emailDefault = FieldText(Field::Email);
    _commentsDefault = FieldText(Field::Comments);
    _failed.clear();
}

const std::string& UIUserFeedbackPopupController::DefaultOf(Field field) const {
    // A text the game gave is the player's own and cannot be changed: comparing it with itself
    // would fail it for ever, so only the placeholder counts as untouched there.
    static const std::string kNone;
    InputField* in = InputFieldOf(field);
    if (in && in->readOnly()) return kNone;
    switch (field) {
        case Field::Name: return _nameDefault;
        case Field::Email: return _emailDefault;
        case Field::Comments: return _commentsDefault;
    }
    return kNone;
}

bool UIUserFeedbackPopupController::ValidateFields(bool animate) {
    // Emptied on each check, so a field that has since been corrected does not stay listed as
    // failed.
    _failed.clear();
    if (!IsValidName(FieldText(Field::Name), DefaultOf(Field::Name))) _failed.push_back(Field::Name);
    if (!IsValidEmail(FieldText(Field::Email), DefaultOf(Field::Email))) _failed.push_back(Field::Email);
    if (!IsValidComments(FieldText(Field::Comments), DefaultOf(Field::Comments))) _failed.push_back(Field::Comments);
    if (animate)
        for (Field f : _failed) BlinkError(ShownText(f));
    return _failed.empty();
}

void UIUserFeedbackPopupController::BlinkError(Text* text) {
    if (!text) return;
    // Completes a blink still running, which puts the label back to its own colour and size before
    // they are read below. Otherwise a second press in mid-blink would take a reddish, enlarged
    // label as the state to return to.
    tween::Tweens::Kill(text, true);
    const Color color = text->color();
    const Vector3 scale = text->transform()->localScale();
    const Color red(1.f, 0.f, 0.f, 1.f);
    Handle<Text> handle(text);
    // Shared by the getter and the setter, because the tweens go on using it after this function
    // has returned.
    auto progress = std::make_shared<float>(0.f);
    auto get = [progress] { return *progress; };
    auto set = [progress, handle, color, scale, red](const float& v) {
        *progress = v;
        // The label may be destroyed during the blink; then only the number goes on changing.
        if (Text* t = handle.get()) {
            t->color(Color::Lerp(color, red, v));
            t->transform()->localScale(scale * (1.f + 0.05f * v));
        }
    };
    tween::SequencePtr blink = tween::Tweens::NewSequence();
    // Each round goes up in 0.2 s and back in 0.2 s, so three take 1.2 s. The last step ends at 0,
    // which restores the saved colour and scale.
    for (int i = 0; i < 3; ++i) {
        blink->Append(tween::Tweens::To<float>(get, set, 1.f, 0.2f));
        blink->Append(tween::Tweens::To<float>(get, set, 0.f, 0.2f));
    }
    // Ties the sequence to the label, so that the Kill at the top can find it on the next call.
    blink->SetTarget(text);
}

void UIUserFeedbackPopupController::UI_Send() {
    // On failure the popup stays open with its texts kept, and the failing fields blink.
    if (!ValidateFields(true)) return;
    auto p = Props();
    if (!p) return;
    std::map<std::string, std::string> tags;
    std::vector<std::string> attachments;
    // Feedback that already belongs to an event goes out under that id, without the profile tags
    // and the attachment.
    if (p->eventId.empty()) {
        ProfileContext& profile = Profile();
        // The entity is asked for only when there is a current profile, and each tag is added only
        // if its component is present.
        if (ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr) {
            if (current->hasPermLevel()) tags["profile.level"] = std::to_string(current->permLevel().value);
            if (current->hasPermLevelB()) tags["profile.levelB"] = std::to_string(current->permLevelB().value);
            if (current->hasPermLevelPack()) tags["profile.levelPack"] = current->permLevelPack().value;
        }
        attachments.push_back("profile.dat");
        // Logged before the id is made, because the id uses the number of records after this
        // message. The id is then stored in the properties, so it is there for any later use of
        // them.
        sdk::CrashReports::Log("UserFeedback called with empty eventId");
        // The stand-in has no event ids of its own: the captured message's place in the log is one.
        p->eventId = "local-" + std::to_string(sdk::CrashReports::records().size());
    }
    tags["eventId"] = p->eventId;
    tags["name"] = FieldText(Field::Name);
    tags["email"] = FieldText(Field::Email);
    // After a successful check these reads give real entries, not placeholders. They come before
    // the close because the text lives in the input fields.
    sdk::CrashReports::Feedback(FieldText(Field::Comments), tags, attachments);
    UI_Close();
}

// ---- registry --------------------------------------------------------------------------------

namespace {

IUIScreenController* BuildPauseMeta(const ScreenSpec& s, Transform* p) {
    RectTransform* frame = BuildSettingsPopup(s, p, SettingsText("core.settings.title"));
    Action(frame, "NotificationsButton", {-150.f, 540.f}, {290.f, 130.f}, kBlue, "🔔");
    Action(frame, "InfoButton", {150.f, 540.f}, {290.f, 130.f}, kBlue, "ℹ️");
    // The controller goes on the frame's parent, since its button paths begin with "Frame/".
    return Finish<UIPauseMetaPopupController>(static_cast<RectTransform*>(frame->parent()), s);
}

void AddInputField(RectTransform* frame, const std::string& name, float y, float height, InputField::LineType type,
                   int limit) {
    // Anchored to the middle of the frame's top edge, so a more negative y lies further down.
    RectTransform* r = ui::AnchoredRect(name, frame, {0.5f, 1.f}, {0.f, y}, {760.f, height});
    Image* bg = ui::AddImage(r, Color::white(), true);
    bg->sprite(ArtKit::RoundedPanel(24, Color::white(), kBorder, 4));
    bg->type(Image::Type::Sliced);
    auto* field = r->gameObject()->AddComponent<InputField>();
    // A single line sits at mid-height, while longer text starts at the top and grows downward.
    const TextAnchor align = type == InputField::LineType::SingleLine ? TextAnchor::MiddleLeft : TextAnchor::UpperLeft;
    // Both labels use the same inset and alignment, so typed text begins where the placeholder
    // stood.
    auto label = [&](const char* child, Color color) {
        RectTransform* lr = ui::StretchRect(child, r);
        lr->sizeDelta({-48.f, -28.f});  // inside the panel's border
        Text* t = ui::AddLabel(lr, "", 46.f, color);
        t->alignment(align);
        return t;
    };
    // Created without words: OnPropertiesSet writes them at each opening, in the language then in
    // use.
    Text* placeholder = label("Placeholder", kGrey);
    placeholder->fontStyle(FontStyle::Italic);
    field->lineType(type);
    field->characterLimit(limit);
    field->placeholder(placeholder);
    field->textComponent(label("Text", kInk));
}

IUIScreenController* BuildFeedback(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1300.f}, SettingsText("core.feedback.title"), true);
    // These three names are the ones FieldPath looks for; a mismatch would leave the field
    // unfound, and its check would fail.
    AddInputField(frame, "NameField", -260.f, 120.f, InputField::LineType::SingleLine, 64);
    AddInputField(frame, "EmailField", -420.f, 120.f, InputField::LineType::SingleLine, 254);
    AddInputField(frame, "CommentsField", -680.f, 320.f, InputField::LineType::MultiLineNewline, 1000);
    Action(frame, "SendButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, SettingsText("core.feedback.send"));
    return Finish<UIUserFeedbackPopupController>(root, s);
}

}  // namespace

void RegisterMetaPopupScreens(ScreenFactoryRegistry& registry) {
    // Titles are looked up inside the builder, so they take the language in use when the screen is
    // built, not when it is registered.
    registry.Register("PauseMetaPopup", [](const ScreenSpec& s, Transform* p) { return BuildPauseMeta(s, p); });
    registry.Register("UserFeedbackPopup", [](const ScreenSpec& s, Transform* p) { return BuildFeedback(s, p); });
}

}  // namespace qb
