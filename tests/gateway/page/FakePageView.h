/*
 * In-memory test doubles for the gateway page. FakePageView keeps each control's text, check and
 * enabled state in maps, and keeps the list rows, IP patterns, selections, focus and page picture
 * in public fields that tests read and set directly. FakeGateways hands out gateways that write
 * every start, stop and release into a Record in its `made` deque. Each gateway keeps only a
 * reference to its maker and its index, so the maker must outlive every gateway it made. A control
 * that was never set reads as empty text and unchecked, and as enabled unless the constructor
 * disabled it.
 */
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GatewayPageView.h"
#include "PageGateway.h"

namespace korvane::test {

// The page's controls in memory, enabled as the window is made (the form's stored states).
class FakePageView final : public GatewayPageView {
public:
    // These five controls start disabled. Every other control reads as enabled until set, because
    // enabled() falls back to true.
    FakePageView() {
        for (const PageControl c :
             {PageControl::edtSMTPKonto, PageControl::edtSMTPServer, PageControl::edtSMTPUsername,
              PageControl::cmdAddIP, PageControl::cmdDelIP})
            enabled_[c] = false;
    }

    std::string text(PageControl c) const override { return get(texts_, c, std::string()); }
    void setText(PageControl c, const std::string& t) override { texts_[c] = t; }
    bool checked(PageControl c) const override { return get(checks_, c, false); }
    void setChecked(PageControl c, bool v) override { checks_[c] = v; }
    bool enabled(PageControl c) const override { return get(enabled_, c, true); }
    void setEnabled(PageControl c, bool v) override { enabled_[c] = v; }
    void setFocus(PageControl c) override { focus = c; }
    int loginItem() const override { return login; }
    void setLoginItem(int index) override { login = index; }

    int rowCount() const override { return static_cast<int>(rows.size()); }
    GatewayRow row(int i) const override { return rows.at(static_cast<std::size_t>(i)); }
    void setRow(int i, const GatewayRow& r) override { rows.at(static_cast<std::size_t>(i)) = r; }
    void appendRow(const GatewayRow& r) override { rows.push_back(r); }
    // The index must name an existing row. The selection stays on the same row: deleting the
    // selected row clears it, and deleting a row above it shifts it up, e.g. with selected 3,
    // deleteRow(1) leaves 2, while deleteRow(5) leaves it at 3.
    void deleteRow(int i) override {
        rows.erase(rows.begin() + i);
        if (selected == i)
            selected = -1;
        else if (selected > i)
            --selected;
    }
    int selectedRow() const override { return selected; }
    // An index out of range, -1 included, clears the selection rather than keeping the old one,
    // e.g. with two rows selectRow(2) sets -1.
    void selectRow(int i) override { selected = i >= 0 && i < rowCount() ? i : -1; }

    int patternCount() const override { return static_cast<int>(patterns.size()); }
    std::string pattern(int i) const override { return patterns.at(static_cast<std::size_t>(i)); }
    void appendPattern(const std::string& p) override { patterns.push_back(p); }
    // Keeps selectedIp on the same pattern, the same way deleteRow keeps `selected` on the same
    // row.
    void deletePattern(int i) override {
        patterns.erase(patterns.begin() + i);
        if (selectedIp == i)
            selectedIp = -1;
        else if (selectedIp > i)
            --selectedIp;
    }
    int selectedPattern() const override { return selectedIp; }
    void selectPattern(int i) override { selectedIp = i >= 0 && i < patternCount() ? i : -1; }

    void setGroupBox5CaptionActive(bool active) override { captionActive = active; }
    void setPagePicture(int p) override { pagePicture = p; }
    void setPageCaption(const std::string& c) override { pageCaption = c; }

    // These fields are public so a test can seed rows and selections and check them after the page
    // has acted.
    std::vector<GatewayRow> rows;
    int selected = -1;
    std::vector<std::string> patterns;
    int selectedIp = -1;
    int login = 0;
    std::optional<PageControl> focus;
    bool captionActive = false;
    int pagePicture = kPageInactivePicture;  // as stored with the window
    std::string pageCaption;

private:
    // Uses find, not operator[], so reading a control that was never set adds nothing to the map
    // and returns the fallback.
    template <typename Map, typename Value>
    static Value get(const Map& map, PageControl c, Value fallback) {
        const auto found = map.find(c);
        return found == map.end() ? fallback : found->second;
    }

    std::map<PageControl, std::string> texts_;
    std::map<PageControl, bool> checks_;
    std::map<PageControl, bool> enabled_;
};

// Every gateway the page made, with what was done to it; a start fails with the reason queued for its
// local port.
class FakeGateways final : public GatewayMaker {
public:
    // One Record per gateway made. It stays in the deque after its gateway is destroyed, so tests
    // can still count its starts and stops.
    struct Record {
        GatewayAccount account;
        int starts = 0;
        int stops = 0;
        bool listening = false;
        bool freed = false;
        TStatus status = TStatus::sOffline;
    };

    class Gateway final : public PageGateway {
    public:
        Gateway(FakeGateways& owner, std::size_t id) : owner_(owner), id_(id) {}
        // Destroying a gateway marks its record freed and not listening. This is how tests see
        // that a removed account's gateway was released.
        ~Gateway() override {
            record().freed = true;
            record().listening = false;
        }
        GatewayAccount& account() override { return record().account; }
        const GatewayAccount& account() const override { return owner_.made[id_].account; }
        // Every attempt is counted, failed ones too. A port in failingPorts fails on every start
        // and is checked first. A port in failingOnce fails once and is then erased, so the next
        // start succeeds. An empty string means the gateway is listening.
        std::string Start() override {
            Record& r = record();
            ++r.starts;
            const auto failure = owner_.failingPorts.find(r.account.LocalPort);
            if (failure != owner_.failingPorts.end())
                return failure->second;
            const auto once = owner_.failingOnce.find(r.account.LocalPort);
            if (once != owner_.failingOnce.end()) {
                const std::string reason = once->second;
                owner_.failingOnce.erase(once);
                return reason;
            }
            r.listening = true;
            return {};
        }
        // Stop also sets the status back to sOffline, whatever a test had set it to.
        void Stop() override {
            ++record().stops;
            record().listening = false;
            record().status = TStatus::sOffline;
        }
        TStatus Status() const override { return owner_.made[id_].status; }

    private:
        Record& record() { return owner_.made[id_]; }
        FakeGateways& owner_;
        std::size_t id_;
    };

    // Appends the record first, so the new gateway's index is the last slot, e.g. the third make
    // gets index 2.
    std::unique_ptr<PageGateway> make() override {
        made.emplace_back();
        return std::make_unique<Gateway>(*this, made.size() - 1);
    }

    // By the order they were made; a removed gateway stays here, marked freed.
    std::deque<Record> made;
    // Keyed by local port; the mapped string is the failure reason that Start returns each time.
    std::map<int, std::string> failingPorts;
    // As if another program let the port go after the first start failed.
    std::map<int, std::string> failingOnce;
};

}  // namespace korvane::test
