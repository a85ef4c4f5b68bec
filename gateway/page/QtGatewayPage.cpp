/*
 * Builds the gateway page on the main window: a WindowLog that forwards to the window's log, a
 * client filter that writes into it, a gateway maker holding the prompt and texts, the view over
 * the window's controls, and the VelmoraPage that holds the handlers. connectControls routes each
 * control's user signal through page_.Handle to the editor or the security group. A repeating
 * timer drives the status check, and teardown stops it before the gateways are emptied.
 */
#include "QtGatewayPage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include "QtVelmoraImport.h"
#include "TKorvaneMainForm.h"

namespace korvane {

namespace {
using C = PageControl;
}  // namespace

// Each line goes to the window as a one-element list.
void QtGatewayPage::WindowLog::appendLine(const std::string& line) {
    window_.appendLogLines({line});
}

void QtGatewayPage::WindowLog::addToLog(const std::string& text) {
    window_.AddToLog(text);
}

void QtGatewayPage::WindowLog::keepLastLines(std::size_t count) {
    window_.logBuffer().limitTo(count);
}

// pageParts runs while page_ is being initialised, after filter_, ownPrompter_, maker_ and view_
// already exist, which is why it may set them; reordering those members would break this.
QtGatewayPage::QtGatewayPage(TKorvaneMainForm& window, QtGatewayPageParts parts)
    : parts_(std::move(parts)), log_(window), view_(window), page_(pageParts(window)) {
    // The lookup copies the language pointer, so it never reads parts_ after construction.
    const TextLookup texts = [language = parts_.language](int id) { return language->text(id); };
    import_ = std::make_unique<QtVelmoraImport>(window, page_, texts);
    connectControls();
    // The timer is parented to this page, so Qt deletes it together with the page.
    timerStatus_ = new QTimer(this);
    timerStatus_->setObjectName("TimerStatus");
    timerStatus_->setInterval(GatewayStatusTimer::kIntervalMs);
    connect(timerStatus_, &QTimer::timeout, this, [this] { page_.status().TimerStatusTimer(); });
    timerStatus_->start();
}

QtGatewayPage::~QtGatewayPage() {
    // Stopped first so no status tick reads the gateways while they are being emptied.
    timerStatus_->stop();
    // The gateways go first: nothing they report may reach a page that is half gone.
    page_.emptyGatewayAccounts();
}

GatewayPageParts QtGatewayPage::pageParts(TKorvaneMainForm& window) {
    const TextLookup texts = [language = parts_.language](int id) { return language->text(id); };
    PasswordPrompter* prompter = parts_.prompter;
    // Without a prompter from the caller, the page makes its own and keeps it in ownPrompter_ for
    // the page's lifetime.
    if (prompter == nullptr) {
        ownPrompter_ = std::make_unique<QtPasswordPrompter>(texts);
        prompter = ownPrompter_.get();
    }
    // Every gateway shares this filter, prompter and texts with default timings, and reports its
    // traffic to the window's SMTPGatewayData.
    maker_ = std::make_unique<QtGatewayMaker>(
        GatewayServices{&filter_, prompter, texts, parts_.viaDomain, GatewayTimings{}},
        [&window](bool client, std::string_view data) { window.SMTPGatewayData(client, data); });

    GatewayPageParts p;
    p.view = &view_;
    p.state = &window.formState();
    p.filter = &filter_;
    p.gateways = maker_.get();
    p.log = &log_;
    p.dialogs = parts_.dialogs;
    p.language = parts_.language;
    p.pump = parts_.pump;
    p.scrambler = parts_.scrambler;
    p.settingsFile = parts_.settingsFile;
    p.now = parts_.now;
    // Captures the window by reference, so the window must outlive the page.
    p.updateTrayIcon = [&window] { window.UpdateTrayIcon(); };
    return p;
}

void QtGatewayPage::connectControls() {
    GatewayEditor& editor = page_.editor();
    SecurityGroup& security = page_.securityGroup();
    // On each click the handler is not called directly but passed to page_.Handle.
    const auto onClick = [this](PageControl control, std::function<void()> handler) {
        connect(qobject_cast<QAbstractButton*>(view_.widget(control)), &QAbstractButton::clicked, this,
                [this, handler = std::move(handler)] { page_.Handle(handler); });
    };
    // toggled fires on any change of the check, but setChecked blocks signals, so only the user's
    // changes reach the handler.
    const auto onToggle = [this](PageControl control, std::function<void()> handler) {
        connect(qobject_cast<QAbstractButton*>(view_.widget(control)), &QAbstractButton::toggled, this,
                [this, handler = std::move(handler)] { page_.Handle(handler); });
    };
    onClick(C::cmdVelmora_Neu, [&editor] { editor.cmdVelmora_NeuClick(); });
    onClick(C::cmdVelmora_Edit, [&editor] { editor.cmdVelmora_EditClick(); });
    onClick(C::cmdVelmora_Save, [&editor] { editor.cmdVelmora_SaveClick(); });
    onClick(C::cmdVelmora_Abbrechen, [&editor] { editor.cmdVelmora_AbbrechenClick(); });
    onClick(C::cmdVelmora_Loeschen, [&editor] { editor.cmdVelmora_LoeschenClick(); });
    connect(&view_.accountList(), &QTreeWidget::itemSelectionChanged, this,
            [this, &editor] { page_.Handle([&editor] { editor.Velmora_ListViewSelectItem(); }); });

    onToggle(C::CheckBoxLocalhost, [&security] { security.CheckBoxLocalhostClick(); });
    onToggle(C::CheckBoxProtokoll, [&security] { security.CheckBoxProtokollClick(); });
    onToggle(C::CheckBoxIPConfig, [&security] { security.CheckBoxIPConfigClick(); });
    onClick(C::cmdAddIP, [&security] { security.cmdAddIPClick(); });
    onClick(C::cmdDelIP, [&security] { security.cmdDelIPClick(); });
    // Each edit of the pattern text refreshes the add button; text set through the view is
    // blocked, and its callers handle it themselves.
    connect(qobject_cast<QLineEdit*>(view_.widget(C::CEditIPAddr1)), &QLineEdit::textChanged, this,
            [this, &security] { page_.Handle([&security] { security.CEditIPAddr1Change(); }); });
    connect(&view_.patternList(), &QListWidget::itemSelectionChanged, this,
            [this, &security] { page_.Handle([&security] { security.ListViewIPSelectItem(); }); });
}

}  // namespace korvane
