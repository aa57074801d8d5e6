#pragma once
// A file's work done ahead on another thread: what it would do outside the process (save a file,
// print a line) is recorded in order instead, and made later by the thread that keeps the order
// of a walk. Everything that has such an effect goes through MakeEffect, and every decision taken
// from the file system that a later effect depends on through CheckedDecision.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brisvane {

// Thrown through a work done ahead that cannot go on as the walk's thread would: its outputs
// would keep more memory than the walk allows, or the process ran out of descriptors. The work
// is done again on the walk's thread, past the effects recorded. No std::exception, so that no
// handler of a failed save takes it for one.
struct WorkHandedBack {};

class EffectLog {
public:
    EffectLog() = default;
    EffectLog(const EffectLog&) = delete;
    EffectLog& operator=(const EffectLog&) = delete;

    // Makes the recorded effects in order on the calling thread. Nothing when all were made; else
    // the index of the first that could not be: a save that failed, or a decision that no longer
    // holds. The work is then done again here, past the effects already made (EffectsAlreadyMade).
    // The log is empty afterwards.
    std::optional<size_t> Make();

    void Record(std::function<void()> effect) { effects_.push_back({std::move(effect), {}}); }
    void RecordCheck(std::function<bool()> stillHolds) { effects_.push_back({{}, std::move(stillHolds)}); }

    // Asked before an effect being recorded keeps `bytes` more in memory (a save's bytes): true
    // once they may be kept, which may take a wait; false hands the work back.
    void AskBeforeKeeping(std::function<bool(uint64_t bytes)> ask) { askBeforeKeeping_ = std::move(ask); }
    bool MayKeep(uint64_t bytes) const { return !askBeforeKeeping_ || askBeforeKeeping_(bytes); }

private:
    struct Effect {
        std::function<void()> make;
        std::function<bool()> stillHolds;
    };
    std::vector<Effect> effects_;
    std::function<bool(uint64_t)> askBeforeKeeping_;
};

// The effects of the calling thread go to `log` while this lives.
class EffectsRecordedIn {
public:
    explicit EffectsRecordedIn(EffectLog& log);
    ~EffectsRecordedIn();
    EffectsRecordedIn(const EffectsRecordedIn&) = delete;
    EffectsRecordedIn& operator=(const EffectsRecordedIn&) = delete;

private:
    EffectLog* previous_;
};

// Work done again on this thread after its log stopped at `made`: the effects before it, made
// already, are passed over; the rest are made as they come.
class EffectsAlreadyMade {
public:
    explicit EffectsAlreadyMade(size_t made);
    ~EffectsAlreadyMade();
    EffectsAlreadyMade(const EffectsAlreadyMade&) = delete;
    EffectsAlreadyMade& operator=(const EffectsAlreadyMade&) = delete;

private:
    size_t previous_;
};

// Whether an effect on this thread would now be recorded or passed over rather than made: a save
// then keeps its bytes and hands them to MakeEffect at its end.
bool EffectsDeferred();

// Before a recorded effect keeps `bytes` in memory: hands the work back (WorkHandedBack) when
// its log says no. Nothing when effects are not being recorded.
void KeepingForEffect(uint64_t bytes);

// Where a work done ahead met a shortage the walk's thread may not meet (no descriptor left
// while other works hold theirs): hands it back, to be done again there. Nothing elsewhere.
void HandBackWhenAhead();

// Makes `effect` now, records it, or passes over it.
void MakeEffect(std::function<void()> effect);

// `now`, a decision taken from the file system; when recorded, `again` must give the same answer
// when the effects are made, or the work is done again from there.
bool CheckedDecision(bool now, std::function<bool()> again);

} // namespace brisvane
