/*
 * Hands every caller the same CoreGlobals, built on the first call.
 */
#include "ostra/formats/core/core_globals.h"

namespace ostra {

CoreGlobals& coreGlobals()
{
    static CoreGlobals globals;
    return globals;
}

}  // namespace ostra
