/*
 * A start by the service program is reported only when the marker variable is set and non-empty.
 */
#include "SystemAccount.h"

#include <cstdlib>

#include "ProgramNames.h"

namespace korvane {

bool IsSystemAccount() {
    const char* marker = std::getenv(names::kServiceLaunchMarker);
    return marker != nullptr && *marker != '\0';
}

}  // namespace korvane
