/*
 * Loads bones, slots and animations from JSON and plays the animations on numbered tracks.
 * SkeletonData is the shared, parsed description; Skeleton holds the pose that changes, index for
 * index with it. AnimationState::Update moves the tracks' time, fires callbacks and starts queued
 * entries, and Apply then writes the sampled pose into a Skeleton. Callbacks may set or clear
 * animations while Update runs, so entries taken off a track wait in disposed_ until the outermost
 * Update ends. Apply blends from the values the bones already hold, so a caller that wants a fresh
 * pose resets the bones first.
 */
#include "platform/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"

namespace qb::skeleton {
namespace {

using nlohmann::json;

// A missing key, or a j that isn't an object, gives the fallback; a key that is present with
// another type, null included, throws.
float Num(const json& j, const char* key, float fallback) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_number()) throw qb::FormatException(std::string("skeleton: \"") + key + "\" is not a number");
    return j[key].get<float>();
}

// Reads one or two channels for each key. With a null b, as for rotation, the second channel is 0.
std::vector<Key> ReadKeys(const json& arr, const char* a, const char* b, float fallback) {
    std::vector<Key> keys;
    if (!arr.is_array()) throw qb::FormatException("skeleton: a timeline is not an array");
    for (const auto& k : arr) keys.push_back({Num(k, "time", 0.f), Num(k, a, fallback), b ? Num(k, b, fallback) : 0.f});
    // Sample needs ascending times. Stable order keeps keys of equal time as written, so such a
    // pair makes a jump from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
    return keys;
}

// Linear sampling; before the first key the first key holds, after the last the last.
bool Sample(const std::vector<Key>& keys, float time, float& a, float& b) {
    if (keys.empty()) return false;
    if (time <= keys.front().time) {
        a = keys.front().a;
        b = keys.front().b;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key later than time ends the span, so k0.time <= time < k1.time and the
        // division can't be by zero. Keys 0 at 0 s and 10 at 2 s, sampled at 0.5 s, give t = 0.25
        // and a = 2.5.
        if (time < keys[i].time) {
            const Key& k0 = keys[i - 1];
            const Key& k1 = keys[i];
            float t = (time - k0.time) / (k1.time - k0.time);
            a = k0.a + (k1.a - k0.a) * t;
            b = k0.b + (k1.b - k0.b) * t;
            return true;
        }
    }
    a = keys.back().a;
    b = keys.back().b;
    return true;
}

// Packs eight hex digits with red in the top byte: "ff000080" becomes 0xff000080. Text of another
// length gives opaque white, while a wrong digit among eight throws.
unsigned ParseColor(const std::string& text) {
    if (text.size() != 8) return 0xffffffffu;
    unsigned value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) throw qb::FormatException("skeleton: colour \"" + text + "\" is not RRGGBBAA hex");
        value = value * 16u + static_cast<unsigned>(digit);
    }
    return value;
}

// Declared ahead because FromJson calls it and its body comes later.
std::shared_ptr<SkeletonData> Parse(const json& doc);

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const std::string& text) {
    const json doc = qb::JsonReader::Parse(text, "skeleton");
    if (!doc.is_object()) throw qb::FormatException("skeleton: not a JSON object");
    try {
        return Parse(doc);
    } catch (const json::exception& e) {
        // A field of the wrong kind (a name that is a number, a list that is a string).
        throw qb::FormatException(std::string("skeleton: ") + e.what());
    }
}

namespace {

std::shared_ptr<SkeletonData> Parse(const json& doc) {
    auto data = std::make_shared<SkeletonData>();
    if (doc.contains("bones")) {
        for (const auto& b : doc["bones"]) {
            BoneData bone;
            bone.name = b.value("name", "");
            if (bone.name.empty()) throw qb::FormatException("skeleton: a bone has no name");
            if (b.contains("parent")) {
                // Searches the bones read so far, so a parent has to be listed before its
                // children. Parent indices are therefore always smaller than the bone's own, which
                // rules out cycles.
                bone.parent = data->FindBone(b["parent"].get<std::string>());
                if (bone.parent < 0) throw qb::FormatException("skeleton: bone \"" + bone.name + "\" names an unknown parent");
            }
            bone.x = Num(b, "x", 0.f);
            bone.y = Num(b, "y", 0.f);
            bone.rotation = Num(b, "rotation", 0.f);
            bone.scaleX = Num(b, "scaleX", 1.f);
            bone.scaleY = Num(b, "scaleY", 1.f);
            data->bones.push_back(bone);
        }
    }
    // Gives slots that name no bone, and so default to "root", something to attach to. When the
    // file does list bones, such a slot needs one called "root" among them.
    if (data->bones.empty()) data->bones.push_back({"root", -1, 0, 0, 0, 1, 1});
    if (doc.contains("slots")) {
        for (const auto& s : doc["slots"]) {
            SlotData slot;
            slot.name = s.value("name", "");
            int bone = data->FindBone(s.value("bone", "root"));
            if (bone < 0) throw qb::FormatException("skeleton: slot \"" + slot.name + "\" names an unknown bone");
            slot.bone = bone;
            slot.attachment = s.value("attachment", "");
            slot.color = ParseColor(s.value("color", "ffffffff"));
            data->slots.push_back(slot);
        }
    }
    if (doc.contains("animations")) {
        for (auto it = doc["animations"].begin(); it != doc["animations"].end(); ++it) {
            Animation anim;
            anim.name = it.key();
            const json& a = it.value();
            // The length comes from this field and not from the last key. Without it the length is
            // 0 and AnimationTime stays at 0.
            anim.duration = std::max(0.f, Num(a, "duration", 0.f));
            if (a.contains("bones")) {
                for (auto bt = a["bones"].begin(); bt != a["bones"].end(); ++bt) {
                    BoneTimeline tl;
                    tl.bone = data->FindBone(bt.key());
                    if (tl.bone < 0) throw qb::FormatException("skeleton: animation \"" + anim.name + "\" moves an unknown bone");
                    const json& t = bt.value();
                    // The fallbacks are the neutral values for Apply, which adds rotation and
                    // translation to the setup pose and multiplies scale.
                    if (t.contains("rotate")) tl.rotate = ReadKeys(t["rotate"], "angle", nullptr, 0.f);
                    if (t.contains("translate")) tl.translate = ReadKeys(t["translate"], "x", "y", 0.f);
                    if (t.contains("scale")) tl.scale = ReadKeys(t["scale"], "x", "y", 1.f);
                    anim.timelines.push_back(std::move(tl));
                }
            }
            if (a.contains("events")) {
                for (const auto& e : a["events"]) {
                    EventData ev;
                    ev.time = Num(e, "time", 0.f);
                    ev.name = e.value("name", "");
                    ev.intValue = static_cast<int>(Num(e, "int", 0.f));
                    ev.floatValue = Num(e, "float", 0.f);
                    ev.stringValue = e.value("string", "");
                    anim.events.push_back(ev);
                }
                std::stable_sort(anim.events.begin(), anim.events.end(),
                                 [](const EventData& x, const EventData& y) { return x.time < y.time; });
            }
            data->animations.push_back(std::move(anim));
        }
    }
    return data;
}

}  // namespace

const Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// The first match wins when names repeat; -1 means not found.
int SkeletonData::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) { SetToSetupPose(); }

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    // Keeps the pose the same size as the data, which lets Apply use one index for both.
    bones.resize(data_->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const auto& d = data_->bones[i];
        bones[i] = {d.x, d.y, d.rotation, d.scaleX, d.scaleY};
    }
}

void Skeleton::SetSlotsToSetupPose() {
    slotColors.resize(data_->slots.size());
    for (size_t i = 0; i < slotColors.size(); ++i) slotColors[i] = data_->slots[i].color;
}

// Turns running track time into a time within the animation. With a duration of 2, a track time of
// 5 gives 1 when looping and 2 otherwise.
float TrackEntry::AnimationTime() const {
    float duration = animation_->duration;
    if (duration <= 0.f) return 0.f;
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

AnimationState::Track& AnimationState::TrackAt(int track) {
    if (track < 0) throw qb::ArgumentOutOfRangeException("track");
    // Growing may move the Track objects, so references to them don't survive it. The entries are
    // held by unique_ptr and keep their addresses.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

std::unique_ptr<TrackEntry> AnimationState::MakeEntry(const Animation& animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    // Points into the skeleton data's animations, so that list mustn't change while entries exist.
    entry->animation_ = &animation;
    entry->loop = loop;
    entry->mixDuration = defaultMix;
    return entry;
}

void AnimationState::EndEntry(TrackEntry& entry) {
    if (entry.ended_) return;
    // Set before the callback, so a callback that replaces or clears the track again doesn't get a
    // second End for this entry.
    entry.ended_ = true;
    if (entry.End) entry.End(entry);
}

// Replaces what the track plays and drops its queue; the old entry becomes previous, to be blended
// out. An unknown name logs a warning, returns null and leaves the track untouched.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Log::Warning("skeleton", "no animation named \"" + name + "\"");
        return nullptr;
    }
    Track& t = TrackAt(track);
    // Queued entries never started, so they go without an End callback.
    for (auto& queued : t.queue) disposed_.push_back(std::move(queued));
    t.queue.clear();
    // At most two entries blend, so an older one still fading is dropped here.
    if (t.previous) disposed_.push_back(std::move(t.previous));
    auto entry = MakeEntry(*animation, loop);
    if (t.current) {
        EndEntry(*t.current);
        t.previous = std::move(t.current);
    }
    t.current = std::move(entry);
    TrackEntry* result = t.current.get();
    // During Update one of these entries may be running the callback that led here, so freeing is
    // left to Update.
    if (!updating_) disposed_.clear();
    return result;
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Log::Warning("skeleton", "no animation named \"" + name + "\"");
        return nullptr;
    }
    Track& t = TrackAt(track);
    // On an idle track the animation starts at once and delay isn't used.
    if (!t.current && t.queue.empty()) return SetAnimation(track, name, loop);
    // The delay counts from the entry that will play just before this one. After a 2 second
    // animation, a delay of 0 gives 2, -0.5 gives 1.5 and -3 is held at 0.
    const TrackEntry& last = t.queue.empty() ? *t.current : *t.queue.back();
    auto entry = MakeEntry(*animation, loop);
    // Queued entries start when the previous one ends (delay <= 0) or after `delay` seconds of it.
    entry->delay = delay > 0.f ? delay : std::max(0.f, last.animation().duration + delay);
    t.queue.push_back(std::move(entry));
    return t.queue.back().get();
}

// Stops the track at once, with no blend, and ignores an index that doesn't exist. The skeleton
// keeps its last pose until something resets it.
void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Track& t = tracks_[static_cast<size_t>(track)];
    if (t.current) {
        EndEntry(*t.current);
        disposed_.push_back(std::move(t.current));
    }
    if (t.previous) disposed_.push_back(std::move(t.previous));
    for (auto& q : t.queue) disposed_.push_back(std::move(q));
    t.queue.clear();
    if (!updating_) disposed_.clear();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::GetCurrent(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].current.get();
}

void AnimationState::Advance(TrackEntry& entry, float delta) {
    // Start fires on the first advance and not when the entry is set, so the caller has time to
    // attach its callbacks.
    if (!entry.started_) {
        entry.started_ = true;
        if (entry.Start) entry.Start(entry);
    }
    float duration = entry.animation_->duration;
    float before = entry.trackTime;
    float after = before + delta * entry.timeScale;
    entry.trackTime = after;
    // A zero or negative step still changes trackTime, but fires nothing.
    if (after <= before) return;
    // Events and completions between the two times, loop by loop. A finished entry that does
    // not loop holds its last pose: its time runs past the end and fires nothing more.
    float loopStart = entry.loop && duration > 0.f ? std::floor(before / duration) * duration : 0.f;
    // Each pass covers one loop. With a duration of 1, going from 0.8 to 2.3 completes at 1 and at
    // 2, then ends the third pass at local time 0.3.
    while (true) {
        float localFrom = before - loopStart;
        float localTo = after - loopStart;
        for (const auto& ev : entry.animation_->events) {
            if (entry.ended_) return;
            if (ev.time >= localFrom && ev.time < localTo && (ev.time > localFrom || before == loopStart)) {
                if (entry.Event) entry.Event(entry, ev);
                if (Event) Event(entry, ev);
            }
        }
        bool passedEnd = duration <= 0.f ? true : localTo >= duration;
        if (!passedEnd) return;
        // Lets an entry that doesn't loop complete just once, although its time keeps growing past
        // the end.
        if (!entry.loop && entry.completedLoops_ > 0) return;
        ++entry.completedLoops_;
        if (entry.Complete) entry.Complete(entry);
        if (Complete) Complete(entry);
        // A Complete callback may have ended this entry. The duration test also stops a looping
        // entry of zero length from spinning here forever.
        if (entry.ended_ || !entry.loop || duration <= 0.f) return;
        loopStart += duration;
        before = loopStart;
        if (after <= loopStart) return;
    }
}

void AnimationState::Update(float deltaSeconds) {
    // A counter and not a flag, so an Update called from a callback doesn't free entries the outer
    // one still uses.
    ++updating_;
    float delta = deltaSeconds * timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track* t = &tracks_[i];
        if (!t->current) {
            if (t->previous) disposed_.push_back(std::move(t->previous));
            continue;
        }
        TrackEntry* current = t->current.get();
        // Follows the state's time scale but not the entry's own, so a slowed animation still
        // blends in at the normal pace.
        current->mixTime_ += delta;
        if (t->previous && (current->mixDuration <= 0.f || current->mixTime_ >= current->mixDuration))
            disposed_.push_back(std::move(t->previous));
        Advance(*current, delta);
        t = &tracks_[i];  // callbacks may have grown the track list
        // A callback may have replaced or cleared the current entry, and then the queue has to
        // wait. trackTime doesn't wrap, so an entry queued with delay 0 after a looping one takes
        // over after one loop.
        if (!t->queue.empty() && t->current.get() == current && current->trackTime >= t->queue.front()->delay) {
            auto next = std::move(t->queue.front());
            t->queue.erase(t->queue.begin());
            // The time past the switch is passed on to the next entry, so no time is lost: with a
            // delay of 1 and a track time of 1.05 it starts 0.05 in.
            float overflow = current->trackTime - next->delay;
            EndEntry(*current);
            if (t->previous) disposed_.push_back(std::move(t->previous));
            t->previous = std::move(t->current);
            t->current = std::move(next);
            Advance(*tracks_[i].current, overflow);
        }
    }
    --updating_;
    if (!updating_) disposed_.clear();
}

// Tracks are applied in index order, so where two move the same bone the higher one has the last
// word. Bones without a timeline aren't written.
void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& t : tracks_) {
        if (!t.current) continue;
        const TrackEntry& cur = *t.current;
        float alpha = 1.f;
        // With a mixDuration of 0.2 and 0.05 elapsed the new entry has weight 0.25. The outgoing
        // entry is no longer advanced, so the blend starts from the pose it stopped at.
        if (t.previous && cur.mixDuration > 0.f) alpha = std::min(1.f, cur.mixTime_ / cur.mixDuration);
        auto applyEntry = [&](const TrackEntry& e, float weight) {
            float time = e.AnimationTime();
            for (const auto& tl : e.animation().timelines) {
                // The skeleton passed in may have fewer bones than the animation's data, so
                // timelines beyond its range are skipped.
                if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= skeleton.bones.size()) continue;
                Bone& bone = skeleton.bones[static_cast<size_t>(tl.bone)];
                const BoneData& setup = skeleton.data().bones[static_cast<size_t>(tl.bone)];
                float a, b;
                // Moves the bone part of the way from its present value to setup plus key. With
                // setup 10, key 30, the bone at 20 and weight 0.5, it ends at 30. An empty
                // timeline makes Sample return false and leaves the bone alone.
                if (Sample(tl.rotate, time, a, b)) bone.rotation += (setup.rotation + a - bone.rotation) * weight;
                if (Sample(tl.translate, time, a, b)) {
                    bone.x += (setup.x + a - bone.x) * weight;
                    bone.y += (setup.y + b - bone.y) * weight;
                }
                if (Sample(tl.scale, time, a, b)) {
                    bone.scaleX += (setup.scaleX * a - bone.scaleX) * weight;
                    bone.scaleY += (setup.scaleY * b - bone.scaleY) * weight;
                }
            }
        };
        // The outgoing pose goes in first at full weight, so that the new entry blends away from
        // it.
        if (t.previous && alpha < 1.f) applyEntry(*t.previous, 1.f);
        applyEntry(cur, alpha);
    }
}

}  // namespace qb::skeleton
