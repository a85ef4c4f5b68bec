#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ServicePage.h"
#include "StopChannelReceiver.h"

class QLabel;
class QTabWidget;
class QToolButton;
class QWidget;

namespace korvane {

class QtStopReceiver;

// Service control on the main window: binds the settings page's service group (the state panel and the
// Install, Run, Stop and Uninstall buttons) and the service program's "stop" channel to the service
// page's handlers. The window constructs it once its form is set up and destroys it before its controls.
class QtServicePage final : public QObject, public ServicePageWindow {
public:
    // `saveSettings` saves the settings file (it may throw); `channel` may be empty, and then this
    // Korvane does not hear the service. Throws std::logic_error when the window lacks a control.
    QtServicePage(QWidget& window, ServicePage& page, std::function<void()> saveSettings,
                  std::unique_ptr<StopChannelReceiver> channel);
    ~QtServicePage() override;

    // ServicePageWindow
    int activePageIndex() const override;
    void showServiceState(const std::string& text, const ServiceStateLook& look) override;
    void saveSettings() override { saveSettings_(); }
    bool closeWindow() override;

private:
    QWidget& window_;
    ServicePage& page_;
    std::function<void()> saveSettings_;
    QTabWidget* pages_ = nullptr;
    QLabel* panel_ = nullptr;
    QToolButton* install_ = nullptr;
    QToolButton* run_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* uninstall_ = nullptr;
    QtStopReceiver* receiver_ = nullptr;
};

}  // namespace korvane
