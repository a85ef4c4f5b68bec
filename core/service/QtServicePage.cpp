/*
 * Finds the settings page's controls by object name, forwards the four buttons' clicks and the
 * stop channel's records to the service page, and serves as that page's window while it lives, so
 * the page can read the active tab, paint the state panel and close the window.
 */
#include "QtServicePage.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <stdexcept>

#include "QtStopReceiver.h"

namespace korvane {

namespace {

// Throws instead of returning null, so a missing or renamed control fails at construction rather
// than on first use.
template <typename Control>
Control* Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(name);
    if (control == nullptr)
        throw std::logic_error(std::string("the main window has no control ") + name);
    return control;
}

}  // namespace

QtServicePage::QtServicePage(QWidget& window, ServicePage& page, std::function<void()> saveSettings,
                             std::unique_ptr<StopChannelReceiver> channel)
    : window_(window),
      page_(page),
      saveSettings_(std::move(saveSettings)),
      pages_(Find<QTabWidget>(window, "PageControl1")),
      panel_(Find<QLabel>(window, "Panel1")),
      install_(Find<QToolButton>(window, "ToolButton1")),
      run_(Find<QToolButton>(window, "ToolButton3")),
      stop_(Find<QToolButton>(window, "ToolButton5")),
      uninstall_(Find<QToolButton>(window, "ToolButton4")) {
    connect(install_, &QToolButton::clicked, this, [this] { page_.ToolButton1Click(); });
    connect(run_, &QToolButton::clicked, this, [this] { page_.ToolButton3Click(); });
    connect(stop_, &QToolButton::clicked, this, [this] { page_.ToolButton5Click(); });
    connect(uninstall_, &QToolButton::clicked, this, [this] { page_.ToolButton4Click(); });
    // Without a channel no receiver is made, and no record from the service reaches the page.
    if (channel) {
        receiver_ = new QtStopReceiver(
            std::move(channel), [this](const CopyDataRecord& record) { page_.WMCopyData(record); }, this);
    }
    // Bound last, once every control pointer is set; the destructor unbinds it so the page stops
    // calling into a destroyed window.
    page_.setWindow(this);
}

QtServicePage::~QtServicePage() {
    page_.setWindow(nullptr);
}

int QtServicePage::activePageIndex() const {
    return pages_->currentIndex();
}

void QtServicePage::showServiceState(const std::string& text, const ServiceStateLook& look) {
    panel_->setText(QString::fromStdString(text));
    // Pads the colour to six hex digits: 0x008000 gives "color: #008000;".
    panel_->setStyleSheet(QString("color: #%1;").arg(look.rgb, 6, 16, QLatin1Char('0')));
    install_->setEnabled(look.install);
    run_->setEnabled(look.run);
    stop_->setEnabled(look.stop);
    uninstall_->setEnabled(look.uninstall);
}

bool QtServicePage::closeWindow() {
    return window_.close();
}

}  // namespace korvane
