#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "GatewayTexts.h"

namespace Ui {
class TfrmPassword;
}

namespace korvane {

// The prompt for the password of a gateway account that asks at every session. It stays in front of every
// other window, so it is seen while the main window is hidden in the tray, and closes itself as cancelled
// after a while, counted from its creation, so a session never waits for a user who is not there.
class TfrmPassword : public QDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCloseAfter{20000};

    explicit TfrmPassword(const TextLookup& texts, std::chrono::milliseconds closeAfter = kCloseAfter,
                          QWidget* parent = nullptr);
    ~TfrmPassword() override;

    // What the prompt says about the account.
    void showAccount(const std::string& account, const std::string& server, const std::string& user);
    // The typed text, exactly, the empty text included.
    std::string password() const;
    void clearPassword();

    QTimer CloseTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmPassword> ui_;
};

}  // namespace korvane
