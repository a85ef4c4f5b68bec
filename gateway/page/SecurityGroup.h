#pragma once

#include "GatewayPageParts.h"
#include "VelmoraSettings.h"

namespace korvane {

// The settings page's gateway security group: the localhost and data-logging switches, and the extended
// client list with its patterns. Every change is saved at once and applies to the next connection or data
// event; open sessions keep what they were admitted with.
class SecurityGroup {
public:
    SecurityGroup(const GatewayPageParts& parts, VelmoraSettings& settings)
        : parts_(parts), settings_(settings) {}

    void CheckBoxLocalhostClick();
    void CheckBoxProtokollClick();
    void CheckBoxIPConfigClick();
    void CEditIPAddr1Change();
    void ListViewIPSelectItem();
    // An empty or already listed pattern is refused with a beep; patterns are never validated, since one
    // that is no dotted address simply admits nothing.
    void cmdAddIPClick();
    void cmdDelIPClick();

private:
    bool patternSelected() const;

    const GatewayPageParts& parts_;
    VelmoraSettings& settings_;
};

}  // namespace korvane
