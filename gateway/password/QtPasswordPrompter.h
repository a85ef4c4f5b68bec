#pragma once

#include <chrono>

#include "GatewayTexts.h"
#include "PasswordPrompter.h"
#include "TfrmPassword.h"

namespace korvane {

// Shows one prompt per request, modal for the windows but not for the event loop: sessions and timers go on
// while the user types.
class QtPasswordPrompter final : public PasswordPrompter {
public:
    explicit QtPasswordPrompter(TextLookup texts,
                                std::chrono::milliseconds closeAfter = TfrmPassword::kCloseAfter);

    void ask(const PasswordRequest& request, Answer answer) override;

private:
    TextLookup texts_;
    std::chrono::milliseconds closeAfter_;
};

}  // namespace korvane
