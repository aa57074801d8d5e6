#include "DeferredEffects.h"

#include <exception>

namespace brisvane {
namespace {

thread_local EffectLog* recording = nullptr;
thread_local size_t toPassOver = 0;

} // namespace

std::optional<size_t> EffectLog::Make()
{
    for (size_t index = 0; index < effects_.size(); ++index) {
        Effect& effect = effects_[index];
        if (effect.stillHolds) {
            if (!effect.stillHolds())
                return index;
            continue;
        }
        try {
            effect.make();
        } catch (const std::exception&) {
            return index; // a save that fails: the work, done again, meets the failure itself
        }
    }
    return std::nullopt;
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
