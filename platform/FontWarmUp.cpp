#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include "support/TerminatingSignals.h"

namespace brisvane::platform {

// fontconfig guards its own start-up, so Qt may ask for fonts while this still runs.
FontConfigWarmUp::FontConfigWarmUp() : loading_(StartThreadWithoutTerminatingSignals([] { FcInit(); })) {}

FontConfigWarmUp::~FontConfigWarmUp()
{
    loading_.join();
}

} // namespace brisvane::platform
