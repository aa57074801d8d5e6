#include "DeferredEffects.h"

#include <exception>

namespace brisvane {
namespace {

thread_local EffectLog* recording = nullptr;
thread_local size_t toPassOver = 0;

} // namespace

std::optional<size_t> EffectLog::Make()
{
    std::optional<size_t> stoppedAt;
    for (size_t index = 0; index < effects_.size() && !stoppedAt; ++index) {
        Effect& effect = effects_[index];
        if (effect.stillHolds) {
            if (!effect.stillHolds())
                stoppedAt = index;
            continue;
        }
        try {
            effect.make();
        } catch (const std::exception&) {
            stoppedAt = index; // a save that fails: the work, done again, meets the failure itself
        }
    }
    // What they kept (a save's bytes) goes before the work is done again.
    std::vector<Effect>().swap(effects_);
    return stoppedAt;
}

EffectsRecordedIn::EffectsRecordedIn(EffectLog& log) : previous_(recording)
{
    recording = &log;
}

EffectsRecordedIn::~EffectsRecordedIn()
{
    recording = previous_;
}

EffectsAlreadyMade::EffectsAlreadyMade(size_t made) : previous_(toPassOver)
{
    toPassOver = made;
}

EffectsAlreadyMade::~EffectsAlreadyMade()
{
    toPassOver = previous_;
}

bool EffectsDeferred()
{
    return recording || toPassOver > 0;
}

void HandBackWhenAhead()
{
    if (!recording)
        return;
    // The log stops at a decision that never holds: the work is done again from there.
    recording->RecordCheck([] { return false; });
    throw WorkHandedBack{};
}

void KeepingForEffect(uint64_t bytes)
{
    if (recording && !recording->MayKeep(bytes))
        HandBackWhenAhead();
}

void MakeEffect(std::function<void()> effect)
{
    if (recording)
        recording->Record(std::move(effect));
    else if (toPassOver > 0)
        --toPassOver;
    else
        effect();
}

bool CheckedDecision(bool now, std::function<bool()> again)
{
    if (recording)
        recording->RecordCheck([now, again = std::move(again)] { return again() == now; });
    else if (toPassOver > 0)
        --toPassOver;
    return now;
}

} // namespace brisvane
