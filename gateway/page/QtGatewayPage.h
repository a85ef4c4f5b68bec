#pragma once

#include <QObject>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "ClientFilter.h"
#include "QtGatewayPageView.h"
#include "QtPageGateway.h"
#include "QtPasswordPrompter.h"
#include "VelmoraPage.h"

class QTimer;

namespace korvane {

class QtVelmoraImport;
class TKorvaneMainForm;

// What the gateway page takes besides the main window.
struct QtGatewayPageParts {
    Dialogs* dialogs = nullptr;
    WindowLanguage* language = nullptr;
    MessagePump* pump = nullptr;
    const PasswordScrambler* scrambler = nullptr;
    std::filesystem::path settingsFile;
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    // The prompt for accounts that ask for their password; the page's own dialog when not set.
    PasswordPrompter* prompter = nullptr;
    std::string viaDomain = DefaultViaDomain();
};

// The gateway accounts on the main window: binds the gateway page's, the security group's and the import's
// controls to the page's handlers, makes the gateways on real sockets with the client filter and the
// password prompt, writes their refusals, listen failures and traffic into the window's log, and runs the
// 50 ms status timer. The window reaches it through the `GatewayPage` seam. Construct it once the window's
// form is set up; destroy it before the window.
class QtGatewayPage final : public QObject {
public:
    QtGatewayPage(TKorvaneMainForm& window, QtGatewayPageParts parts);
    ~QtGatewayPage() override;

    GatewayPage& seam() { return page_; }
    VelmoraPage& page() { return page_; }
    ClientFilter& filter() { return filter_; }
    QtGatewayPageView& view() { return view_; }
    QTimer& TimerStatus() { return *timerStatus_; }

private:
    // The window's log as the filter and the listen-failure report write into it.
    class WindowLog final : public FilterLog {
    public:
        explicit WindowLog(TKorvaneMainForm& window) : window_(window) {}
        void appendLine(const std::string& line) override;
        void addToLog(const std::string& text) override;
        void keepLastLines(std::size_t count) override;

    private:
        TKorvaneMainForm& window_;
    };

    void connectControls();
    GatewayPageParts pageParts(TKorvaneMainForm& window);

    QtGatewayPageParts parts_;
    WindowLog log_;
    ClientFilter filter_{log_};
    std::unique_ptr<QtPasswordPrompter> ownPrompter_;
    std::unique_ptr<QtGatewayMaker> maker_;
    QtGatewayPageView view_;
    VelmoraPage page_;
    std::unique_ptr<QtVelmoraImport> import_;
    QTimer* timerStatus_ = nullptr;
};

}  // namespace korvane
